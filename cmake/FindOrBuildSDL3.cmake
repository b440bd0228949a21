# Provides the imported target SDL3::SDL3-shared.
#
# An SDL 3 that find_package can see (a system package, or CMAKE_PREFIX_PATH)
# is used as it is. Otherwise Debian's libsdl3 source package is fetched and
# built once into a prefix inside the build tree, with only the subsystems the
# library needs, and reused on every later configure.

find_package(SDL3 3.2 CONFIG QUIET COMPONENTS SDL3-shared)

if(NOT SDL3_FOUND)
  set(sdl3_work "${CMAKE_BINARY_DIR}/sdl3")
  set(sdl3_prefix "${sdl3_work}/prefix")

  if(NOT EXISTS "${sdl3_prefix}/lib/cmake/SDL3/SDL3Config.cmake")
    message(STATUS "No SDL 3 found: building Debian's libsdl3 source package into ${sdl3_prefix}")
    execute_process(
      COMMAND "${PROJECT_SOURCE_DIR}/scripts/fetch-sdl3-source.sh" "${sdl3_work}"
      COMMAND_ERROR_IS_FATAL ANY)

    cmake_host_system_information(RESULT sdl3_jobs QUERY NUMBER_OF_LOGICAL_CORES)
    execute_process(
      COMMAND "${CMAKE_COMMAND}" -S "${sdl3_work}/src" -B "${sdl3_work}/build"
              -G "${CMAKE_GENERATOR}"
              -DCMAKE_BUILD_TYPE=Release
              "-DCMAKE_INSTALL_PREFIX=${sdl3_prefix}"
              -DSDL_SHARED=ON -DSDL_STATIC=OFF
              -DSDL_TEST_LIBRARY=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_DOCS=OFF
              -DSDL_UNIX_CONSOLE_BUILD=ON
              -DSDL_VIDEO=OFF -DSDL_AUDIO=OFF -DSDL_RENDER=OFF -DSDL_GPU=OFF -DSDL_CAMERA=OFF
              -DSDL_HAPTIC=OFF -DSDL_POWER=OFF -DSDL_DIALOG=OFF
              -DSDL_JOYSTICK=ON -DSDL_HIDAPI=ON -DSDL_HIDAPI_JOYSTICK=ON
              -DSDL_VIRTUAL_JOYSTICK=ON -DSDL_LIBUDEV=ON
              -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_LIBURING=OFF -DSDL_PIPEWIRE=OFF
      OUTPUT_FILE "${sdl3_work}/configure.log"
      COMMAND_ERROR_IS_FATAL ANY)
    execute_process(
      COMMAND "${CMAKE_COMMAND}" --build "${sdl3_work}/build" --parallel ${sdl3_jobs}
      OUTPUT_FILE "${sdl3_work}/build.log"
      COMMAND_ERROR_IS_FATAL ANY)
    execute_process(
      COMMAND "${CMAKE_COMMAND}" --install "${sdl3_work}/build"
      OUTPUT_FILE "${sdl3_work}/install.log"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()

  find_package(SDL3 3.2 CONFIG REQUIRED COMPONENTS SDL3-shared
               PATHS "${sdl3_prefix}" NO_DEFAULT_PATH)
endif()

message(STATUS "SDL 3 ${SDL3_VERSION} from ${SDL3_DIR}")
