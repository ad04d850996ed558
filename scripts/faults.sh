#!/usr/bin/env bash
# Faults of the whole program, made on purpose:
#   - the output folder removed, made read-only or full in the middle of a run: the run ends
#     with the page file message, the pages before it are whole, no partial page is left;
#   - a settings save killed (kill -9) at random points, a few hundred times: the settings
#     file is always the old one or the new one, never damaged;
#   - a text file that is gone or unreadable by the time it is loaded: the message, and no
#     page written;
#   - a one-file book (raw, c, cbz) into a full file system, and a stop (Ctrl-C) during its run:
#     the message names the book, the earlier book of that name stays whole, no file is left.
# The runs go through folimar-convert; the window's own return to idle after such a run is
# covered by its tests (tests/window). Uses the optimised build in build-hard (RelWithDebInfo).
#   FAULT_KILLS=300   how many saves to kill
#   FAULT_NO_MOUNT=1  fill the disk through /dev/full even where a tmpfs could be mounted
set -uo pipefail
# The checks read folimar-convert's messages in English, whatever the machine's locale.
export LANGUAGE=en
cd "$(dirname "$0")/.."
root=$PWD
build=build-hard
kills="${FAULT_KILLS:-300}"

source scripts/lib.sh

echo "faults: building folimar-convert and settings_saver in $build"
build_targets "$build" folimar-convert settings_saver
convert=$root/$build/cli/folimar-convert
saver=$root/$build/tests/faults/settings_saver

work=$(mktemp -d /tmp/folimar-faults.XXXXXX)
mounted=()
cleanup() {
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null; done
  chmod -R u+rwx "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

page_size=$(bmp_page_size 100 125)  # the default page
# A text of some 20000 default pages: long enough to break into.
perl -e 'srand(3); my @w = qw(alpha beta gamma delta epsilon zeta eta theta iota kappa);
  for (1 .. 60000) { print join(" ", map { $w[int(rand(@w))] } 1 .. 9), "\n" }' >"$work/text.txt"
chmod 644 "$work/text.txt"

# pages_whole DIR: prints how many page files DIR holds and fails unless they are Txt00000.bmp
# on without a gap, all of full size, nothing else.
pages_whole() {
  local dir=$1 count wrong
  count=$(find "$dir" -type f | wc -l)
  wrong=$(find "$dir" -type f ! -size "${page_size}c" | wc -l)
  echo "$count"
  [ "$wrong" -eq 0 ] && { [ "$count" -eq 0 ] || [ -f "$(printf '%s/Txt%05d.bmp' "$dir" $((count - 1)))" ]; } &&
    [ "$(find "$dir" -mindepth 1 | wc -l)" -eq "$count" ]
}

# wait_pages DIR N PID: waits until DIR holds N files or the process has ended.
wait_pages() {
  local i
  for ((i = 0; i < 3000; i++)); do
    [ "$(find "$1" -maxdepth 1 -type f 2>/dev/null | wc -l)" -ge "$2" ] && return 0
    kill -0 "$3" 2>/dev/null || return 1
    sleep 0.01
  done
  return 1
}

# expect_stop NAME STATUS LOG PATTERN DIR: the run failed with the message, pages before whole.
expect_stop() {
  local name=$1 status=$2 log=$3 pattern=$4 dir=$5 count
  if [ "$status" -ne 1 ] || ! grep -q -- "$pattern" "$log"; then
    fail "$name: exit $status, $(head -c 300 "$log")"
    return
  fi
  if count=$(pages_whole "$dir"); then
    pass "$name: \"$(grep -o -- "$pattern.*" "$log" | head -n 1)\", $count whole pages before it, no partial page"
  else
    fail "$name: the pages left are not whole: $(find "$dir" -type f ! -size "${page_size}c" | head -n 3)"
  fi
}

echo "faults: the output folder removed during a run"
mkdir "$work/out-moved"
"$convert" -q "$work/text.txt" "$work/out-moved" >"$work/moved.log" 2>&1 &
pid=$!
if wait_pages "$work/out-moved" 50 $pid; then
  mv "$work/out-moved" "$work/out-moved.gone"
  wait $pid
  expect_stop "folder moved away" $? "$work/moved.log" "Cannot create file $work/out-moved/Txt" "$work/out-moved.gone"
else
  wait $pid
  fail "folder moved away: the run ended before 50 pages"
fi
mkdir "$work/out-removed"
"$convert" -q "$work/text.txt" "$work/out-removed" >"$work/removed.log" 2>&1 &
pid=$!
wait_pages "$work/out-removed" 50 $pid
# The converter adds pages faster than rm can empty the folder, so a plain rm -rf races it
# and may lose. Take the folder's name away at once, then delete what was under it.
mv "$work/out-removed" "$work/out-removed.deleting" && rm -rf "$work/out-removed.deleting"
wait $pid
status=$?
if [ "$status" -eq 1 ] && grep -q "Cannot create file $work/out-removed/Txt" "$work/removed.log" &&
  [ ! -e "$work/out-removed" ]; then
  pass "folder removed: \"$(head -n 1 "$work/removed.log")\""
else
  fail "folder removed: exit $status, $(head -c 300 "$work/removed.log")"
fi

echo "faults: the output folder made read-only during a run"
# Permissions do not bind root, so the run goes as nobody when we are root.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env HOME="$work"
      XDG_CACHE_HOME="$work/cache")
    # The build must be reachable for nobody too (it may sit below a private home folder).
    "${as_user[@]}" test -x "$convert" || as_user=()
  fi
