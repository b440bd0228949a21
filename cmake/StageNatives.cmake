# cmake -DSTAGE=dir -DDEBUG=dir -DFILES=a|b -DNAMES=a|b -DOBJCOPY=objcopy
#       -DLICENSE=file -DPROVENANCE=file -P StageNatives.cmake
#
# Puts FILES into STAGE under NAMES (in load order), stripped of their debug
# information, which goes to DEBUG/<name>.debug for crash reports, each
# stripped file pointing at its debug file by name. Writes the index
# (libraries.txt), the SHA-256 of each file (libraries.sha256, as sha256sum
# writes it), the CRC-32 of each (libraries.crc32, which the loader checks the
# jar's bytes against before it writes them out), SDL's license (SDL3-LICENSE.txt) and PROVENANCE
# (provenance.txt) beside them.

string(REPLACE "|" ";" files "${FILES}")
string(REPLACE "|" ";" names "${NAMES}")
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}" "${DEBUG}")

# objcopy stamps a Windows DLL it rewrites with this time, else the current one.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} 0)
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${status}): ${command}")
  endif()
endfunction()

# The CRC-32 of FILE in lower-case hex: the one gzip writes in its trailer.
function(crc32 file out)
  set(gz "${DEBUG}/crc32.gz")
  run(gzip -1 -n -c "${file}" OUTPUT_FILE "${gz}")
  file(SIZE "${gz}" size)
  math(EXPR offset "${size} - 8")
  file(READ "${gz}" le OFFSET ${offset} LIMIT 4 HEX)
  file(REMOVE "${gz}")
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" be "${le}")
  set(${out} "${be}" PARENT_SCOPE)
endfunction()

set(index "")
set(hashes "")
set(crcs "")
foreach(file name IN ZIP_LISTS files names)
  set(debug "${DEBUG}/${name}.debug")
  run("${OBJCOPY}" --only-keep-debug "${file}" "${debug}")
  # The link is made from inside DEBUG so that it holds the file's name alone.
  run("${OBJCOPY}" --strip-debug --strip-unneeded "--add-gnu-debuglink=${name}.debug"
      "${file}" "${STAGE}/${name}" WORKING_DIRECTORY "${DEBUG}")
  file(SHA256 "${STAGE}/${name}" hash)
  string(APPEND index "${name}\n")
  string(APPEND hashes "${hash}  ${name}\n")
  crc32("${STAGE}/${name}" crc)
  string(APPEND crcs "${crc}  ${name}\n")
endforeach()
file(WRITE "${STAGE}/libraries.txt" "${index}")
file(WRITE "${STAGE}/libraries.sha256" "${hashes}")
file(WRITE "${STAGE}/libraries.crc32" "${crcs}")
file(COPY_FILE "${LICENSE}" "${STAGE}/SDL3-LICENSE.txt")
file(COPY_FILE "${PROVENANCE}" "${STAGE}/provenance.txt")
