#!/usr/bin/env bash
# The whole test suite again under the address and undefined-behaviour
# sanitizers (build-asan/, or $ASAN_BUILD_DIR): plain logic, windows, the
# plug-in loaded by the test hosts and the misuse matrix. Then the suites
# whose code runs on two threads (the PDF writer, the report engine, the
# workbook writer) under the thread sanitizer (build-tsan/, or
# $TSAN_BUILD_DIR).
# Arguments are passed to both ctest runs (for example -R pattern).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)

asan=${ASAN_BUILD_DIR:-$root/build-asan}
if [ ! -f "$asan/build.ninja" ]; then
  cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DEST30_SANITIZE=ON -DEST30_BUILD_BENCH=OFF ${CMAKE_EXTRA:-}
fi
cmake --build "$asan" -j"$jobs"
export XDG_CONFIG_HOME="$asan/test-config"
mkdir -p "$XDG_CONFIG_HOME"
# Leaks are not checked: Qt keeps process-lifetime allocations by design.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The package test only repackages this build; it runs in ./test.
ctest --test-dir "$asan" --output-on-failure -j"$jobs" --timeout 1800 -E '^package_install$' "$@"

tsan=${TSAN_BUILD_DIR:-$root/build-tsan}
tsan_targets=(reporting_pdf reporting_engine db_prefetch layout_pipeline export_xlsx)
if [ ! -f "$tsan/build.ninja" ]; then
  cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEST30_TSAN=ON -DEST30_BUILD_BENCH=OFF ${CMAKE_EXTRA:-}
fi
cmake --build "$tsan" -j"$jobs" --target "${tsan_targets[@]}"
export XDG_CONFIG_HOME="$tsan/test-config"
mkdir -p "$XDG_CONFIG_HOME"
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
pattern=$(printf '%s.|' "${tsan_targets[@]}")
ctest --test-dir "$tsan" --output-on-failure -j"$jobs" --timeout 1800 -R "^(${pattern%|})" "$@"
