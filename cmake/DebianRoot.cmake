# tidewell_debian_root(DIR SUITE ARCH PACKAGE...): unpacks Debian packages of
# one architecture into DIR/root, once (see fetch-debian.sh); later
# configures reuse it.
function(tidewell_debian_root dir suite arch)
  if(EXISTS "${dir}/unpacked")
    return()
  endif()
  message(STATUS "Unpacking Debian ${suite} packages for ${arch} into ${dir}/root")
  file(MAKE_DIRECTORY "${dir}")
  execute_process(
    COMMAND "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fetch-debian.sh" root "${dir}" ${suite} ${arch} ${ARGN}
    OUTPUT_FILE "${dir}/fetch.log"
    ERROR_FILE "${dir}/fetch.log"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not fetch Debian ${suite} packages for ${arch}: see ${dir}/fetch.log")
  endif()
  file(TOUCH "${dir}/unpacked")
endfunction()
