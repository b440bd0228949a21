# Which natives the host build's jar carries. TIDEWELL_JAR_TARGETS names
# targets of cmake/targets.txt ("all" for every one); each is built by a
# target build of this same project with its toolchain file, under
# build/targets/<target>, which publishes its natives in its natives/
# directory (see tidewell_stage_natives). Left empty, the jar carries only
# this build's own natives. For the lanes that test them, the global property
# TIDEWELL_JAR_TARGETS lists the targets, TIDEWELL_BUILD_<target> names each
# target's build and TIDEWELL_NATIVES_<target> the directory of its natives
# (TIDEWELL_NATIVES_HOST: this build's own).

set(jar_targets ${TIDEWELL_JAR_TARGET_LIST})

# The jar's loader reads the same table to find its folder.
configure_file("${TIDEWELL_TARGETS_TABLE}" "${TIDEWELL_NATIVES_DIR}/native/targets.txt" COPYONLY)
set(jar_natives -C "${TIDEWELL_NATIVES_DIR}" native/targets.txt)
set_property(GLOBAL PROPERTY TIDEWELL_NATIVES_HOST "${TIDEWELL_NATIVES_DIR}/native/${TIDEWELL_NATIVE_FOLDER}")
if(NOT TIDEWELL_NATIVE_FOLDER IN_LIST jar_targets)
  list(APPEND jar_natives -C "${TIDEWELL_NATIVES_DIR}" "native/${TIDEWELL_NATIVE_FOLDER}")
  add_dependencies(tidewell_gamepad_jar natives)
endif()

if(jar_targets)
  # One source serves every target.
  tidewell_find_sdl3_source("${TIDEWELL_SDL3_SOURCE}" "${CMAKE_BINARY_DIR}/sdl3")
  set(bundled "SDL ${TIDEWELL_SDL3_VERSION} from ${TIDEWELL_SDL3_ORIGIN}")
else()
  set(bundled "SDL ${SDL3_VERSION} from ${TIDEWELL_SDL3_ORIGIN}")
endif()
message(STATUS "The jar bundles ${bundled}; choose another with "
               "-DTIDEWELL_SDL3_SOURCE=<tarball or source tree> [-DTIDEWELL_SDL3_SOURCE_SHA256=<hash>]")
set_property(GLOBAL PROPERTY TIDEWELL_JAR_TARGETS ${jar_targets})
foreach(target IN LISTS jar_targets)
  set(target_build "${CMAKE_BINARY_DIR}/targets/${target}")
  ExternalProject_Add(natives_${target}
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${target_build}"
    CMAKE_GENERATOR "${CMAKE_GENERATOR}"
    CMAKE_ARGS
      "--toolchain=${TIDEWELL_TARGETS_DIR}/${target}/toolchain.cmake"
      "-DTIDEWELL_SDL3_TREE=${TIDEWELL_SDL3_TREE}"
      "-DTIDEWELL_SDL3_ORIGIN=${TIDEWELL_SDL3_ORIGIN}"
      "-DTIDEWELL_SDL3_SOURCE_HASH=${TIDEWELL_SDL3_SOURCE_HASH}"
      "-DTIDEWELL_SDL3_COMMIT=${TIDEWELL_SDL3_COMMIT}"
      "-DTIDEWELL_BUILD_ROOT=${TIDEWELL_BUILD_ROOT}"
      "-DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}"
      "-DBUILD_TESTING=${BUILD_TESTING}"
    DEPENDS ${TIDEWELL_SDL3_FETCH_TARGET}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  add_dependencies(tidewell_gamepad_jar natives_${target})
  list(APPEND jar_natives -C "${target_build}/natives" "native/${target}")
  set_property(GLOBAL PROPERTY TIDEWELL_BUILD_${target} "${target_build}")
  set_property(GLOBAL PROPERTY TIDEWELL_NATIVES_${target} "${target_build}/natives/native/${target}")
endforeach()

# The project's license, and SDL's beside each target's natives.
configure_file("${PROJECT_SOURCE_DIR}/LICENSE" "${CMAKE_CURRENT_BINARY_DIR}/jar-meta/META-INF/LICENSE" COPYONLY)
list(APPEND jar_natives -C "${CMAKE_CURRENT_BINARY_DIR}/jar-meta" META-INF/LICENSE)

# Every time in the jar is the commit's (SOURCE_DATE_EPOCH wins, as
# reproducible builds agree), so that a build depends on its sources alone.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source_date "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(source_date 315532800)
  find_program(GIT_EXECUTABLE git)
  if(GIT_EXECUTABLE AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE commit_date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(commit_date MATCHES "^[0-9]+$")
      set(source_date "${commit_date}")
    endif()
    # A new commit brings its own date.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/.git/logs/HEAD")
  endif()
endif()

# The native files are build outputs, so they go into the jar after it is made
# (on every build, which keeps them current, in place of any earlier ones),
# and the jar is rewritten in a fixed order with fixed times.
add_custom_command(TARGET tidewell_gamepad_jar POST_BUILD
  COMMAND "${Java_JAVA_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/cmake/ReproducibleJar.java"
          "${TIDEWELL_JAR_FILE}" "${source_date}" --drop native/ ${jar_natives}
  VERBATIM)
