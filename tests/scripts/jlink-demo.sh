#!/usr/bin/env bash
# Links a runtime image of the demo module with the library's module on one
# JDK, with the jlink command of docs/loading-and-shipping.md, then runs the
# pretend controller's road in it, with no option of its own: the image's
# launcher enables native access. A JDK that ships jmods links from them; a
# JDK without (JDK 24 and later may) links from its own run-time image.
set -euo pipefail
usage="usage: jlink-demo.sh JDK LIBRARY_JAR DEMO_CLASSES IMAGE"
jdk=${1:?$usage}
library_jar=${2:?$usage}
demo_classes=${3:?$usage}
image=${4:?$usage}

module_path=$library_jar:$demo_classes
[ -d "$jdk/jmods" ] && module_path=$jdk/jmods:$module_path
rm -rf "$image"
# That page's command. The space after = keeps JDK 17's jlink from reading
# the value as an option of its own.
"$jdk/bin/jlink" --module-path "$module_path" --add-modules net.quillmarsh.tidewell.demo --output "$image" \
      --add-options=" --enable-native-access=net.quillmarsh.tidewell.gamepad"
echo "modules in the image: $("$image/bin/java" --list-modules | tr '\n' ' ')"
exec "$image/bin/java" -m net.quillmarsh.tidewell.demo/net.quillmarsh.tidewell.demo.PretendRoad
