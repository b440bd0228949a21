# The windows-x86_64 target: 64-bit Windows with Debian's mingw-w64 compilers
# (posix threads); tests run under Wine.
cmake_path(GET CMAKE_CURRENT_LIST_DIR FILENAME TIDEWELL_TARGET)
include("${CMAKE_CURRENT_LIST_DIR}/target.cmake")

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime (libstdc++, libgcc, winpthread) is linked in, so
# that a DLL or program needs nothing but SDL3.dll and Windows' own DLLs.
# No link time in the PE header, and the default image base rather than one
# the linker picks from the file's path, so that two builds make the same DLLs.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp,--disable-auto-image-base")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(TIDEWELL_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(NOT TIDEWELL_WINE)
  message(FATAL_ERROR "windows-x86_64: Wine is missing (Debian package wine64)")
endif()
# A Wine prefix of the build's own; Wine's chatter off.
set(CMAKE_CROSSCOMPILING_EMULATOR
    env "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" WINEDEBUG=-all "${TIDEWELL_WINE}")
