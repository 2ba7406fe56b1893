#!/usr/bin/env bash
# Makes the README's picture of the board in play: starts the built
# marlivant with tornval under a private X server, plays a few moves by
# clicking like a person, and saves the board window to docs/images/board.png
# and the board with the window Moves and analysis beside it (opened by
# Ctrl+M before White's third move, then asked for a hint) to
# docs/images/board-and-analysis.png.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=build/bin
WORK=$(mktemp -d)
# With the build's marker, so that the copies keep their files in WORK.
cp "$BIN/marlivant" "$BIN/tornval" "$BIN/marlivant-build-folder.txt" "$WORK/"
display=:77
Xvfb $display -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $wm $xvfb 2>/dev/null || true; rm -rf "$WORK"' EXIT
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
(cd "$WORK" && exec ./marlivant) >/dev/null 2>&1 &
app=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --pid $app 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
sleep 2
height=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, a, "x"); print a[2] }')
menu=$((height - 342))
# Presses on a square's centre (normal view, cells 47 x 40).
press() {
  local file rank
  file=$(( $(printf '%d' "'${1:0:1}") - 97 ))
  rank=${1:1:1}
  xdotool mousemove --window "$window" $((file * 47 + 23)) $((menu + (8 - rank) * 40 + 20)) click 1
  sleep 0.3
}
xdotool windowmove --sync "$window" 10 30
# Three quick moves for White; tornval answers each within the time limit.
for move in "e2 e4" "g1 f3" "f1 c4"; do
  set -- $move
  if [ "$1" = f1 ]; then
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+m
    sleep 1
    analysis=$(xdotool search --all --onlyvisible --pid $app --name '^Moves and analysis$' | head -1)
    xdotool windowmove --sync "$analysis" 420 30
    sleep 0.5
  fi
  press "$1"
  press "$2"
  sleep 8
done
mkdir -p docs/images
import -window "$window" docs/images/board.png
echo "saved docs/images/board.png"
# The Hint button at the window's lower left.
xdotool mousemove --window "$analysis" 50 497 click 1
sleep 3
import -window root -crop 800x570+0+10 +repage docs/images/board-and-analysis.png
echo "saved docs/images/board-and-analysis.png"
