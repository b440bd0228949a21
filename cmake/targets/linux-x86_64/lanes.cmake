# The host build's lanes for the linux-x86_64 natives, beside their native
# tests and the C library check: the JVM suite and `java -jar` in a Debian 11
# userland (glibc 2.31) with its own JDK 17, entered through chroot. Without
# root the lane is skipped with a message. coreutils (with the libraries it
# needs) brings the mkfifo that the tests of hostile files call.
tidewell_debian_root(${target}_jre "${roots}/${target}-jre" ${TIDEWELL_BASELINE_SUITE} ${TIDEWELL_DEBIAN_ARCH}
                     libc6 zlib1g libgcc-s1 libstdc++6 openjdk-17-jre-headless coreutils
                     libselinux1 libpcre2-8-0)
set(lane_java
  "${PROJECT_SOURCE_DIR}/tests/scripts/run-in-root.sh" "${roots}/${target}-jre/root"
  "${CMAKE_BINARY_DIR}" "${JUNIT_CONSOLE_JAR_DIRECTORY}" --
  /usr/lib/jvm/java-17-openjdk-${TIDEWELL_DEBIAN_ARCH}/bin/java)
set(lane_skip_return_code 77)
