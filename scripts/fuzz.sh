#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz and runs each for a bounded time, starting from the seeds in fuzz/corpus/<target>
# and from what earlier runs found (kept in build-fuzz/corpus/<target>).
#   FUZZ_SECONDS=30   how long each target runs (scripts/fuzz.sh is run by ./test.sh with 30)
#   FUZZ_TARGETS="fuzz_layout fuzz_text"   a subset
# A finding is written to build-fuzz/findings/<target>-crash-... and fails the script; replay
# it with build-fuzz/fuzz/<target> <file>.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-30}"
targets=(${FUZZ_TARGETS:-fuzz_layout fuzz_text fuzz_settings fuzz_version fuzz_fb2 fuzz_epub fuzz_check fuzz_picture})
build=build-fuzz

echo "fuzz: configuring $build (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)"
# Warnings are held to -Werror by the GCC builds; clang's own extra ones must not stop fuzzing.
mkdir -p "$build"
if ! CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFOLIMAR_ASAN=ON -DFOLIMAR_UBSAN=ON -DFOLIMAR_WERROR=OFF -DFOLIMAR_GUI=OFF -DFOLIMAR_TESTS=OFF \
    -DFOLIMAR_BENCH=OFF -DFOLIMAR_FUZZ=ON >"$build/build.log" 2>&1 ||
  ! cmake --build "$build" -j 2 --target "${targets[@]}" >>"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log"
  echo "0 passed, ${#targets[@]} failed"
  exit 1
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

passed=0
failed=0
mkdir -p "$build/findings"
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  log="$build/findings/$target.log"
  echo "fuzz: $target for ${seconds}s"
  # -timeout: a single input taking this long is a hang, which fails the run like a crash.
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
      "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    echo "fuzz: $target passed (${runs:-?} inputs)"
    passed=$((passed + 1))
  else
    echo "fuzz: $target FAILED; the log is $log"
    grep -E 'ERROR|fault|SUMMARY|Test unit written' "$log" | head -n 10
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
