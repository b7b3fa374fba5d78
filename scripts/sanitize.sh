#!/usr/bin/env bash
# Builds the plain-logic test programs with address and undefined-behaviour
# sanitizers into build-asan/ (or $ASAN_BUILD_DIR) and runs them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ASAN_BUILD_DIR:-$root/build-asan}
"$root/scripts/install-deps.sh"
targets=(db_unit_tests data_unit_tests lookup_text_tests statements_tests report_assembly_tests
         dialect_semantics_test dialect_outer_join_test dialect_report_test dialect_lookup_test
         dialect_session_test dialect_translation_test controls_number_text controls_numedit_keys
         reporting_text export_xlsx)
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DEST30_SANITIZE=ON
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$build/test-config"
mkdir -p "$XDG_CONFIG_HOME"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
pattern=$(printf '%s.|' "${targets[@]}")
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -R "^(${pattern%|})"
