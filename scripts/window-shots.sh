#!/usr/bin/env bash
# Pictures of the window in English and in Russian on a real X server whose window manager draws
# frames (Xvfb with openbox): the main window, the book view (and both once the densest legible
# setting is applied), the About box, the font, file and
# folder dialogs and an error box, one file each in OUTPUT_DIR (main-en.png, main-ru.png, ...),
# and the README's two pictures of both languages side by side (window-languages.png,
# book-view-languages.png). Look at every one after a change to a text or a control.
#
# Usage: scripts/window-shots.sh PATH/TO/folimar OUTPUT_DIR
# Builds nothing. Exit status 0 done, 1 failed, 77 skipped (a tool missing).
set -euo pipefail

folimar=${1:?usage: window-shots.sh PATH/TO/folimar OUTPUT_DIR}
out=${2:?usage: window-shots.sh PATH/TO/folimar OUTPUT_DIR}
source "$(dirname "$0")/x-session.sh"
x_session window-shots "${FOLIMAR_SCREEN:-1024x768}" xwd xwdtopnm pnmpaste pnmcat pnmtopng
mkdir -p "$out"

book="$work/book/tale.txt"
mkdir -p "$work/book"
printf '%s\n' "Once upon a time there lived a king who had three daughters." \
  "The youngest was the fairest of them all." >"$book"

# A window with the frame openbox draws around it. The frame is the client's parent; a dialog's
# client is missing from its frame's picture, so the client is taken on its own and laid onto
# the frame where it stands.
shot() {
  local id=$1 frame fx fy cx cy
  frame=$(xwininfo -tree -id "$id" | awk '/Parent window id/ {print $4}')
  at() { xwininfo -id "$1" | awk -v key="Absolute upper-left $2" 'index($0, key) {print $NF}'; }
  fx=$(at "$frame" X) fy=$(at "$frame" Y) cx=$(at "$id" X) cy=$(at "$id" Y)
  xwd -silent -id "$frame" | xwdtopnm 2>/dev/null >"$work/frame.ppm"
  xwd -silent -id "$id" | xwdtopnm 2>/dev/null >"$work/client.ppm"
  pnmpaste "$work/client.ppm" $((cx - fx)) $((cy - fy)) "$work/frame.ppm" | pnmtopng >"$2"
}

# The newest framed window of the program besides the main window and the book view.
newest() {
  local id found=
  for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    [ "$id" != "$win" ] && [ "$id" != "${view:-}" ] && xprop -id "$id" _NET_FRAME_EXTENTS | grep -q '=' &&
      found=$id
  done
  [ -n "$found" ] && echo "$found"
}

# Clicks a point of the main window's client area, waits for the window it opens, pictures it
# once drawn and closes it with Escape.
dialog() {
  local name=$1 x=$2 y=$3 id
  # The book view may stand over the main window: the click is for the main window.
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  xdotool mousemove --window "$win" "$x" "$y" click 1
  wait_until 10 newest || fail "$name did not open"
  sleep 1
  id=$(newest)
  shot "$id" "$out/$name-$lang.png"
  xdotool windowactivate --sync "$id" key Escape 2>/dev/null || true
  wait_until 10 eval '! xwininfo -id '"$id"' | grep -q IsViewable' || fail "$name did not close"
}

for lang in en ru; do
  # Each language starts from the design: what the last run stored is not shown again.
  rm -f "${XDG_CONFIG_HOME:?}/Tarnwick/Velkaro.reg"
  "$folimar" --lang "$lang" >"$work/app.log" 2>&1 &
  app=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Folimar for Mobile$' | head -n1) || true
  [ -n "$win" ] || fail "the window did not appear"
  view=
  sleep 1
  # The controls stand where the design puts them, in both languages.
  xdotool mousemove --window "$win" 200 42 click 1
  xdotool type --window "$win" "$book"
  sleep 0.5
  shot "$win" "$out/main-$lang.png"
  xdotool mousemove --window "$win" 58 336 click 1
  wait_until 10 newest || fail "the book view did not open"
  sleep 2
  view=$(newest)
  shot "$view" "$out/book-view-$lang.png"
  # The densest legible setting, found in the background and applied to both windows.
  xdotool mousemove --window "$view" 440 217 click 1
  sleep 4
  shot "$view" "$out/book-view-fit-$lang.png"
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  sleep 0.5
  shot "$win" "$out/main-fit-$lang.png"
  dialog about 431 284
  dialog font 431 254
  dialog file 479 42
  dialog folder 479 82
  # An output folder that is not there: the error box.
  xdotool mousemove --window "$win" 200 82 click 1
  xdotool type --window "$win" "$work/none/x"
  dialog error 331 336
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=
done

side_by_side() {
  pnmcat -white -lr -jtop <(pngtopnm "$out/$1-en.png") <(pngtopnm "$out/$1-ru.png") | pnmtopng -compression 9 >"$out/$2"
}
side_by_side main window-languages.png
side_by_side book-view book-view-languages.png
echo "window-shots: pictures in $out"
