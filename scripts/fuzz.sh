#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ (or
# $FUZZ_BUILD_DIR) and runs each for the given seconds (default 60), starting
# from the seeds in fuzz/seeds/TARGET. New inputs go to build-fuzz/corpus/,
# crashes to build-fuzz/crashes/; the run fails on the first crash. Prints
# the executions of each target.
#   scripts/fuzz.sh [seconds-per-target] [target...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_translator fuzz_embedded fuzz_blocks fuzz_lookup_text fuzz_numedit_keys)

# clang and libFuzzer's runtime (libclang_rt.fuzzer) are needed here only.
"$root/scripts/install-deps.sh" clang libclang-rt-14-dev

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEST30_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" ${CMAKE_EXTRA:-} >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

# A smaller quarantine keeps long runs under the memory limit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  crashes="$build/crashes"
  mkdir -p "$corpus" "$crashes"
  log="$build/$t.log"
  echo "== $t: ${seconds}s"
  if "$build/fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
       -artifact_prefix="$crashes/$t-" "$corpus" "$root/fuzz/seeds/$t" >"$log" 2>&1; then
    echo "   $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') executions, no crash"
  else
    status=1
    echo "   FAILED: see $log; the input is in $crashes/"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$log" | head -n 10 | sed 's/^/   /'
  fi
done
exit $status
