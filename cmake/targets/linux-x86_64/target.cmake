# What is true of the linux-x86_64 target: read by its own build (through
# toolchain.cmake), by the host build when this is the host's row of the
# table, and by the host build's lanes for these natives.
include("${CMAKE_CURRENT_LIST_DIR}/../../LinuxTargets.cmake")

set(TIDEWELL_DEBIAN_ARCH amd64)
set(TIDEWELL_GNU_TRIPLET x86_64-linux-gnu)
# The oldest symbol version glibc has on x86_64.
set(TIDEWELL_GLIBC_FIRST_VERSION GLIBC_2.2.5)
