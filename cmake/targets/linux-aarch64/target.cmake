# What is true of the linux-aarch64 target: read by its own build (through
# toolchain.cmake) and by the host build's lanes for these natives.

# What the jar ships is built against Debian 11's C library, so that it loads
# on every maintained distribution (see LinuxBaseline.cmake).
set(TIDEWELL_BASELINE_SUITE bullseye)
set(TIDEWELL_BASELINE_PACKAGES libc6 libc6-dev linux-libc-dev libudev1 libudev-dev)
set(TIDEWELL_DEBIAN_ARCH arm64)
set(TIDEWELL_GNU_TRIPLET aarch64-linux-gnu)
# glibc's first release for this architecture, and the newest version the
# natives may need.
set(TIDEWELL_GLIBC_FIRST_VERSION GLIBC_2.17)
set(TIDEWELL_GLIBC_CEILING 2.17)

# jni.h's platform part comes from the JDK's include/linux.
set(TIDEWELL_JNI_PLATFORM linux)
# Pads are found and hot-plugged through udev.
set(TIDEWELL_SDL_OPTIONS -DSDL_LIBUDEV=ON)
# Seconds one native test may take under qemu: the slowest, the start/stop
# cycles, takes about 11 s.
set(TIDEWELL_TEST_TIMEOUT 45)
