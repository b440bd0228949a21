#!/usr/bin/env bash
# Installs what the build needs from Debian's archive (only what is missing),
# then configures and builds everything into build/ (or $TIDEWELL_BUILD_DIR).
# Where no SDL 3 is installed, the build step builds one from Debian's source
# package into the build tree, once. TIDEWELL_SDL3_SOURCE (a tarball or
# a source tree) and TIDEWELL_SDL3_SOURCE_SHA256 in the environment choose the
# SDL the jar bundles.
#
#   setup.sh [--all-targets] [PACKAGE...]
#
# --all-targets also builds the natives of every target in cmake/targets.txt
# into the jar, with the cross compilers and emulators their tests need (each
# target's cmake/targets/<target>/packages.txt).
# Other arguments name more packages to install, for a command that needs them.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TIDEWELL_BUILD_DIR:-$root/build}

all_targets=false
if [ "${1:-}" = --all-targets ]; then
    all_targets=true
    shift
fi

packages=(
    g++ cmake ninja-build pkg-config binutils
    default-jdk junit5 libgtest-dev
    # The viewer test draws in a real window on a private X server.
    xvfb fonts-dejavu-core
    # Real controllers are found and hot-plugged through udev; SDL 3 must be
    # built with it, so it comes before SDL.
    libudev-dev
    # For fetching and unpacking Debian's SDL 3 source package.
    dpkg-dev debian-archive-keyring
    "$@"
)
if $all_targets; then
    # What each target's build and lanes need, from its folder.
    for target in $(sed -n 's/^\([a-z][^[:space:]]*\).*/\1/p' "$root/cmake/targets.txt"); do
        packages+=($(sed 's/#.*//' "$root/cmake/targets/$target/packages.txt"))
    done
    packages+=(
        # GoogleTest's sources, built for each target.
        googletest
        # A game's Maven build against the artifact, offline.
        maven libmaven-compiler-plugin-java libmaven-resources-plugin-java
        libmaven-jar-plugin-java libmaven-install-plugin-java libsurefire-java
    )
fi

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

install_missing_packages() {
    if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
        echo "setup: not a Debian-like system; install the equivalents of: ${packages[*]}" >&2
        return
    fi
    local missing=()
    for package in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "setup: installing ${missing[*]}"
        as_root apt-get update -q
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
}

install_missing_packages
configure_options=()
$all_targets && configure_options+=(-DTIDEWELL_JAR_TARGETS=all)
# The SDL source to bundle, where the caller names one.
if [ -n "${TIDEWELL_SDL3_SOURCE:-}" ]; then
    configure_options+=("-DTIDEWELL_SDL3_SOURCE=$TIDEWELL_SDL3_SOURCE"
                        "-DTIDEWELL_SDL3_SOURCE_SHA256=${TIDEWELL_SDL3_SOURCE_SHA256:-}")
fi
cmake -S "$root" -B "$build" -G Ninja "${configure_options[@]}"
cmake --build "$build"
