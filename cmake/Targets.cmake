# The table of targets (targets.txt beside this file), each target's folder
# (targets/<target>/ beside it), and the staging of one build's natives for
# the jar.
#
# A target's folder holds everything true of that target alone: target.cmake
# (its facts: baseline sysroot, C library ceiling, SDL options, test timeout),
# toolchain.cmake (how a target build compiles for it), lanes.cmake (how the
# host build tests its natives) and packages.txt (the Debian packages its
# tools come from).
#
# Sets TIDEWELL_ALL_TARGETS, TIDEWELL_TARGET_DIR (the folder of this build's
# target) and the facts that tell the two kinds of build apart (below).
# Provides tidewell_target_for(os arch out) and tidewell_stage_natives(library...),
# which puts the libraries and the SDL 3 they link into
# ${CMAKE_BINARY_DIR}/natives/native/<target>/ with an index, libraries.txt,
# that lists them in load order (SDL first, then the libraries as given), and
# libraries.sha256, their SHA-256s, which the loader checks.

set(TIDEWELL_TARGETS_TABLE "${CMAKE_CURRENT_LIST_DIR}/targets.txt")
set(TIDEWELL_TARGETS_DIR "${CMAKE_CURRENT_LIST_DIR}/targets")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TIDEWELL_TARGETS_TABLE}")
file(STRINGS "${TIDEWELL_TARGETS_TABLE}" TIDEWELL_TARGET_ROWS REGEX "^[a-z]")

# The first target of the table for this OS (a lower-case prefix of its name)
# and processor, or empty.
function(tidewell_target_for os arch out)
  string(TOLOWER "${os}" os)
  string(TOLOWER "${arch}" arch)
  foreach(row IN LISTS TIDEWELL_TARGET_ROWS)
    string(REGEX MATCHALL "[^ \t]+" fields "${row}")
    list(POP_FRONT fields folder prefix)
    if(os MATCHES "^${prefix}" AND arch IN_LIST fields)
      set(${out} "${folder}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(TIDEWELL_ALL_TARGETS "")
foreach(row IN LISTS TIDEWELL_TARGET_ROWS)
  string(REGEX MATCH "^[^ \t]+" folder "${row}")
  list(APPEND TIDEWELL_ALL_TARGETS "${folder}")
endforeach()

# The two kinds of build are told apart here and nowhere else. A target
# build (its toolchain file, cmake/targets/<target>/toolchain.cmake, set
# TIDEWELL_TARGET) makes one target's natives and their native tests; the
# host build makes the jar and runs everything else. What differs is read from
# these facts:
#   TIDEWELL_NATIVE_FOLDER    this build's target: the toolchain's, or the host's row
#   TIDEWELL_MAKES_JAR        the jar, its tools, javadoc and Maven repository (host)
#   TIDEWELL_RUNS_JVM         the JVM tests, the lanes and the benchmark (host, unsanitized)
#   TIDEWELL_CROSS_BUILD      jni.h from the host's JDK, GoogleTest from its sources (target)
#   TIDEWELL_USES_BASELINE    linked against the target's baseline sysroot (target, Linux)
#   TIDEWELL_SDL3_OPTIONS     SDL's options from the folder of this build's target
#   TIDEWELL_JAR_TARGET_LIST  the targets whose natives the jar carries (host)
#   TIDEWELL_NATIVES_FROM_TARGET_BUILD  the host's own row is among them (host)

# SDL's options for a target, read from its folder.
function(tidewell_target_sdl_options target out)
  include("${TIDEWELL_TARGETS_DIR}/${target}/target.cmake" OPTIONAL)
  set(${out} ${TIDEWELL_SDL_OPTIONS} PARENT_SCOPE)
endfunction()

set(TIDEWELL_NATIVES_FROM_TARGET_BUILD OFF)
set(TIDEWELL_JAR_TARGET_LIST "")
if(DEFINED TIDEWELL_TARGET)
  set(TIDEWELL_NATIVE_FOLDER "${TIDEWELL_TARGET}")
  set(TIDEWELL_MAKES_JAR OFF)
  set(TIDEWELL_CROSS_BUILD ON)
  # The toolchain file read the target's facts.
  set(TIDEWELL_USES_BASELINE OFF)
  if(DEFINED TIDEWELL_BASELINE_SUITE)
    set(TIDEWELL_USES_BASELINE ON)
  endif()
  set(TIDEWELL_SDL3_OPTIONS ${TIDEWELL_SDL_OPTIONS})
else()
  tidewell_target_for("${CMAKE_SYSTEM_NAME}" "${CMAKE_SYSTEM_PROCESSOR}" TIDEWELL_NATIVE_FOLDER)
  if(NOT TIDEWELL_NATIVE_FOLDER)
    string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" TIDEWELL_NATIVE_FOLDER)
    message(WARNING "This host (${TIDEWELL_NATIVE_FOLDER}) is not in ${TIDEWELL_TARGETS_TABLE}: "
                    "the jar's loader will not pick its natives")
  endif()
  set(TIDEWELL_MAKES_JAR ON)
  set(TIDEWELL_CROSS_BUILD OFF)
  set(TIDEWELL_USES_BASELINE OFF)
  tidewell_target_sdl_options(${TIDEWELL_NATIVE_FOLDER} TIDEWELL_SDL3_OPTIONS)

  # Which natives the host build's jar carries. TIDEWELL_JAR_TARGETS names
  # targets of the table ("all" for every one), each built by a target build
  # of its own (see JarTargets.cmake); left empty, the jar carries only this
  # build's own natives.
  set(TIDEWELL_JAR_TARGETS "" CACHE STRING
      "Targets whose natives the jar carries, built with their toolchain files (\"all\": every target)")
  if(TIDEWELL_JAR_TARGETS STREQUAL "all")
    set(TIDEWELL_JAR_TARGET_LIST ${TIDEWELL_ALL_TARGETS})
  else()
    set(TIDEWELL_JAR_TARGET_LIST ${TIDEWELL_JAR_TARGETS})
  endif()
  foreach(target IN LISTS TIDEWELL_JAR_TARGET_LIST)
    if(NOT target IN_LIST TIDEWELL_ALL_TARGETS)
      message(FATAL_ERROR "TIDEWELL_JAR_TARGETS: ${target} is not a target of ${TIDEWELL_TARGETS_TABLE}")
    endif()
  endforeach()
  if(TIDEWELL_NATIVE_FOLDER IN_LIST TIDEWELL_JAR_TARGET_LIST)
    set(TIDEWELL_NATIVES_FROM_TARGET_BUILD ON)
  endif()
endif()
set(TIDEWELL_RUNS_JVM OFF)
if(TIDEWELL_MAKES_JAR AND NOT TIDEWELL_SANITIZE)
  # A VM cannot load the sanitized library without preloading the sanitizer
  # runtimes.
  set(TIDEWELL_RUNS_JVM ON)
endif()
set(TIDEWELL_TARGET_DIR "${TIDEWELL_TARGETS_DIR}/${TIDEWELL_NATIVE_FOLDER}")
set(TIDEWELL_NATIVES_DIR "${CMAKE_BINARY_DIR}/natives")

# What the jar's folder for this build's target says of how its natives were
# made, one "key: value" a line.
function(tidewell_write_provenance file)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" --version
                  OUTPUT_VARIABLE compiler ERROR_QUIET)
  string(REGEX REPLACE "\n.*" "" compiler "${compiler}")
  if(TIDEWELL_USES_BASELINE)
    set(c_library "Debian ${TIDEWELL_BASELINE_SUITE} (${TIDEWELL_GNU_TRIPLET}), glibc ${TIDEWELL_GLIBC_CEILING} at most")
  else()
    set(c_library "the toolchain's own")
  endif()
  list(JOIN TIDEWELL_SDL_OPTIONS " " target_sdl_options)
  file(WRITE "${file}"
    "target: ${TIDEWELL_NATIVE_FOLDER}\n"
    "library: tidewell_gamepad ${PROJECT_VERSION}\n"
    "sdl: ${SDL3_VERSION}\n"
    "sdl source: ${TIDEWELL_SDL3_ORIGIN}\n"
    "sdl source sha256: ${TIDEWELL_SDL3_SOURCE_HASH}\n"
    "sdl commit: ${TIDEWELL_SDL3_COMMIT}\n"
    "sdl options: joystick, hidapi, virtual joystick on; video, audio, render, gpu, camera, haptic, power, dialog, dbus, ibus off ${target_sdl_options}\n"
    "compiler: ${compiler}\n"
    "c library: ${c_library}\n"
    "build type: ${CMAKE_BUILD_TYPE}, stripped (debug information kept in the build tree)\n")
