# tidewell_debian_root(NAME DIR SUITE ARCH PACKAGE... [SHA256 PACKAGE=HASH...
#                      PINNED_BY FILE]):
# the target NAME unpacks Debian packages of one architecture into DIR/root
# in the build step, once (see fetch-debian.sh), checking each package named
# after SHA256 against the hash FILE pins. A failure prints the fetch's own
# output.
include(ExternalProject)
function(tidewell_debian_root name dir suite arch)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "PINNED_BY" "SHA256")
  set(checks "")
  foreach(entry IN LISTS arg_SHA256)
    string(REGEX MATCH "^([^=]+)=(.+)$" entry "${entry}")
    list(APPEND checks COMMAND "${CMAKE_COMMAND}" "-DPATTERN=${dir}/debs/${CMAKE_MATCH_1}_*.deb"
         "-DSHA256=${CMAKE_MATCH_2}" "-DPINNED_BY=${arg_PINNED_BY}"
         -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckSha256.cmake")
  endforeach()
  ExternalProject_Add(${name}
    PREFIX "${dir}/step"
    SOURCE_DIR "${dir}/root"
    DOWNLOAD_COMMAND "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fetch-debian.sh" root "${dir}" ${suite} ${arch}
                     ${arg_UNPARSED_ARGUMENTS}
    ${checks}
    COMMAND "${CMAKE_COMMAND}" -E touch "${dir}/unpacked"
    CONFIGURE_COMMAND ""
    BUILD_COMMAND ""
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS "${dir}/unpacked"
    LOG_DOWNLOAD ON
    LOG_OUTPUT_ON_FAILURE ON)
endfunction()
