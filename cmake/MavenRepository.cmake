# Run with cmake -P: lays out one artifact in a Maven repository, with the
# checksum files that Maven and Gradle look for.
#
#   -DREPOSITORY=dir -DGROUP=g -DARTIFACT=a -DVERSION=v -DPOM=file
#   -DJAR=file -DSOURCES=file -DJAVADOC=file

string(REPLACE "." "/" group_path "${GROUP}")
set(artifact_dir "${REPOSITORY}/${group_path}/${ARTIFACT}")
set(version_dir "${artifact_dir}/${VERSION}")
set(base "${version_dir}/${ARTIFACT}-${VERSION}")
file(MAKE_DIRECTORY "${version_dir}")

function(write_checksums file)
  foreach(algorithm MD5 SHA1 SHA256 SHA512)
    file(${algorithm} "${file}" sum)
    string(TOLOWER "${algorithm}" extension)
    file(WRITE "${file}.${extension}" "${sum}")
  endforeach()
endfunction()

function(publish source target)
  file(COPY_FILE "${source}" "${target}" ONLY_IF_DIFFERENT)
  write_checksums("${target}")
endfunction()

publish("${POM}" "${base}.pom")
publish("${JAR}" "${base}.jar")
publish("${SOURCES}" "${base}-sources.jar")
publish("${JAVADOC}" "${base}-javadoc.jar")

string(TIMESTAMP updated "%Y%m%d%H%M%S" UTC)
file(WRITE "${artifact_dir}/maven-metadata.xml"
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<metadata>
  <groupId>${GROUP}</groupId>
  <artifactId>${ARTIFACT}</artifactId>
  <versioning>
    <latest>${VERSION}</latest>
    <release>${VERSION}</release>
    <versions>
      <version>${VERSION}</version>
    </versions>
    <lastUpdated>${updated}</lastUpdated>
  </versioning>
</metadata>
")
write_checksums("${artifact_dir}/maven-metadata.xml")
