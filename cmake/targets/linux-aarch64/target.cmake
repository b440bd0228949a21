# What is true of the linux-aarch64 target: read by its own build (through
# toolchain.cmake) and by the host build's lanes for these natives.
include("${CMAKE_CURRENT_LIST_DIR}/../../LinuxTargets.cmake")

set(TIDEWELL_DEBIAN_ARCH arm64)
set(TIDEWELL_GNU_TRIPLET aarch64-linux-gnu)
# glibc's first release for this architecture.
set(TIDEWELL_GLIBC_FIRST_VERSION GLIBC_2.17)

# Seconds one native test may take under qemu: the slowest, the start/stop
# cycles, takes about 11 s.
set(TIDEWELL_TEST_TIMEOUT 45)
