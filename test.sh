#!/usr/bin/env bash
# Sets everything up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# every test with CTest.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh

bash scripts/check-folders.sh
clang-format --dry-run --Werror $(git ls-files '*.cpp' '*.h' 2>/dev/null || find core window cli tools tests bench fuzz -name '*.cpp' -o -name '*.h')
echo "test: every source is formatted"

build=build-test
echo "test: configuring $build (AddressSanitizer, UndefinedBehaviorSanitizer, warnings as errors)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFOLIMAR_ASAN=ON -DFOLIMAR_UBSAN=ON -DFOLIMAR_WERROR=ON -DFOLIMAR_BENCH=OFF >/dev/null
echo "test: building"
cmake --build "$build"

echo "test: running the tests"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(nproc)"

echo "test: whole-program faults, large inputs, a short run of every fuzz target, the Debian package"
status=0
for script in faults large-inputs fuzz package; do bash "scripts/$script.sh" || status=1; done
exit $status
