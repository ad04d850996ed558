# Sourced by the scripts that run the window on a real X server whose window manager draws frames
# (Xvfb with openbox), which the offscreen platform of the window tests cannot show.
#   x_session NAME SCREEN TOOL...: skips (status 77) unless every tool is installed, then starts
#     Xvfb with a SCREEN (e.g. 1024x768) and openbox on it, with a scratch folder $work for the
#     settings, openbox's and Qt's files; $app is the program's pid, which the scripts set;
#   fail MESSAGE: says what failed, with the program's output, and exits 1;
#   wait_until SECONDS COMMAND...: polls the command every 0.1 s for at most that long.
# Everything started is stopped and $work removed when the script ends.

x_session() {
  script_name=$1
  local screen=$2 tool try
  shift 2
  for tool in Xvfb openbox xdotool xprop xwininfo xdpyinfo "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$script_name: skipped, $tool is not installed"
      exit 77
    fi
  done
  work=$(mktemp -d)
  xvfb=
  wm=
  app=
  trap x_cleanup EXIT

  # Xvfb picks a free display itself and writes its number once it listens: the number is the
  # first whose lock file it could take, so no other X server, test run or not, can share it.
  # Without -noreset the server resets when its last client leaves, and a client that connects
  # during the reset (openbox, right after xdpyinfo's look) is refused.
  Xvfb -displayfd 3 -noreset -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  wait_until 10 test -s "$work/display" || fail "Xvfb did not start; $(xvfb_state)"
  export DISPLAY=":$(head -n1 "$work/display")"
  # Answering twice in a row, so that a server still settling is not taken for a ready one.
  answers() { xdpyinfo && xdpyinfo; }
  wait_until 10 answers || fail "display $DISPLAY does not answer; $(xvfb_state)"

  # The settings file, openbox's own and Qt's runtime folder all live in the scratch folder.
  export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  # The offscreen window tests look for leaks; here the X libraries' caches would be reported.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

  # A loaded machine can still refuse the first connection: openbox gets three tries.
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
  for try in 1 2 3; do
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm=$!
    wait_until 10 wm_ready && break
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
    wm=
    [ "$try" -lt 3 ] || fail "openbox did not start on $DISPLAY: $(cat "$work/openbox.log"); $(xvfb_state)"
    sleep 1
  done
}

x_cleanup() {
  for pid in $app $wm $xvfb; do kill "$pid" 2>/dev/null || true; done
  for pid in $app $wm $xvfb; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

xvfb_state() {
  if kill -0 "$xvfb" 2>/dev/null; then echo "Xvfb still runs"; else echo "Xvfb has ended"; fi
  sed 's/^/  Xvfb: /' "$work/xvfb.log"
}

fail() {
  echo "$script_name: FAILED: $*"
  [ -s "$work/app.log" ] && sed 's/^/  folimar: /' "$work/app.log"
  exit 1
}

wait_until() {
  local tries=$(($1 * 10))
  shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}
