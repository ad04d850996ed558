# Sourced by the whole-process timing scripts, from the project's root.
#   bench_build GUI TARGET...: builds the targets in a Release build of their own (with the
#     window when GUI is ON) and sets $build to its folder;
#   $work: a scratch folder, removed when the script ends;
#   median, fastest: of the numbers on standard input, one a line;
#   now, since START: wall-clock seconds, for timing a whole process;
#   quiet_disk: writes out what earlier runs left in the page cache.
# The machine may be shared, and other work only ever adds time, so the scripts compare the
# fastest run of each side and show the medians beside them.

bench_build() {
  local gui=$1
  shift
  build=build-bench
  [ "$gui" = ON ] && build=build-bench-window
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLIMAR_GUI="$gui" -DFOLIMAR_TESTS=OFF \
    -DFOLIMAR_BENCH=ON >/dev/null
  cmake --build "$build" --target "$@" >/dev/null
}

work=$(mktemp -d "${TMPDIR:-/tmp}/folimar-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Writes out what earlier runs left in the page cache, so that no run pays for another's files.
quiet_disk() { sync; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
fastest() { sort -n | head -1; }
now() { echo "${EPOCHREALTIME/,/.}"; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.6f", b - a }'; }
