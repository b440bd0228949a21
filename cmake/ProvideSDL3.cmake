# Provides the imported target SDL3::SDL3-shared.
#
# The host build uses an SDL 3 that find_package can see (a system package, or
# CMAKE_PREFIX_PATH) as it is. A target build (a target's toolchain file), or
# a host without SDL 3, builds Debian's libsdl3 source
# package once into a prefix inside the build tree, with only the subsystems
# the library needs, for the toolchain's target and, on Linux, against the
# baseline sysroot. TIDEWELL_SDL3_SOURCE names an unpacked source tree to use
# instead of fetching one.

set(TIDEWELL_SDL3_DEBIAN_VERSION 3.2.10+ds-1)

# Fetches and unpacks the source package into DIR/src, once.
function(tidewell_fetch_sdl3_source dir)
  if(NOT EXISTS "${dir}/src/CMakeLists.txt")
    message(STATUS "Fetching Debian's libsdl3 ${TIDEWELL_SDL3_DEBIAN_VERSION} source package")
    execute_process(
      COMMAND "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fetch-debian.sh" source "${dir}" trixie
              "libsdl3=${TIDEWELL_SDL3_DEBIAN_VERSION}"
      OUTPUT_FILE "${dir}-fetch.log"
      ERROR_FILE "${dir}-fetch.log"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endfunction()

# Configures, builds and installs SDL from SOURCE into PREFIX.
function(tidewell_build_sdl3 source work prefix)
  if(NOT DEFINED TIDEWELL_TARGET)
    # The host's row of the table says which options SDL needs here.
    include("${TIDEWELL_TARGET_DIR}/target.cmake" OPTIONAL)
  endif()
  set(target_options "")
  if(CMAKE_TOOLCHAIN_FILE)
    file(REAL_PATH "${CMAKE_TOOLCHAIN_FILE}" toolchain BASE_DIRECTORY "${CMAKE_SOURCE_DIR}")
    list(APPEND target_options "-DCMAKE_TOOLCHAIN_FILE=${toolchain}")
  endif()
  if(TIDEWELL_BASELINE_ROOT)
    list(APPEND target_options
      "-DTIDEWELL_BASELINE_ROOT=${TIDEWELL_BASELINE_ROOT}"
      "-DCMAKE_C_FLAGS=-include ${TIDEWELL_GLIBC_COMPAT_HEADER}")
  endif()
  file(MAKE_DIRECTORY "${work}")
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${source}" -B "${work}/build"
            -G "${CMAKE_GENERATOR}"
            ${target_options}
            -DCMAKE_BUILD_TYPE=Release
            "-DCMAKE_INSTALL_PREFIX=${prefix}"
            -DSDL_SHARED=ON -DSDL_STATIC=OFF
            -DSDL_TEST_LIBRARY=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_DOCS=OFF
            -DSDL_UNIX_CONSOLE_BUILD=ON
            -DSDL_VIDEO=OFF -DSDL_AUDIO=OFF -DSDL_RENDER=OFF -DSDL_GPU=OFF -DSDL_CAMERA=OFF
            -DSDL_HAPTIC=OFF -DSDL_POWER=OFF -DSDL_DIALOG=OFF
            -DSDL_JOYSTICK=ON -DSDL_HIDAPI=ON -DSDL_HIDAPI_JOYSTICK=ON
            -DSDL_VIRTUAL_JOYSTICK=ON ${TIDEWELL_SDL_OPTIONS}
            -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_LIBURING=OFF -DSDL_PIPEWIRE=OFF
    OUTPUT_FILE "${work}/configure.log"
    ERROR_FILE "${work}/configure.log"
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${work}/build" --parallel ${jobs}
    OUTPUT_FILE "${work}/build.log"
    ERROR_FILE "${work}/build.log"
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${work}/build"
    OUTPUT_FILE "${work}/install.log"
    COMMAND_ERROR_IS_FATAL ANY)
endfunction()

if(NOT DEFINED TIDEWELL_TARGET)
  find_package(SDL3 3.2 CONFIG QUIET COMPONENTS SDL3-shared)
endif()

if(NOT SDL3_FOUND)
  set(sdl3_work "${CMAKE_BINARY_DIR}/sdl3")
  set(sdl3_prefix "${sdl3_work}/prefix")
  if(NOT EXISTS "${sdl3_prefix}/lib/cmake/SDL3/SDL3Config.cmake")
    set(sdl3_source "${TIDEWELL_SDL3_SOURCE}")
    if(NOT sdl3_source)
      tidewell_fetch_sdl3_source("${sdl3_work}")
      set(sdl3_source "${sdl3_work}/src")
    endif()
    message(STATUS "Building SDL 3 from ${sdl3_source} into ${sdl3_prefix}")
    tidewell_build_sdl3("${sdl3_source}" "${sdl3_work}" "${sdl3_prefix}")
  endif()
  find_package(SDL3 3.2 CONFIG REQUIRED COMPONENTS SDL3-shared
               PATHS "${sdl3_prefix}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endif()

message(STATUS "SDL 3 ${SDL3_VERSION} from ${SDL3_DIR}")
