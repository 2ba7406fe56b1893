#!/usr/bin/env bash
# A settings file asking for a board window far larger than the screen gives
# one that fits the 1024 x 768 screen, frame, menu and close button
# included, and the fitted size is what is saved back. A long status line
# (an engine's banner) is cut short and leaves the board 380 pixels wide.
source "$(dirname "$0")/lib.sh"
start_x
install_programs

# The outer box of a window, its frame included: "left top right bottom".
frame_box() {
  xwininfo -frame -id "$1" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { print x, y, x + w, y + h }'
}

banner="Stockfish 16 by the Stockfish developers (see AUTHORS file) and a good many more words beyond the board"
printf '%s\n' "$banner" >"$WORK/script.txt"
export SCRIPTED_ENGINE_SCRIPT=$WORK/script.txt

# 1. Width=99999 and Height=99999.
printf '[Form]\nTop=132\nLeft=297\nWidth=99999\nHeight=99999\n' >"$WORK/marlivant.INI"
start_marlivant "$WORK/engine"
window=$(board_window)
wait_for_engine_line getboard
sleep 0.5
read -r left top right bottom < <(frame_box "$window")
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 1024 ] && [ "$bottom" -le 768 ] ||
  fail "the window's frame ($left,$top)-($right,$bottom) leaves the 1024x768 screen"
width=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, a, "x"); print a[1] }')
[ "$width" -ge 900 ] || fail "shrunk to $width pixels, not to the screen"
close_board "$window"
saved_width=$(awk -F= '/^\[/ { section = $0 } section == "[Form]" && $1 == "Width" { print $2 }' "$WORK/marlivant.INI")
saved_height=$(awk -F= '/^\[/ { section = $0 } section == "[Form]" && $1 == "Height" { print $2 }' "$WORK/marlivant.INI")
[ "$saved_width" -le 1024 ] && [ "$saved_height" -le 768 ] ||
  fail "saved back as ${saved_width}x${saved_height}: $(cat "$WORK/marlivant.INI")"

# 2. A first run with the long banner as the status line.
rm -f "$WORK/marlivant.INI"
start_marlivant "$WORK/engine"
window=$(board_window)
wait_for_engine_line getboard
sleep 0.5
width=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, a, "x"); print a[1] }')
[ "$width" -eq 380 ] || fail "the long status line made the board window $width pixels wide"
close_board "$window"
saved_width=$(awk -F= '/^\[/ { section = $0 } section == "[Form]" && $1 == "Width" { print $2 }' "$WORK/marlivant.INI")
[ "$saved_width" -eq 380 ] || fail "saved a width of $saved_width"
echo "1 passed, 0 failed"