fi
if [ "$(id -u)" -eq 0 ] && [ ${#as_user[@]} -eq 0 ]; then
  skip "read-only folder: running as root, and the user nobody cannot run the build"
else
  mkdir "$work/out-readonly" "$work/cache"
  chmod 777 "$work/out-readonly" "$work/cache"
  "${as_user[@]}" "$convert" -q "$work/text.txt" "$work/out-readonly" >"$work/readonly.log" 2>&1 &
  pid=$!
  wait_pages "$work/out-readonly" 50 $pid
  chmod 555 "$work/out-readonly"
  wait $pid
  expect_stop "read-only folder" $? "$work/readonly.log" "Cannot create file $work/out-readonly/Txt" \
    "$work/out-readonly"
fi

echo "faults: the output folder's file system full during a run"
mkdir "$work/out-full"
if [ -z "${FAULT_NO_MOUNT:-}" ] && mount -t tmpfs -o size=256k tmpfs "$work/out-full" 2>/dev/null; then
  mounted+=("$work/out-full")
  "$convert" -q "$work/text.txt" "$work/out-full" >"$work/full.log" 2>&1
  status=$?
  # A full disk shows when the file is created or while it is written, whichever comes first.
  if grep -q "Stream write error: $work/out-full/Txt" "$work/full.log"; then
    expect_stop "full file system" $status "$work/full.log" "Stream write error: $work/out-full/Txt" \
      "$work/out-full"
  else
    expect_stop "full file system" $status "$work/full.log" "Cannot create file $work/out-full/Txt" \
      "$work/out-full"
  fi
else
  # No mounting here: the sixth page's name leads to /dev/full, which is always full.
  ln -s /dev/full "$work/out-full/Txt00005.bmp"
  "$convert" -q "$work/text.txt" "$work/out-full" >"$work/full.log" 2>&1
  status=$?
  if [ -e "$work/out-full/Txt00005.bmp" ] || [ -L "$work/out-full/Txt00005.bmp" ]; then
    fail "full device: the page that could not be written was left behind"
  else
    expect_stop "full device (/dev/full; no tmpfs)" $status "$work/full.log" \
      "Stream write error: $work/out-full/Txt00005.bmp" "$work/out-full"
  fi
fi

echo "faults: a text file gone or unreadable by the time it is loaded"
mkdir "$work/out-unreadable"
# /proc/self/mem passes the check (a regular file) but reading it from the start fails.
"$convert" -q /proc/self/mem "$work/out-unreadable" >"$work/unreadable.log" 2>&1
status=$?
if [ "$status" -eq 1 ] && grep -q "Cannot open file /proc/self/mem" "$work/unreadable.log" &&
  [ -z "$(ls -A "$work/out-unreadable")" ]; then
  pass "read fails at load: \"$(head -n 1 "$work/unreadable.log")\", no page written"
else
  fail "read fails at load: exit $status, $(head -c 300 "$work/unreadable.log")"
fi
if [ ${#as_user[@]} -gt 0 ] || [ "$(id -u)" -ne 0 ]; then
  cp "$work/text.txt" "$work/locked.txt"
  chmod 000 "$work/locked.txt"
  chmod 777 "$work/out-unreadable"
  "${as_user[@]}" "$convert" -q "$work/locked.txt" "$work/out-unreadable" >"$work/locked.log" 2>&1
  status=$?
  if [ "$status" -eq 1 ] && grep -q "Cannot open file $work/locked.txt" "$work/locked.log" &&
    [ -z "$(ls -A "$work/out-unreadable")" ]; then
    pass "no permission to read: \"$(head -n 1 "$work/locked.log")\", no page written"
  else
    fail "no permission to read: exit $status, $(head -c 300 "$work/locked.log")"
  fi
fi
# The file comes and goes while the converter runs: every run either converts it whole or
# ends with one of the two messages, and writes nothing then.
head -n 300 "$work/text.txt" >"$work/flicker-source.txt"
"$convert" -q "$work/flicker-source.txt" "$work/out-unreadable" >/dev/null 2>&1
whole=$(find "$work/out-unreadable" -type f | wc -l)
(
  while :; do
    cp "$work/flicker-source.txt" "$work/flicker.tmp" && mv "$work/flicker.tmp" "$work/flicker.txt"
    rm -f "$work/flicker.txt"
  done
) &
flicker=$!
outcomes=""
bad=0
for ((i = 0; i < 60; i++)); do
  out="$work/out-flicker-$i"
  mkdir "$out"
  "$convert" -q "$work/flicker.txt" "$out" >"$work/flicker.log" 2>&1
  status=$?
  pages=$(find "$out" -type f | wc -l)
  if [ "$status" -eq 0 ] && [ "$pages" -eq "$whole" ]; then
    outcomes+="converted "
  elif [ "$status" -eq 2 ] && grep -q 'Invalid file to convert' "$work/flicker.log" &&
    [ "$pages" -eq 0 ]; then
    outcomes+="absent "
  elif [ "$status" -eq 1 ] && grep -q "Cannot open file $work/flicker.txt" "$work/flicker.log" &&
    [ "$pages" -eq 0 ]; then
    outcomes+="vanished "
  else
    bad=$((bad + 1))
    echo "    run $i: exit $status, $pages pages, $(head -c 200 "$work/flicker.log")"
  fi
  rm -rf "$out"
done
kill "$flicker" 2>/dev/null
wait "$flicker" 2>/dev/null
summary=$(echo "$outcomes" | tr ' ' '\n' | sed '/^$/d' | sort | uniq -c | tr -s ' \n' ' ')
if [ "$bad" -eq 0 ]; then
  pass "file coming and going: 60 runs, each whole or with its message ($summary)"
else
  fail "file coming and going: $bad runs ended otherwise ($summary)"
fi

echo "faults: one-file books into a full file system, and stopped"
head -n 20 "$work/text.txt" >"$work/short.txt"
# Long enough that a stop a moment after the book's temporary file appears comes well before its
# end, however fast the layout gets.
for ((i = 0; i < 8; i++)); do cat "$work/text.txt"; done >"$work/long.txt"
# book_left DIR NAME OLD: DIR holds the book NAME alone, the same bytes as OLD.
book_left() {
  [ "$(ls -A "$1")" = "$2" ] && cmp -s "$1/$2" "$3"
}
for format in raw c cbz; do
  case $format in raw) book=Txt.bin ;; c) book=Txt.h ;; cbz) book=Txt.cbz ;; esac
  dir="$work/book-full-$format"
  mkdir "$dir"
  if [ -n "${FAULT_NO_MOUNT:-}" ] || ! mount -t tmpfs -o size=256k tmpfs "$dir" 2>/dev/null; then
    skip "full file system under a $format book: no tmpfs could be mounted"
  else
    mounted+=("$dir")
    "$convert" -q --format $format "$work/short.txt" "$dir" && cp "$dir/$book" "$work/old-$book"
    "$convert" -q --format $format "$work/text.txt" "$dir" >"$work/book-full.log" 2>&1
    status=$?
    expected="folimar-convert: Stream write error: $dir/$book: No space left on device"
    if [ "$status" -eq 1 ] && [ "$(cat "$work/book-full.log")" = "$expected" ] &&
      book_left "$dir" "$book" "$work/old-$book"; then
      pass "full file system under a $format book: \"$expected\", the earlier book intact, nothing else"
    else
      fail "full file system under a $format book: exit $status, $(head -c 300 "$work/book-full.log"), left: $(ls -A "$dir")"
    fi
  fi

  dir="$work/book-stopped-$format"
  mkdir "$dir"
  "$convert" -q --format $format "$work/short.txt" "$dir" && cp "$dir/$book" "$work/old-$book"
  "$convert" -q --format $format "$work/long.txt" "$dir" >"$work/book-stop.log" 2>&1 &
  pid=$!
  # Stop once the temporary book exists, in the middle of the run.
  for ((i = 0; i < 1000; i++)); do
    [ "$(find "$dir" -name ".$book.*" | wc -l)" -gt 0 ] && break
    sleep 0.01
  done
  sleep 0.2
  kill -INT $pid
  wait $pid
  status=$?
  expected="folimar-convert: stopped after 0 pages written to $dir"
  if [ "$status" -eq 1 ] && [ "$(cat "$work/book-stop.log")" = "$expected" ] &&
    book_left "$dir" "$book" "$work/old-$book"; then
    pass "$format book stopped during its run: \"$expected\", the earlier book intact, nothing else"
  else
    fail "$format book stopped during its run: exit $status, $(head -c 300 "$work/book-stop.log"), left: $(ls -A "$dir")"
  fi
done

echo "faults: settings saves killed at random points, $kills times"
settings="$work/config/Tarnwick/Velkaro.reg"
mkdir -p "$(dirname "$settings")"
last=0
bad=0
seen=0
for ((i = 0; i < kills; i++)); do
  "$saver" "$settings" 2>>"$work/saver.log" &
  pid=$!
  sleep "$(printf '0.%03d' $((RANDOM % 60 + 5)))"
  kill -9 $pid 2>/dev/null
  wait $pid 2>/dev/null
  if ! generation=$("$saver" --check "$settings" 2>>"$work/saver.log"); then
    bad=$((bad + 1))
    cp "$settings" "$work/damaged-$i.reg" 2>/dev/null
  elif [ "$generation" -lt "$last" ]; then
    echo "    kill $i: the file went back from save $last to $generation"
    bad=$((bad + 1))
  else
    [ "$generation" -gt "$last" ] && seen=$((seen + 1))
    last=$generation
  fi
done
aside=$(find "$(dirname "$settings")" -name '*.damaged-*' | wc -l)
if [ "$bad" -eq 0 ] && [ "$aside" -eq 0 ] && [ "$seen" -gt $((kills / 10)) ]; then
  pass "killed saves: $kills kills, the file always one whole save ($last saves in all, moved on $seen times)"
else
  fail "killed saves: $bad damaged or older files, $aside set aside, moved on $seen times"
  head -n 5 "$work/saver.log"
fi

finish faults