endfunction()

# Copies the libraries and the SDL 3 they link into the jar's folder for this
# build's target, stripped, with their SHA-256s, SDL's license and the
# provenance.
function(tidewell_stage_natives)
  set(stage "${TIDEWELL_NATIVES_DIR}/native/${TIDEWELL_NATIVE_FOLDER}")
  get_target_property(sdl3_file SDL3::SDL3-shared LOCATION)
  set(files "${sdl3_file}")
  tidewell_staged_sdl3_name(names)
  foreach(library IN LISTS ARGN)
    list(APPEND files "$<TARGET_FILE:${library}>")
    list(APPEND names "$<TARGET_FILE_NAME:${library}>")
  endforeach()
  list(JOIN files "|" files)
  list(JOIN names "|" names)
  tidewell_write_provenance("${CMAKE_CURRENT_BINARY_DIR}/provenance.txt")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/natives.stamp")
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/StageNatives.cmake")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DSTAGE=${stage}" "-DDEBUG=${CMAKE_BINARY_DIR}/natives-debug"
            "-DFILES=${files}" "-DNAMES=${names}" "-DOBJCOPY=${CMAKE_OBJCOPY}"
            "-DLICENSE=${TIDEWELL_SDL3_LICENSE}" "-DPROVENANCE=${CMAKE_CURRENT_BINARY_DIR}/provenance.txt"
            -P "${script}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${ARGN} "${sdl3_file}" "${script}" "${CMAKE_CURRENT_BINARY_DIR}/provenance.txt"
    COMMENT "Staging the ${TIDEWELL_NATIVE_FOLDER} natives for the jar"
    VERBATIM)
  add_custom_target(natives ALL DEPENDS "${stamp}")
endfunction()
