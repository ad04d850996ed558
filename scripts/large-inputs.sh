#!/usr/bin/env bash
# Large and hostile texts through folimar-convert: a 100 MB book (past 21474836 characters),
# one line with no blanks, binary files, a file of line breaks only. Each must end with the
# right page files or a clear message, and its peak memory must stay within twice the text
# plus 40 MB (/usr/bin/time's maximum resident set size).
#
# Uses an optimised build without sanitizers (build-hard, RelWithDebInfo), since sanitizers
# would swamp both the time and the memory measured. Many cases use a one- or two-pixel font
# on the largest page: the layout still sees every character, but the page count (and the
# time spent creating and removing files) stays small.
set -uo pipefail
# The checks read folimar-convert's messages in English, whatever the machine's locale.
export LANGUAGE=en
cd "$(dirname "$0")/.."
root=$PWD
build=build-hard

source scripts/lib.sh

echo "large-inputs: building folimar-convert in $build"
build_targets "$build" folimar-convert
convert=$root/$build/cli/folimar-convert

work=$(mktemp -d /tmp/folimar-large.XXXXXX)
trap 'rm -rf "$work"' EXIT

small_pages=(--font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --font-height -2 --width 160
  --height 160 --letter-space 0 --line-space 0)
small_page_size=$(bmp_page_size 160 160)

# run NAME TEXT OUT [options]: converts, keeping the exit status, stdout+stderr and peak memory.
run() {
  local name=$1 text=$2 out=$3
  shift 3
  rm -rf "$out"
  mkdir -p "$out"
  /usr/bin/time -f '%M %e' -o "$work/$name.time" "$convert" "$text" "$out" "$@" >"$work/$name.log" 2>&1
  status=$?
  # After a failure time writes a line of its own first; the figures are the last line.
  read -r peak_kb seconds < <(tail -n 1 "$work/$name.time")
  echo "  $name: exit $status, ${seconds}s, peak $((peak_kb / 1024)) MB, $(find "$out" -type f | wc -l) page files"
}

# check_memory NAME TEXT: peak no more than twice the text plus 40 MB.
check_memory() {
  local name=$1 text=$2
  local size limit_kb
  size=$(stat -c %s "$text")
  limit_kb=$(((2 * size + 40 * 1024 * 1024) / 1024))
  if [ "$peak_kb" -le "$limit_kb" ]; then
    pass "$name: peak $((peak_kb / 1024)) MB within $((limit_kb / 1024)) MB"
  else
    fail "$name: peak $((peak_kb / 1024)) MB over $((limit_kb / 1024)) MB"
  fi
}

# check_pages NAME OUT SIZE: the pages are Txt00000.bmp on without a gap, each of SIZE bytes,
# as many as the closing line says.
check_pages() {
  local name=$1 out=$2 size=$3
  local count said last wrong
  count=$(find "$out" -type f | wc -l)
  said=$(grep -ao '[0-9]\+ pages\? written' "$work/$name.log" | tail -n 1 | grep -o '^[0-9]*')
  last=$(printf '%s/Txt%05d.bmp' "$out" $((count - 1)))
  wrong=$(find "$out" -type f ! -size "${size}c" | wc -l)
  if [ "$status" -eq 0 ] && [ "$count" -gt 0 ] && [ "${said:-x}" = "$count" ] && [ -f "$out/Txt00000.bmp" ] &&
    [ -f "$last" ] && [ "$wrong" -eq 0 ] && [ "$(head -c 2 "$last")" = BM ]; then
    pass "$name: $count whole pages, numbered without a gap"
  else
    fail "$name: exit $status, $count files, '${said:-no}' said, $wrong of the wrong size"
    tail -n 3 "$work/$name.log"
  fi
}

# same_pages NAME A B COUNT: the first COUNT pages of two runs are the same bytes.
same_pages() {
  local name=$1 a=$2 b=$3 count=$4 i
  for ((i = 0; i < count; i++)); do
    if ! cmp -s "$(printf '%s/Txt%05d.bmp' "$a" "$i")" "$(printf '%s/Txt%05d.bmp' "$b" "$i")"; then
      fail "$name: page $i differs"
      return
    fi
  done
  pass "$name: the first $count pages are those of the shorter text"
}

start=$SECONDS

echo "large-inputs: a 100 MB book"
# Russian and English words in UTF-8, lines of 8 to 13 words: decoded to code page 1251 on load.
perl -e 'srand(7);
  my @w = qw(пример текста который надо прочитать внимательно и не спеша книга страница строка
             слово буква точка, запятая the quick brown fox jumps over lazy dog Chapter one.);
  my ($n, $target) = (0, 100 * 1024 * 1024);
  while ($n < $target) {
    my $line = join(" ", map { $w[int(rand(@w))] } 1 .. (8 + int(rand(6))));
    $line .= rand() < 0.1 ? ".\n" : "\n";
    print $line; $n += length($line);
  }' >"$work/book.txt"
