# cmake -DPATTERN=glob -DSHA256=hash -DPINNED_BY=file -P CheckSha256.cmake
#
# Fails unless PATTERN matches one file and its SHA-256 is SHA256, the hash
# that PINNED_BY holds for it.
file(GLOB files "${PATTERN}")
list(LENGTH files count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${PATTERN} matches ${count} files, not one")
endif()
file(SHA256 "${files}" actual)
if(NOT actual STREQUAL SHA256)
  message(FATAL_ERROR "${files} has SHA-256 ${actual}, not the ${SHA256} that ${PINNED_BY} pins")
endif()
