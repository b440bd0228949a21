# The host build's lanes for the linux-aarch64 natives, beside their native
# tests and the C library check: the JVM suite and `java -jar` on Debian 12's
# arm64 JDK 17 under qemu-user. Its loader tests start their JVMs through qemu
# too, which the fork launch mechanism allows (the default one starts a helper
# of the JVM's own architecture, which the host cannot run).
find_program(QEMU_AARCH64 qemu-aarch64)
if(NOT QEMU_AARCH64)
  message(FATAL_ERROR "The linux-aarch64 lane needs qemu-aarch64 (Debian package qemu-user)")
endif()
tidewell_debian_root(${target}_jre "${roots}/${target}-jre" bookworm ${TIDEWELL_DEBIAN_ARCH}
                     libc6 zlib1g libgcc-s1 libstdc++6 openjdk-17-jre-headless)
set(lane_java "${QEMU_AARCH64}" -L "${roots}/${target}-jre/root"
    "${roots}/${target}-jre/root/usr/lib/jvm/java-17-openjdk-${TIDEWELL_DEBIAN_ARCH}/bin/java")
list(JOIN lane_java " " lane_java_command)
# Fewer rounds of the two-class-loader test, which takes about a second a
# round under emulation.
set(lane_jvm_options -Djdk.lang.Process.launchMechanism=FORK "-Dtest.java.command=${lane_java_command}"
    -Dtest.loader.rounds=5)
# About 140 s on an idle machine.
set(lane_jvm_timeout 900)
