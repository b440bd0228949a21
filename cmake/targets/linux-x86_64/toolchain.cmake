# The linux-x86_64 target: Linux on x86_64 with the host's compiler, against
# the baseline sysroot.
cmake_path(GET CMAKE_CURRENT_LIST_DIR FILENAME TIDEWELL_TARGET)
include("${CMAKE_CURRENT_LIST_DIR}/target.cmake")

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

include("${CMAKE_CURRENT_LIST_DIR}/../../LinuxBaseline.cmake")