if command -v script >/dev/null; then
  # On a terminal the converter draws its progress bar; keep what it drew.
  mkdir -p "$work/book"
  SHELL=/bin/sh script -qec "/usr/bin/time -f '%M %e' -o '$work/book.time' '$convert' '$work/book.txt' \
    '$work/book' ${small_pages[*]}" /dev/null >"$work/book.log" 2>&1 </dev/null
  status=$?
  read -r peak_kb seconds < <(tail -n 1 "$work/book.time")
  echo "  book: exit $status, ${seconds}s, peak $((peak_kb / 1024)) MB"
  shares=$(tr '\r' '\n' <"$work/book.log" | grep -ao '\] *-\?[0-9]*%' | grep -o -- '-\?[0-9]*')
  bad=$(echo "$shares" | awk 'BEGIN { last = 0 } $1 < last || $1 > 100 { bad++ } { last = $1 } END { print bad + 0 }')
  if [ -n "$shares" ] && [ "$bad" -eq 0 ]; then
    pass "book: progress $(echo "$shares" | wc -l) times between 0 and 100, never going back"
  else
    fail "book: progress out of range or going back: $(echo "$shares" | tr '\n' ' ' | head -c 300)"
  fi
else
  run book "$work/book.txt" "$work/book" "${small_pages[@]}"
fi
check_pages book "$work/book" "$small_page_size"
check_memory book "$work/book.txt"
# The pages of a book are the pages of its beginning, as far as that beginning reaches.
head -c 3000000 "$work/book.txt" | sed '$d' >"$work/book-start.txt"
run book-start "$work/book-start.txt" "$work/book-start" "${small_pages[@]}"
same_pages book "$work/book" "$work/book-start" $(($(find "$work/book-start" -type f | wc -l) - 1))
rm -rf "$work/book" "$work/book.txt"

echo "large-inputs: one line of 20 MB with no blank"
perl -e 'print "x" x (20 * 1024 * 1024)' >"$work/line.txt"
run line "$work/line.txt" "$work/line" "${small_pages[@]}"
check_pages line "$work/line" "$small_page_size"
check_memory line "$work/line.txt"
# Every page but the last is full of the same letters.
kinds=$(find "$work/line" -type f ! -name "$(printf 'Txt%05d.bmp' $(($(find "$work/line" -type f | wc -l) - 1)))" \
  -exec md5sum {} + | cut -d' ' -f1 | sort -u | wc -l)
if [ "$kinds" -eq 1 ]; then pass "line: all full pages alike"; else fail "line: $kinds different full pages"; fi
# The same line on the window's page: many small pages, each carrying the word on.
perl -e 'print "y" x 300000' >"$work/line-small.txt"
run line-small "$work/line-small.txt" "$work/line-small"
check_pages line-small "$work/line-small" "$(bmp_page_size 100 125)"
rm -rf "$work/line" "$work/line-small"

echo "large-inputs: binary files"
perl -e 'srand(11); print pack("C*", map { int(rand(256)) } 1 .. 8 * 1024 * 1024)' >"$work/binary.bin"
run binary "$work/binary.bin" "$work/binary"
check_pages binary "$work/binary" "$(bmp_page_size 100 125)"
# A NUL byte ends the text: the pages are those of the bytes before the first NUL.
perl -e 'local $/; my $b = <STDIN>; $b =~ s/\0.*//s; print $b' <"$work/binary.bin" >"$work/binary-head.bin"
run binary-head "$work/binary-head.bin" "$work/binary-head"
if [ "$(find "$work/binary" -type f | wc -l)" -eq "$(find "$work/binary-head" -type f | wc -l)" ]; then
  same_pages binary "$work/binary" "$work/binary-head" "$(find "$work/binary" -type f | wc -l)"
else
  fail "binary: the text did not end at its first NUL"
fi
perl -e 'srand(12); print pack("C*", map { 1 + int(rand(255)) } 1 .. 8 * 1024 * 1024)' >"$work/binary-nonul.bin"
run binary-nonul "$work/binary-nonul.bin" "$work/binary-nonul" "${small_pages[@]}"
check_pages binary-nonul "$work/binary-nonul" "$small_page_size"
check_memory binary-nonul "$work/binary-nonul.bin"
rm -rf "$work"/binary*

echo "large-inputs: 60 MB of line breaks only"
# Mostly LF, then CR LF and CR: every break becomes CR LF, so the joined text is nearly twice
# the file.
perl -e 'print "\n" x (56 * 1024 * 1024), "\r\n\r" x (1024 * 1024)' >"$work/breaks.txt"
run breaks "$work/breaks.txt" "$work/breaks"
check_pages breaks "$work/breaks" "$(bmp_page_size 100 125)"
check_memory breaks "$work/breaks.txt"
printf '\n' >"$work/one-break.txt"
run one-break "$work/one-break.txt" "$work/one-break"
if [ "$(find "$work/breaks" -type f | wc -l)" -eq 1 ]; then
  same_pages breaks "$work/breaks" "$work/one-break" 1
else
  fail "breaks: a text of line breaks gave more than one page"
fi

echo "large-inputs: an empty file and a missing one"
: >"$work/empty.txt"
run empty "$work/empty.txt" "$work/empty"
if [ "$status" -eq 0 ] && [ "$(find "$work/empty" -type f | wc -l)" -eq 0 ]; then
  pass "empty: no page, no error"
else
  fail "empty: exit $status"
fi
run missing "$work/no-such.txt" "$work/missing"
if [ "$status" -eq 2 ] && grep -q 'Invalid file to convert' "$work/missing.log"; then
  pass "missing: the message for a file that is not there"
else
  fail "missing: exit $status: $(cat "$work/missing.log")"
fi

echo "large-inputs: $((SECONDS - start))s"
finish large-inputs
