#!/usr/bin/env bash
# Downloads and unpacks Debian's libsdl3 source package into DEST/src.
#
# Debian 12 ships no SDL 3, but the source package of the next release is on
# the same archive. apt fetches it through a private configuration under DEST
# (a deb-src entry for trixie on the mirror this machine already uses), so it
# checks the archive's signature and the files' hashes, and the machine's own
# apt setup stays untouched.
set -euo pipefail

dest=${1:?usage: fetch-sdl3-source.sh DEST}
version=${SDL3_DEBIAN_VERSION:-3.2.10+ds-1}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# The first Debian archive mirror named in the machine's apt sources, in
# either the one-line or the deb822 format.
debian_mirror() {
    local files=()
    [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
    for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && files+=("$f")
    done
    [ ${#files[@]} -gt 0 ] || return 1
    awk '
        /^[[:space:]]*#/ { next }
        /^deb(-src)?[[:space:]]/ {
            for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; break }
            next
        }
        /^URIs:/ { for (i = 2; i <= NF; i++) print $i }
    ' "${files[@]}" | grep -E '/debian/?$' | head -n 1
}

mirror=$(debian_mirror) || true
if [ -z "$mirror" ]; then
    echo "fetch-sdl3-source: no Debian archive mirror found in /etc/apt/sources.list*" >&2
    exit 1
fi

apt_dir="$dest/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
cat > "$apt_dir/sources.list.d/trixie-src.sources" <<SOURCES
Types: deb-src
URIs: $mirror
Suites: trixie
Components: main
Signed-By: $keyring
SOURCES

apt_options=(
    -o Dir::Etc::SourceList=/dev/null
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o Debug::NoLocking=1
)

apt-get "${apt_options[@]}" -q update
rm -rf "$dest/src"
(cd "$dest" && apt-get "${apt_options[@]}" -q source --download-only "libsdl3=$version")
dsc=$(ls "$dest"/libsdl3_*.dsc | head -n 1)
dpkg-source -x "$dsc" "$dest/src"
