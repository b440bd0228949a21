#!/usr/bin/env bash
# Fetches packages from Debian's archive through a private apt configuration,
# so apt checks the archive's signature and every file's hash while the
# machine's own apt and dpkg setup stay untouched.
#
#   fetch-debian.sh source DEST SUITE PACKAGE=VERSION
#       downloads a source package and unpacks it into DEST/src
#   fetch-debian.sh root DEST SUITE ARCH PACKAGE[=VERSION]...
#       downloads binary packages of one architecture (with the suite's
#       updates) and unpacks them into DEST/root, with
#       every absolute symbolic link made relative so that the tree works
#       wherever it lies
#
# The archive is the one this machine's apt sources already name.
set -euo pipefail

keyring=/usr/share/keyrings/debian-archive-keyring.gpg

usage() {
    sed -n 's/^#   //p' "$0" >&2
    exit 2
}

# The first Debian archive mirror named in the machine's apt sources, in
# either the one-line or the deb822 format.
debian_mirror() {
    local files=()
    [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
    for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && files+=("$f")
    done
    [ ${#files[@]} -gt 0 ] || return 0
    awk '
        /^[[:space:]]*#/ { next }
        /^deb(-src)?[[:space:]]/ {
            for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; break }
            next
        }
        /^URIs:/ { for (i = 2; i <= NF; i++) print $i }
    ' "${files[@]}" | grep -E '/debian/?$' | head -n 1
}

# Writes DEST/apt/sources.list.d/private.sources, sets apt_options and reads
# the archive's package lists.
configure_apt() {
    local dest=$1 types=$2 suites=$3 arch=$4
    local mirror
    mirror=$(debian_mirror)
    if [ -z "$mirror" ]; then
        echo "fetch-debian: no Debian archive mirror found in /etc/apt/sources.list*" >&2
        exit 1
    fi
    apt_dir="$dest/apt"
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    {
        printf 'Types: %s\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
            "$types" "$mirror" "$suites" "$keyring"
        [ -n "$arch" ] && printf 'Architectures: %s\n' "$arch"
    } > "$apt_dir/sources.list.d/private.sources"

    apt_options=(
        -o Dir::Etc::SourceList=/dev/null
        -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
        -o "Dir::State::Lists=$apt_dir/lists"
        -o "Dir::Cache=$apt_dir/cache"
        -o Dir::State::status=/dev/null
        -o Debug::NoLocking=1
        -o APT::Sandbox::User=root
    )
    [ -n "$arch" ] && apt_options+=(-o "APT::Architecture=$arch" -o "APT::Architectures::=$arch")
    apt-get "${apt_options[@]}" -q update
}

fetch_source() {
    local dest=$1 suite=$2 package=$3
    configure_apt "$dest" deb-src "$suite" ""
    rm -rf "$dest/src"
    (cd "$dest" && apt-get "${apt_options[@]}" -q source --download-only "$package")
    local dsc
    dsc=$(ls "$dest/${package%%=*}"_*.dsc | head -n 1)
    dpkg-source -x "$dsc" "$dest/src"
}

# Absolute links inside the tree point at the host's files; point them at the
# tree's own instead.
relativize_links() {
    local root=$1 link target
    while IFS= read -r -d '' link; do
        target=$(readlink "$link")
        ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root$target")" "$link"
    done < <(find "$root" -type l -lname '/*' -print0)
}

fetch_root() {
    local dest=$1 suite=$2 arch=$3
    shift 3
    configure_apt "$dest" deb "$suite $suite-updates" "$arch"
    local debs="$dest/debs"
    rm -rf "$debs" "$dest/root"
    mkdir -p "$debs" "$dest/root"
    # PACKAGE or PACKAGE=VERSION, of the one architecture.
    local wanted=() package
    for package in "$@"; do
        case $package in
            *=*) wanted+=("${package%%=*}:$arch=${package#*=}") ;;
            *) wanted+=("$package:$arch") ;;
        esac
    done
    (cd "$debs" && apt-get "${apt_options[@]}" -q download "${wanted[@]}")
    for deb in "$debs"/*.deb; do
        dpkg-deb -x "$deb" "$dest/root"
    done
    relativize_links "$dest/root"
}

case "${1:-}" in
    source) [ $# -eq 4 ] || usage; fetch_source "$2" "$3" "$4" ;;
    root) [ $# -ge 5 ] || usage; fetch_root "${@:2}" ;;
    *) usage ;;
esac
