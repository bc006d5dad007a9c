#!/usr/bin/env bash
# Runs the Java host test: a JVM makes a GL context current, as a phone's GL thread has one, loads
# libdovrakel.so, plays the host, checks the save documents and what the main menu drew, presses
# the coin shop's offer-wall button, and quits through the quit dialog, which must end the JVM with
# status 0 after the analytics end. Then a second JVM is halted in the background right after
# rewards, and a third one starts in its folder and must find them.
# It loads the phone-style library build_phone_library.sh makes in BUILD_DIR (no sanitizers, no
# SDL), then builds the Java classes.
#
# Usage: run_java_host.sh SOURCE_DIR BUILD_DIR [CMAKE_GENERATOR [C_COMPILER CXX_COMPILER]]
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

find_tool() {
    if [ -n "${JAVA_HOME:-}" ] && [ -x "$JAVA_HOME/bin/$1" ]; then
        echo "$JAVA_HOME/bin/$1"
    elif command -v "$1" >/dev/null; then
        command -v "$1"
    else
        echo "java host: no $1 in JAVA_HOME ('${JAVA_HOME:-}') or PATH" >&2
        exit 1
    fi
}
javac=$(find_tool javac)
java=$(find_tool java)

bash "$(dirname "$0")/build_phone_library.sh" "$src" "$build" "$generator" "$cc" "$cxx"

classes="$build/java-classes"
rm -rf "$classes"
mkdir -p "$classes"
"$javac" -Xlint:all -Werror -d "$classes" "$src"/tests/jni/com/varnesk/dovrakel/*.java

# The phone library asks a settings host that never resolves (build_phone_library.sh), through an
# HTTP proxy on the loopback address: the test serves the remote setting there. A port nothing
# listens on, so parallel runs do not meet; a new one for each JVM.
free_port() {
    for _ in $(seq 100); do
        local port=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    echo "java host: FAILED: no free loopback port for the remote setting" >&2
    return 1
}

# Runs one JVM of the test (its arguments after the settings port), its output kept in the log
# named first. -Xcheck:jni has the VM check the library's JNI calls: it aborts on the grave faults
# and only warns on the others (a call made with an exception pending), so the warnings fail the
# test too.
run_jvm() {
    local log=$1
    shift
    local settings_port
    settings_port=$(free_port) || return 1
    local jvm_status=0
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy http_proxy="http://127.0.0.1:$settings_port" no_proxy= \
        "$java" -Xcheck:jni -cp "$classes" com.varnesk.dovrakel.JavaHostTest \
        "$build/lib/libdovrakel.so" "$build/lib/libjava_host_gl.so" "$build/package" "$settings_port" "$@" \
        >"$log" 2>&1 || jvm_status=$?
    cat "$log"
    if [ "$jvm_status" -eq 0 ] && grep -q "WARNING in native method" "$log"; then
        echo "java host: FAILED: the VM reported a misused JNI call" >&2
        jvm_status=1
    fi
    return "$jvm_status"
}

log="$build/java-host.log"
status=0
run_jvm "$log" || status=$?
# The quit dialog ends the analytics session, and only then may the process end.
if [ "$status" -eq 0 ]; then
    ended=$(grep -nx "\[analytics\] end" "$log" | head -1 | cut -d: -f1)
    exited=$(grep -nx "java host: the quit dialog's OK ended the process" "$log" | head -1 | cut -d: -f1)
    if [ -z "$ended" ] || [ -z "$exited" ] || [ "$ended" -gt "$exited" ]; then
        echo "java host: FAILED: the process did not end after the quit dialog's analytics end" >&2
        status=1
    fi
fi

# A phone killed in the background: rewards sent while paused, the JVM halted, the game started
# again in the same folder.
if [ "$status" -eq 0 ]; then
    folder=$(mktemp -d "${TMPDIR:-/tmp}/dovrakel-halted.XXXXXX")
    run_jvm "$build/java-host-halt.log" pause-and-halt "$folder" || status=$?
    if [ "$status" -eq 0 ] && ! grep -qx "java host: halting in the background" "$build/java-host-halt.log"; then
        echo "java host: FAILED: the JVM did not halt in the background" >&2
        status=1
    fi
    if [ "$status" -eq 0 ]; then
        run_jvm "$build/java-host-restart.log" restart "$folder" || status=$?
    fi
    if [ "$status" -eq 0 ]; then
        rm -rf "$folder"
    else
        echo "java host: documents kept in $folder" >&2
    fi
fi
exit "$status"
