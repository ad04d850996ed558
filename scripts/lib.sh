# Shared by the whole-program scripts (sourced, not run): an optimised build without sanitizers,
# pass/fail counting with the closing "N passed, N failed" line, and the page file size.

# build_targets BUILD_DIR TARGET...: configures and builds an optimised tree, or prints the end of
# its log and a failed count and exits.
build_targets() {
  local build=$1
  shift
  mkdir -p "$build"
  if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLIMAR_WERROR=OFF \
      -DFOLIMAR_BENCH=OFF >"$build/build.log" 2>&1 ||
    ! cmake --build "$build" -j 2 --target "$@" >>"$build/build.log" 2>&1; then
    tail -n 40 "$build/build.log"
    echo "0 passed, 1 failed"
    exit 1
  fi
}

passed=0
failed=0
skipped=0
pass() {
  echo "  ok: $*"
  passed=$((passed + 1))
}
fail() {
  echo "  FAILED: $*"
  failed=$((failed + 1))
}
skip() {
  echo "  skipped: $*"
  skipped=$((skipped + 1))
}

# finish NAME: the closing line; the exit status says whether anything failed.
finish() {
  [ "$skipped" -gt 0 ] && echo "$1: $skipped skipped"
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# bmp_page_size WIDTH HEIGHT: the bytes of a one-bit BMP page: 62 bytes of headers and palette,
# then rows padded to whole 32-bit words.
bmp_page_size() {
  echo $((62 + ($1 + 31) / 32 * 4 * $2))
}
