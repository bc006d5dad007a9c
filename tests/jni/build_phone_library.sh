#!/usr/bin/env bash
# Builds the phone-style library the Java host test loads, with the package and the test's GL
# helper library: a Debug tree of its own in BUILD_DIR, with DOVRAKEL_PHONE_BUILD (no SDL in
# libdovrakel.so) and without sanitizers, since a JVM cannot load a sanitized library (it lacks
# their runtime). Quiet unless it fails.
#
# Usage: build_phone_library.sh SOURCE_DIR BUILD_DIR [CMAKE_GENERATOR [C_COMPILER CXX_COMPILER]]
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 SOURCE_DIR BUILD_DIR [CMAKE_GENERATOR [C_COMPILER CXX_COMPILER]]" >&2
    exit 2
fi
src=$1
build=$2
generator=${3:-}
cc=${4:-}
cxx=${5:-}

# Run from a make-driven ctest, the outer make's job server settings would leak into the nested build.
unset MAKEFLAGS MFLAGS MAKELEVEL

# The remote setting comes from a host name that never resolves (.test is reserved), over plain
# http, so the Java host test can answer it through a proxy of its own (run_java_host.sh).
configure=(-S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DDOVRAKEL_SANITIZE=OFF -DDOVRAKEL_TESTS=OFF
    -DDOVRAKEL_BENCH=OFF -DDOVRAKEL_PHONE_BUILD=ON
    -DDOVRAKEL_SETTINGS_URL=http://settings.dovrakel.test/gamesetting/dovrakel/config.txt)
# A generator is fixed when a build folder is first made.
[ -n "$generator" ] && [ ! -f "$build/CMakeCache.txt" ] && configure+=(-G "$generator")
[ -n "$cc" ] && configure+=(-DCMAKE_C_COMPILER="$cc")
[ -n "$cxx" ] && configure+=(-DCMAKE_CXX_COMPILER="$cxx")

echo "phone library: building it without sanitizers in $build"
mkdir -p "$build"
# The build's output would bury the test's.
cmake "${configure[@]}" >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target dovrakel java_host_gl placeholder_package \
    -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }
