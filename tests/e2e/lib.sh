# Shared by the end-to-end tests: a private X server with a window manager,
# the real marlivant copied into a scratch directory (so its settings file
# lands there), the scripted engine beside it, and helpers to drive them.
set -euo pipefail

MARLIVANT_BINARY=$1
SCRIPTED_ENGINE_BINARY=$2
TORNVAL_BINARY=${3:-}

WORK=$(mktemp -d)
export SCRIPTED_ENGINE_LOG=$WORK/engine.log
# The programs' own data and settings folders, so that nothing of the user's
# is read and nothing is left in the user's home.
export XDG_DATA_HOME=$WORK/xdg-data XDG_CONFIG_HOME=$WORK/xdg-config
XVFB_PID=
WM_PID=
APP_PID=

cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  pkill -f "$WORK/engine" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- engine log" >&2
  cat "$SCRIPTED_ENGINE_LOG" >&2 2>/dev/null || true
  exit 1
}

now_ms() { date +%s%3N; }

# Starts Xvfb on the first free display, and openbox to deliver close requests.
start_x() {
  for display in $(seq 91 140); do
    if [ ! -e /tmp/.X11-unix/X$display ] && [ ! -e /tmp/.X$display-lock ]; then
      Xvfb :$display -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=:$display
      for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
      xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
      openbox >/dev/null 2>&1 &
      WM_PID=$!
      sleep 0.5
      return
    fi
  done
  fail "no free X display"
}

# Closes the board window with Alt+F4 and waits until marlivant has ended.
close_board() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers alt+F4
  for _ in $(seq 600); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$APP_PID" 2>/dev/null && fail "marlivant did not end"
  APP_PID=
}

# Opens a menu of the board window's menu bar ($window) by clicking its
# title at x, then walks it with keys.
menu() {
  local x=$1
  shift
  xdotool mousemove --window "$window" "$x" 10 click 1
  sleep 0.3
  xdotool key --delay 60 "$@"
  sleep 0.3
}

# Makes the scratch directory a build's folder, as the build's own bin is:
# its programs keep their settings and last games in it, beside them.
mark_build_folder() {
  cp "$(dirname "$MARLIVANT_BINARY")/marlivant-build-folder.txt" "$WORK/"
}

# Copies the board and the scripted engine (as "engine") into the scratch directory.
install_programs() {
  cp "$MARLIVANT_BINARY" "$WORK/marlivant"
  cp "$SCRIPTED_ENGINE_BINARY" "$WORK/engine"
  mark_build_folder
}

start_marlivant() {
  (cd "$WORK" && exec "$WORK/marlivant" "$@") >"$WORK/marlivant.out" 2>&1 &
  APP_PID=$!
}

# Starts the real marlivant with the real tornval beside it (as installed
# together) on a private X server.
start_with_tornval() {
  [ -n "$TORNVAL_BINARY" ] || fail "no tornval given"
  start_x
  cp "$MARLIVANT_BINARY" "$WORK/marlivant"
  cp "$TORNVAL_BINARY" "$WORK/tornval"
  mark_build_folder
  start_marlivant "$@"
}

# The board window: the one visible window of the marlivant process.
board_window() {
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.05
  done
  fail "the board window never appeared"
}

# Lines the engine received, in order, without their time stamps.
engine_received() { grep -v '^#' "$SCRIPTED_ENGINE_LOG" 2>/dev/null | cut -f2- || true; }

# Waits until the engine has received a line equal to $1.
wait_for_engine_line() {
  for _ in $(seq 400); do
    engine_received | grep -qxF -- "$1" && return 0
    sleep 0.05
  done
  fail "the engine never received '$1'"
}

# The absolute time (ms) at which the engine received the first line equal to $1.
engine_received_at() {
  local start
  start=$(grep '^#start_epoch_ms' "$SCRIPTED_ENGINE_LOG" | cut -f2)
  awk -F'\t' -v want="$1" -v start="$start" '$0 !~ /^#/ && $2 == want { printf "%.0f\n", start + $1; exit }' "$SCRIPTED_ENGINE_LOG"
}

# Height of the menu bar: the client area below it is 342 pixels high at the design size.
menu_bar_height() {
  local height
  height=$(xdotool getwindowgeometry "$1" | awk '/Geometry/ { split($2, a, "x"); print a[2] }')
  echo $((height - 342))
}

# Clicks the centre of a board square (file a-h, rank 1-8) in the normal view,
# on a board area of 380 x 323 (cells 47 x 40).
click_square() {
  local window=$1 square=$2 menu file rank x y
  menu=$(menu_bar_height "$window")
  file=$(( $(printf '%d' "'${square:0:1}") - 97 ))
  rank=${square:1:1}
  x=$((file * 47 + 23))
  y=$((menu + (8 - rank) * 40 + 20))
  xdotool mousemove --window "$window" "$x" "$y" click 1
}

screenshot() { import -window "$1" "$2"; }

# Waits until the top half of the board (black's side) differs from the
# picture $2 by more than 300 pixels: the engine's answer to a move is
# drawn. A busy machine may take a while; false after 30 s.
wait_for_reply() {
  local window=$1 before=$2 menu difference
  menu=$(menu_bar_height "$window")
  for _ in $(seq 60); do
    sleep 0.5
    screenshot "$window" "$WORK/now.png"
    difference=$(compare -metric AE -extract "376x160+0+$menu" "$before" "$WORK/now.png" null: 2>&1 || true)
    [ "${difference%% *}" -gt 300 ] && return 0
  done
  return 1
}

# The usual start: the X server, the programs, marlivant with the scripted
# engine; sets window to the board window once the start-up sequence has
# reached the engine.
open_board_with_scripted_engine() {
  start_x
  install_programs
  start_marlivant "$WORK/engine"
  window=$(board_window)
  wait_for_engine_line getboard
}
