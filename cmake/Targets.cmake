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
# Sets TIDEWELL_ALL_TARGETS, TIDEWELL_NATIVE_FOLDER (this build's own target:
# the toolchain's TIDEWELL_TARGET, or the host's row of the table) and
# TIDEWELL_TARGET_DIR (its folder).
# Provides tidewell_target_for(os arch out) and tidewell_stage_natives(library...),
# which copies the libraries and the SDL 3 they link into
# ${CMAKE_BINARY_DIR}/natives/native/<target>/ with an index, libraries.txt,
# that lists them in load order (SDL first, then the libraries as given).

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

if(DEFINED TIDEWELL_TARGET)
  set(TIDEWELL_NATIVE_FOLDER "${TIDEWELL_TARGET}")
else()
  tidewell_target_for("${CMAKE_SYSTEM_NAME}" "${CMAKE_SYSTEM_PROCESSOR}" TIDEWELL_NATIVE_FOLDER)
  if(NOT TIDEWELL_NATIVE_FOLDER)
    string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" TIDEWELL_NATIVE_FOLDER)
    message(WARNING "This host (${TIDEWELL_NATIVE_FOLDER}) is not in ${TIDEWELL_TARGETS_TABLE}: "
                    "the jar's loader will not pick its natives")
  endif()
endif()
set(TIDEWELL_TARGET_DIR "${TIDEWELL_TARGETS_DIR}/${TIDEWELL_NATIVE_FOLDER}")
set(TIDEWELL_NATIVES_DIR "${CMAKE_BINARY_DIR}/natives")

function(tidewell_stage_natives)
  set(stage "${TIDEWELL_NATIVES_DIR}/native/${TIDEWELL_NATIVE_FOLDER}")
  get_target_property(sdl3_location SDL3::SDL3-shared LOCATION)
  file(REAL_PATH "${sdl3_location}" sdl3_file)
  cmake_path(GET sdl3_file FILENAME sdl3_name)
  set(index "${sdl3_name}\n")
  set(files "")
  foreach(library IN LISTS ARGN)
    string(APPEND index "$<TARGET_FILE_NAME:${library}>\n")
    list(APPEND files "$<TARGET_FILE:${library}>")
  endforeach()
  file(GENERATE OUTPUT "${stage}/libraries.txt" CONTENT "${index}")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/natives.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${sdl3_file}" ${files} "${stage}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${ARGN} "${sdl3_file}"
    COMMENT "Staging the ${TIDEWELL_NATIVE_FOLDER} natives for the jar")
  add_custom_target(natives ALL DEPENDS "${stamp}")
endfunction()
