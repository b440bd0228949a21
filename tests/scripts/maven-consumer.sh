#!/usr/bin/env bash
# Builds a game's Maven project that depends on tidewell-gamepad by its
# coordinates, with no network: central is mirrored to Debian's Maven
# repository (/usr/share/maven-repo, which has the plugins), and the build's
# own repository is added as a file: repository. Its test, on the test kit,
# runs under surefire. Then runs what it built.
set -euo pipefail
usage="usage: maven-consumer.sh PROJECT DEMO_SOURCES REPOSITORY VERSION WORK"
project=${1:?$usage}
demo_sources=${2:?$usage}
repository=${3:?$usage}
version=${4:?$usage}
work=${5:?$usage}

if ! command -v mvn >/dev/null; then
    echo "maven-consumer: mvn is missing (Debian package maven)"
    exit 1
fi
rm -rf "$work"
mkdir -p "$work"
cat > "$work/settings.xml" <<SETTINGS
<settings>
  <localRepository>$work/local-repository</localRepository>
  <mirrors>
    <mirror>
      <id>debian</id>
      <mirrorOf>central</mirrorOf>
      <url>file:///usr/share/maven-repo</url>
    </mirror>
  </mirrors>
  <profiles>
    <profile>
      <id>tidewell</id>
      <repositories>
        <repository>
          <id>tidewell-build</id>
          <url>file://$repository</url>
        </repository>
      </repositories>
    </profile>
  </profiles>
  <activeProfiles>
    <activeProfile>tidewell</activeProfile>
  </activeProfiles>
</settings>
SETTINGS

mvn --batch-mode --quiet --settings "$work/settings.xml" --file "$project/pom.xml" \
    "-Dtidewell.version=$version" "-Ddemo.sources=$demo_sources" "-Dconsumer.build=$work/target" \
    package
# The game's test on the test kit ran, in its test scope.
if ! grep -q "Tests run: 1, Failures: 0, Errors: 0, Skipped: 0" "$work"/target/surefire-reports/*TapTest.txt; then
    echo "maven-consumer: the test kit's test did not run"
    exit 1
fi
jar=$work/local-repository/net/quillmarsh/tidewell/tidewell-gamepad/$version/tidewell-gamepad-$version.jar
exec java --enable-native-access=ALL-UNNAMED -cp "$work/target/pretend-road-1.jar:$jar" \
    net.quillmarsh.tidewell.demo.PretendRoad
