#!/usr/bin/env bash
# Runs one libFuzzer target of tests/fuzz for a while from its checked-in seeds. The targets need
# clang's libFuzzer, so this configures and builds a clang tree of its own in BUILD_DIR (shared by
# the targets, built once at a time). New corpus entries and crash inputs stay in BUILD_DIR.
# Exits 77 (skipped) when there is no clang, non-zero when the target crashes.
#
# Usage: run_fuzz.sh SOURCE_DIR BUILD_DIR TARGET [SECONDS]
set -euo pipefail

if [ $# -lt 3 ]; then
    echo "usage: $0 SOURCE_DIR BUILD_DIR TARGET [SECONDS]" >&2
    exit 2
fi
src=$1
build=$2
target=$3
seconds=${4:-30}

# Run from a make-driven ctest, the outer make's job server settings would leak into the nested build.
unset MAKEFLAGS MFLAGS MAKELEVEL

if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
    echo "fuzz: no clang on PATH; $target skipped"
    exit 77
fi

mkdir -p "$build"
(
    flock 9
    # Quiet unless it fails: the build's output would bury the fuzzer's.
    cmake -S "$src" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOVRAKEL_SANITIZE=ON -DDOVRAKEL_FUZZ=ON -DDOVRAKEL_TESTS=OFF \
        -DDOVRAKEL_BENCH=OFF >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
    cmake --build "$build" --target fuzz_codec fuzz_save_start -j 6 >"$build/build.log" 2>&1 ||
        { cat "$build/build.log"; exit 1; }
) 9>"$build/.build-lock"

# libFuzzer adds what it finds to the first corpus folder: a copy, never the seeds themselves.
corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
cp "$src/tests/fuzz/seeds/$target/"* "$corpus/"

# The save target writes its documents on every input: tmpfs keeps the syncs cheap.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

log="$build/$target.log"
status=0
cd "$build"
dict=()
[ -f "$src/tests/fuzz/$target.dict" ] && dict=(-dict="$src/tests/fuzz/$target.dict")
ASAN_OPTIONS=detect_leaks=1 "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 "${dict[@]}" \
    -close_fd_mask=3 -error_exitcode=1 -timeout_exitcode=1 -artifact_prefix="$artifacts/" -print_final_stats=1 \
    "$corpus" >"$log" 2>&1 || status=$?
# 77 means skipped to ctest, never a crash.
[ "$status" -eq 77 ] && status=1
grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done )" "$log" || true
if [ "$status" -ne 0 ]; then
    cat "$log"
    echo "fuzz: $target FAILED (exit $status); inputs kept in $artifacts" >&2
fi
exit "$status"
