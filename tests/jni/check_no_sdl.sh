#!/usr/bin/env bash
# Checks that the phone library needs no SDL: no SDL library among its NEEDED entries or what the
# loader resolves for it, and no SDL, SDL_mixer, SDL_image or SDL_ttf function among the symbols
# it leaves undefined. It must need OpenGL ES, which it draws with, or the check read nothing.
#
# Usage: check_no_sdl.sh LIBRARY
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 LIBRARY" >&2
    exit 2
fi
lib=$1
[ -f "$lib" ] || { echo "no SDL: FAILED: no library at $lib" >&2; exit 1; }

needed=$(readelf -d "$lib" | grep '(NEEDED)')
resolved=$(ldd "$lib")
undefined=$(nm -D --undefined-only "$lib")
status=0
if ! grep -q 'libGLESv2' <<<"$needed"; then
    echo "no SDL: FAILED: $lib does not need libGLESv2; its NEEDED entries:" >&2
    echo "$needed" >&2
    status=1
fi
if grep -i 'sdl' <<<"$needed"; then
    echo "no SDL: FAILED: $lib names SDL among its NEEDED entries (above)" >&2
    status=1
fi
if grep -i 'sdl' <<<"$resolved"; then
    echo "no SDL: FAILED: the loader brings SDL in for $lib (above)" >&2
    status=1
fi
if grep -E '\b(SDL_|Mix_|IMG_|TTF_)' <<<"$undefined"; then
    echo "no SDL: FAILED: $lib leaves SDL functions undefined (above)" >&2
    status=1
fi
[ "$status" -eq 0 ] && echo "no SDL: $lib needs $(grep -c NEEDED <<<"$needed") libraries, none of them SDL"
exit "$status"
