# cmake -DHEADER=H [-DMORE_HEADER=M] -DLIST=L [-DCXX_HEADER=C] -P ExportedNames.cmake
#
# Reads the native functions that javac's generated JNI header H (and M, a
# second class of the same library's natives) declares, a library's exports, and writes them one a line into L (for the export
# checks) and, if C is given, as an array into the C++ header C (for the
# tests that look them up by name).
set(declarations "")
foreach(header IN ITEMS "${HEADER}" ${MORE_HEADER})
  file(STRINGS "${header}" header_declarations REGEX "JNICALL Java_")
  list(APPEND declarations ${header_declarations})
endforeach()
set(names "")
foreach(declaration IN LISTS declarations)
  string(REGEX MATCH "Java_[A-Za-z0-9_]+" name "${declaration}")
  list(APPEND names "${name}")
endforeach()
list(SORT names)
list(LENGTH names count)

list(JOIN names "\n" lines)
file(WRITE "${LIST}" "${lines}\n")

if(NOT CXX_HEADER)
  return()
endif()
set(entries "")
foreach(name IN LISTS names)
  string(APPEND entries "    \"${name}\",\n")
endforeach()
file(WRITE "${CXX_HEADER}" "/* Written by the build from javac's JNI header: the library's exports. */
#pragma once

static const char *const EXPORTED_NAMES[${count}] = {
${entries}};
")
