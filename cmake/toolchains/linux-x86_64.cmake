# Linux on x86_64 with the host's compiler. What the jar ships is built against
# Debian 11's C library (see LinuxBaseline.cmake).
set(TIDEWELL_TARGET linux-x86_64)
set(TIDEWELL_DEBIAN_ARCH amd64)
set(TIDEWELL_GNU_TRIPLET x86_64-linux-gnu)
# The oldest symbol version glibc has on x86_64.
set(TIDEWELL_GLIBC_FIRST_VERSION GLIBC_2.2.5)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

include("${CMAKE_CURRENT_LIST_DIR}/linux-baseline.cmake")
