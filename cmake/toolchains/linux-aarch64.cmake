# Linux on 64-bit ARM with Debian's cross compiler; tests run under qemu-user.
# What the jar ships is built against Debian 11's C library (see
# LinuxBaseline.cmake).
set(TIDEWELL_TARGET linux-aarch64)
set(TIDEWELL_DEBIAN_ARCH arm64)
set(TIDEWELL_GNU_TRIPLET aarch64-linux-gnu)
# glibc's first release for this architecture.
set(TIDEWELL_GLIBC_FIRST_VERSION GLIBC_2.17)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The cross compiler's own C library, for programs that are only run here.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TIDEWELL_QEMU qemu-aarch64)
if(NOT TIDEWELL_QEMU)
  message(FATAL_ERROR "linux-aarch64: qemu-aarch64 is missing (Debian package qemu-user)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${TIDEWELL_QEMU};-L;/usr/aarch64-linux-gnu")
# Seconds one test may take under qemu: the slowest, the start/stop cycles,
# takes about 11 s.
set(TIDEWELL_TEST_TIMEOUT 45)

include("${CMAKE_CURRENT_LIST_DIR}/linux-baseline.cmake")
