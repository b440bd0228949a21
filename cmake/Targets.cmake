# The table of targets (targets.txt beside this file) and the staging of one
# build's natives for the jar.
#
# Sets TIDEWELL_ALL_TARGETS and TIDEWELL_NATIVE_FOLDER, this build's own
# target: the toolchain's TIDEWELL_TARGET, or the host's row of the table.
# Provides tidewell_stage_natives(library), which copies the library and the
# SDL 3 it links into ${CMAKE_BINARY_DIR}/natives/native/<target>/ with an
# index, libraries.txt, that lists them in load order (dependency first).

set(TIDEWELL_TARGETS_TABLE "${CMAKE_CURRENT_LIST_DIR}/targets.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TIDEWELL_TARGETS_TABLE}")
file(STRINGS "${TIDEWELL_TARGETS_TABLE}" target_rows REGEX "^[a-z]")

set(TIDEWELL_ALL_TARGETS "")
string(TOLOWER "${CMAKE_SYSTEM_NAME}" system_name)
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" system_processor)
foreach(row IN LISTS target_rows)
  string(REGEX MATCHALL "[^ \t]+" fields "${row}")
  list(POP_FRONT fields folder os)
  list(APPEND TIDEWELL_ALL_TARGETS "${folder}")
  if(NOT DEFINED TIDEWELL_TARGET AND NOT DEFINED host_folder
     AND system_name MATCHES "^${os}" AND system_processor IN_LIST fields)
    set(host_folder "${folder}")
  endif()
endforeach()

if(DEFINED TIDEWELL_TARGET)
  set(TIDEWELL_NATIVE_FOLDER "${TIDEWELL_TARGET}")
elseif(DEFINED host_folder)
  set(TIDEWELL_NATIVE_FOLDER "${host_folder}")
else()
  set(TIDEWELL_NATIVE_FOLDER "${system_name}-${system_processor}")
  message(WARNING "This host (${TIDEWELL_NATIVE_FOLDER}) is not in ${TIDEWELL_TARGETS_TABLE}: "
                  "the jar's loader will not pick its natives")
endif()
set(TIDEWELL_NATIVES_DIR "${CMAKE_BINARY_DIR}/natives")

function(tidewell_stage_natives library)
  set(stage "${TIDEWELL_NATIVES_DIR}/native/${TIDEWELL_NATIVE_FOLDER}")
  get_target_property(sdl3_location SDL3::SDL3-shared LOCATION)
  file(REAL_PATH "${sdl3_location}" sdl3_file)
  cmake_path(GET sdl3_file FILENAME sdl3_name)
  file(GENERATE OUTPUT "${stage}/libraries.txt"
       CONTENT "${sdl3_name}\n$<TARGET_FILE_NAME:${library}>\n")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${library}_natives.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${sdl3_file}" "$<TARGET_FILE:${library}>" "${stage}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${library} "${sdl3_file}"
    COMMENT "Staging the ${TIDEWELL_NATIVE_FOLDER} natives for the jar")
  add_custom_target(${library}_natives ALL DEPENDS "${stamp}")
endfunction()
