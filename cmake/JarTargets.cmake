# Which natives the host build's jar carries. TIDEWELL_JAR_TARGETS names
# targets of cmake/targets.txt ("all" for every one); each is built by a
# target build of this same project with its toolchain file, under
# build/targets/<target>, which publishes its natives in its natives/
# directory (see tidewell_stage_natives). Left empty, the jar carries only
# this build's own natives. For the lanes that test them, the global property
# TIDEWELL_JAR_TARGETS lists the targets, TIDEWELL_BUILD_<target> names each
# target's build and TIDEWELL_NATIVES_<target> the directory of its natives
# (TIDEWELL_NATIVES_HOST: this build's own).

set(TIDEWELL_JAR_TARGETS "" CACHE STRING
    "Targets whose natives the jar carries, built with their toolchain files (\"all\": every target)")
if(TIDEWELL_JAR_TARGETS STREQUAL "all")
  set(jar_targets ${TIDEWELL_ALL_TARGETS})
else()
  set(jar_targets ${TIDEWELL_JAR_TARGETS})
endif()

# The jar's loader reads the same table to find its folder.
configure_file("${TIDEWELL_TARGETS_TABLE}" "${TIDEWELL_NATIVES_DIR}/native/targets.txt" COPYONLY)
set(jar_natives -C "${TIDEWELL_NATIVES_DIR}" native/targets.txt)
set_property(GLOBAL PROPERTY TIDEWELL_NATIVES_HOST "${TIDEWELL_NATIVES_DIR}/native/${TIDEWELL_NATIVE_FOLDER}")
if(NOT TIDEWELL_NATIVE_FOLDER IN_LIST jar_targets)
  list(APPEND jar_natives -C "${TIDEWELL_NATIVES_DIR}" "native/${TIDEWELL_NATIVE_FOLDER}")
  add_dependencies(tidewell_gamepad_jar natives)
endif()

if(jar_targets)
  include(ExternalProject)
  # One download of SDL's source serves every target.
  tidewell_fetch_sdl3_source("${CMAKE_BINARY_DIR}/sdl3")
endif()
set_property(GLOBAL PROPERTY TIDEWELL_JAR_TARGETS ${jar_targets})
foreach(target IN LISTS jar_targets)
  if(NOT target IN_LIST TIDEWELL_ALL_TARGETS)
    message(FATAL_ERROR "TIDEWELL_JAR_TARGETS: ${target} is not a target of ${TIDEWELL_TARGETS_TABLE}")
  endif()
  set(target_build "${CMAKE_BINARY_DIR}/targets/${target}")
  ExternalProject_Add(natives_${target}
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${target_build}"
    CMAKE_GENERATOR "${CMAKE_GENERATOR}"
    CMAKE_ARGS
      "--toolchain=${TIDEWELL_TARGETS_DIR}/${target}/toolchain.cmake"
      "-DTIDEWELL_SDL3_SOURCE=${CMAKE_BINARY_DIR}/sdl3/src"
      "-DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}"
      "-DBUILD_TESTING=${BUILD_TESTING}"
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  add_dependencies(tidewell_gamepad_jar natives_${target})
  list(APPEND jar_natives -C "${target_build}/natives" "native/${target}")
  set_property(GLOBAL PROPERTY TIDEWELL_BUILD_${target} "${target_build}")
  set_property(GLOBAL PROPERTY TIDEWELL_NATIVES_${target} "${target_build}/natives/native/${target}")
endforeach()

# The native files are build outputs, so they go into the jar after it is made
# (on every build, which keeps them current).
add_custom_command(TARGET tidewell_gamepad_jar POST_BUILD
  COMMAND "${Java_JAR_EXECUTABLE}" uf "${TIDEWELL_JAR_FILE}" ${jar_natives}
  VERBATIM)
