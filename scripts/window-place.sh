#!/usr/bin/env bash
# The places of the program's windows across runs on a real X server whose window manager draws
# frames (Xvfb with openbox), which the offscreen platform of the window tests cannot show:
# start, close with "Закрыть", start again; the main window's frame must come back exactly where
# it was closed, both untouched and after a move, and a stored place out of reach must come back
# onto the screen; the book view's, opened with "Книга...", where it was moved to.
#
# Usage: scripts/window-place.sh PATH/TO/folimar
# Builds nothing. Exit status 0 passed, 1 failed, 77 skipped (Xvfb, openbox or xdotool missing).
set -euo pipefail

folimar=${1:?usage: window-place.sh PATH/TO/folimar}
source "$(dirname "$0")/x-session.sh"
x_session window-place 1024x768
settings="$XDG_CONFIG_HOME/Tarnwick/Velkaro.reg"

win=
view=
# The frame's top-left corner of a window ($win unless named): the client's place less the
# frame's left and top extents.
frame_of() {
  local id=${1:-$win} x y extents left top
  x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $NF}')
  y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $NF}')
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p')
  [ -n "$extents" ] || return 1
  IFS=', ' read -r left _ top _ <<<"$extents"
  echo "$((x - left)),$((y - top))"
}
placed() {
  local first second
  first=$(frame_of "$@") || return 1
  sleep 0.2
  second=$(frame_of "$@") || return 1
  [ "$first" = "$second" ]
}

start() {
  "$folimar" >"$work/app.log" 2>&1 &
  app=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Folimar for Mobile$' | head -n1) || true
  [ -n "$win" ] || fail "the window did not appear"
  wait_until 10 placed || fail "the window was not placed by the window manager"
}

close_window() {
  # "Закрыть" lies at 385, 324 (99 x 25) in the client area.
  xdotool mousemove --window "$win" 434 336 click 1
  local status=0
  wait_until 15 eval '! kill -0 $app' || fail "the window did not close"
  wait "$app" || status=$?
  app=
  [ "$status" -eq 0 ] || fail "folimar ended with status $status"
}

stored() { grep -a '^"NormPos"=' "$settings" | sed 's/^"NormPos"="\([-0-9]*,[-0-9]*\),.*/\1/'; }

# "Книга..." lies at 9, 324 (99 x 25); the view is the program's other visible window.
open_view() {
  xdotool mousemove --window "$win" 58 336 click 1
  view=
  local tries=100 id
  while [ -z "$view" ] && [ "$tries" -gt 0 ]; do
    for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
      [ "$id" != "$win" ] && xprop -id "$id" _NET_FRAME_EXTENTS | grep -q '=' && view=$id
    done
    tries=$((tries - 1))
    [ -n "$view" ] || sleep 0.1
  done
  [ -n "$view" ] || fail "the book view did not appear"
  wait_until 10 placed "$view" || fail "the book view was not placed by the window manager"
}
stored_view() { grep -a '^"ViewPlace"=' "$settings" | sed 's/^"ViewPlace"="\([-0-9]*\) \([-0-9]*\) .*/\1,\2/'; }

# Untouched: the centred place the first run chose stays.
start
first=$(frame_of)
close_window
[ "$(stored)" = "$first" ] || fail "stored $(stored), the frame stood at $first"
for run in 2 3 4; do
  start
  [ "$(frame_of)" = "$first" ] || fail "untouched, run $run: frame at $(frame_of), closed at $first"
  close_window
done
echo "window-place: untouched, the frame stays at $first over four runs"

# Moved: the frame comes back where it was put, every time.
start
xdotool windowmove "$win" 100 60
moved() { [ "$(frame_of)" = "100,60" ]; }
wait_until 10 moved || fail "the window manager did not move the window to 100,60: $(frame_of)"
close_window
for run in 1 2 3; do
  [ "$(stored)" = "100,60" ] || fail "after move and $((run - 1)) restarts, stored $(stored)"
  start
  [ "$(frame_of)" = "100,60" ] || fail "moved, restart $run: frame at $(frame_of)"
  close_window
done
echo "window-place: moved, the frame stays at 100,60 over three restarts"

# The book view: moved, it comes back where it was put, every time; closing the main window
# closes it and keeps its place. xdotool's move places the client area or the frame depending
# on what the window asked for: the place that counts is where the frame stands after it.
start
open_view
before=$(frame_of "$view")
xdotool windowmove "$view" 600 100
view_moved() { placed "$view" && [ "$(frame_of "$view")" != "$before" ]; }
wait_until 10 view_moved || fail "the window manager did not move the book view from $before"
target=$(frame_of "$view")
close_window
for run in 1 2 3; do
  [ "$(stored_view)" = "$target" ] || fail "book view after move and $((run - 1)) restarts, stored $(stored_view), closed at $target"
  start
  open_view
  [ "$(frame_of "$view")" = "$target" ] || fail "book view, restart $run: frame at $(frame_of "$view"), closed at $target"
  close_window
done
echo "window-place: the book view stays at $target over three restarts"

# Out of reach: a place above and left of the screen brings the window back onto it.
sed -i 's/^"NormPos\(([0-9x]*)\)\{0,1\}"=.*/"NormPos\1"="-2000,-1500,-1502,-1117"/' "$settings"
start
IFS=, read -r x y <<<"$(frame_of)"
size=$(xwininfo -id "$win" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w, h}')
read -r width height <<<"$size"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le 1024 ] && [ $((y + height)) -le 768 ] ||
  fail "a stored place out of reach left the frame at $x,$y"
close_window
echo "window-place: a place out of reach comes back at $x,$y"
echo "window-place: passed"
