# Sourced by the whole-process timing scripts, from the project's root.
#   bench_build GUI TARGET...: builds the targets in a Release build of their own (with the
#     window when GUI is ON) and sets $build to its folder;
#   $work: a scratch folder, removed when the script ends;
#   median, fastest: of the numbers on standard input, one a line;
#   now, since START: wall-clock seconds, for timing a whole process;
#   quiet_disk: writes out what earlier runs left in the page cache.
#   time_sides BOOK OUT, side NAME fastest|median: sides converted in turn, and their figures;
#   compare_sides NAME BASE LIMIT: one side's time as a ratio of another's, failing over LIMIT.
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
# which the caller declares (declare -A times). A side named floor runs floor_files instead,
# creating $pages files of $page_size bytes, as many as the caller's page run writes.
# side NAME fastest|median gives a side's figure.
time_sides() {
  local book=$1 out=$2 run name start
  for ((run = 0; run < runs; run++)); do
    for name in "${sides[@]}"; do
      rm -rf "$out"
      mkdir "$out"
      quiet_disk
      start=$(now)
      if [ "$name" = floor ]; then
        "$build/bench/floor_files" "$out" "$pages" "$page_size"
      else
        # shellcheck disable=SC2086
        "$convert" --quiet ${args[$name]} "$book" "$out"
      fi
      times[$name]+="$(since "$start") "
    done
  done
}
side() { printf '%s\n' ${times[$1]} | "$2"; }

# Prints NAME's time beside BASE's with their ratio, fastest and median; returns 1 when the
# fastest ratio is over LIMIT (- for none).
compare_sides() {
  local name=$1 base=$2 limit=$3 ratio ratio_median
  ratio=$(awk -v a="$(side "$name" fastest)" -v b="$(side "$base" fastest)" 'BEGIN { printf "%.2f", a / b }')
  ratio_median=$(awk -v a="$(side "$name" median)" -v b="$(side "$base" median)" 'BEGIN { printf "%.2f", a / b }')
  printf '%-6s %7.3f s fastest, %7.3f s median; %-6s %7.3f s fastest; ratio %s fastest, %s median (limit %s)\n' \
    "$name" "$(side "$name" fastest)" "$(side "$name" median)" "$base" "$(side "$base" fastest)" \
    "$ratio" "$ratio_median" "$limit"
  if [ "$limit" != - ] && awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }'; then
    echo "FAIL: $name takes more than $limit times $base" >&2
    return 1
  fi
}
