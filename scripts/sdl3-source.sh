# Sourced by the scripts that build the release jar: the SDL 3 source it
# bundles. A release of SDL's 3.4 series, provided beside the project (it
# cannot be fetched here), checked against its SHA-256; when it is not there,
# the build falls back to Debian's libsdl3 source package and says so. Set
# TIDEWELL_SDL3_SOURCE (and TIDEWELL_SDL3_SOURCE_SHA256) to bundle another.
sdl3_release=SDL3-3.4.14.tar.xz
sdl3_release_sha256=eff8801bf769f8a78f50720ab0892e1a7456111909e113939621f0aa5927da2c
if [ -z "${TIDEWELL_SDL3_SOURCE:-}" ]; then
    sdl3_provided=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/shared/deps/$sdl3_release
    if [ -f "$sdl3_provided" ]; then
        export TIDEWELL_SDL3_SOURCE=$sdl3_provided
        export TIDEWELL_SDL3_SOURCE_SHA256=$sdl3_release_sha256
    else
        echo "note: $sdl3_provided is not there; the jar bundles the SDL the build finds by default" >&2
    fi
fi
