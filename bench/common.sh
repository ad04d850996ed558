# Sourced by the whole-process timing scripts, from the project's root.
#   bench_build GUI TARGET...: builds the targets in a Release build of their own (with the
#     window when GUI is ON) and sets $build to its folder;
#   $work: a scratch folder, removed when the script ends;
#   median, fastest: of the numbers on standard input, one a line;
#   now, since START: wall-clock seconds, for timing a whole process;
#   quiet_disk: writes out what earlier runs left in the page cache.
#   time_sides BOOK OUT, side NAME fastest|median: sides converted in turn, and their figures.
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

# Converts BOOK into a fresh OUT once a round (runs rounds) for every side named in the array
# sides, with that side's options from the associative array args, the sides taking turns so that
# the machine's slow spells fall on each alike; every run's seconds are added to times[side],
# which the caller declares (declare -A times). side NAME fastest|median gives a side's figure.
time_sides() {
  local book=$1 out=$2 run name start
  for ((run = 0; run < runs; run++)); do
    for name in "${sides[@]}"; do
      rm -rf "$out"
      mkdir "$out"
      quiet_disk
      start=$(now)
      # shellcheck disable=SC2086
      "$convert" --quiet ${args[$name]} "$book" "$out"
      times[$name]+="$(since "$start") "
    done
  done
}
side() { printf '%s\n' ${times[$1]} | "$2"; }
