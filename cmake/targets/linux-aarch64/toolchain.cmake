# The linux-aarch64 target: Linux on 64-bit ARM with Debian's cross compiler,
# against the baseline sysroot; tests run under qemu-user.
cmake_path(GET CMAKE_CURRENT_LIST_DIR FILENAME TIDEWELL_TARGET)
include("${CMAKE_CURRENT_LIST_DIR}/target.cmake")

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

include("${CMAKE_CURRENT_LIST_DIR}/../../LinuxBaseline.cmake")
