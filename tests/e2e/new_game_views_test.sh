#!/usr/bin/env bash
# With the real tornval: after a move, tornval's thinking and a hint, Game >
# New leaves the window Moves and analysis as clean as at the start; a game
# pasted with Ctrl+V (sent after "force") shows in the title that the engine
# waits, until Game > Go (Ctrl+A) makes it play.
source "$(dirname "$0")/lib.sh"
start_with_tornval
window=$(board_window)
sleep 3

keys() {
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
}
analysis_window() {
  xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Moves and analysis$' 2>/dev/null | head -1 || true
}
# Pixels that differ between two pictures.
difference() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }

keys ctrl+m
for _ in $(seq 100); do analysis=$(analysis_window); [ -n "$analysis" ] && break; sleep 0.05; done
[ -n "$analysis" ] || fail "Ctrl+M opened no window Moves and analysis"
xdotool windowmove "$analysis" 690 0
sleep 1
screenshot "$analysis" "$WORK/clean.png"

# A move, tornval's thinking and answer, then a hint.
screenshot "$window" "$WORK/before.png"
click_square "$window" e2
click_square "$window" e4
wait_for_reply "$window" "$WORK/before.png" || fail "tornval's answer never showed"
sleep 1
height=$(xdotool getwindowgeometry "$analysis" | awk '/Geometry/ { split($2, a, "x"); print a[2] }')
xdotool mousemove --window "$analysis" 40 $((height - 20)) click 1
sleep 4
screenshot "$analysis" "$WORK/played.png"
[ "$(difference "$WORK/clean.png" "$WORK/played.png")" -gt 500 ] || fail "the window showed no moves, thinking or hint"
convert "$WORK/clean.png" -crop "200x30+80+$((height - 35))" +repage "$WORK/clean_hint.png"
convert "$WORK/played.png" -crop "200x30+80+$((height - 35))" +repage "$WORK/played_hint.png"
[ "$(difference "$WORK/clean_hint.png" "$WORK/played_hint.png")" -gt 20 ] || fail "no hint shown"

keys ctrl+n
sleep 3
screenshot "$analysis" "$WORK/after_new.png"
# Everything but the Hint button, which keeps the focus of its click.
for picture in clean after_new; do
  convert "$WORK/$picture.png" -fill black -draw "rectangle 0,$((height - 40)) 95,$height" "$WORK/${picture}_shown.png"
done
[ "$(difference "$WORK/clean_shown.png" "$WORK/after_new_shown.png")" -lt 50 ] ||
  fail "after New the window still shows the last game"

# A pasted game: the engine plays no side, and the title says so until Go.
[ "$(xdotool getwindowname "$window")" = tornval ] || fail "title before the paste: $(xdotool getwindowname "$window")"
printf '1. d4 d5 2. c4 *\n' | xclip -selection clipboard
keys ctrl+v
sleep 2
title=$(xdotool getwindowname "$window")
[ "$title" = "tornval (engine waits: Game > Go)" ] || fail "title after the paste: $title"
screenshot "$window" "$WORK/pasted.png"
sleep 3
screenshot "$window" "$WORK/still.png"
[ "$(difference "$WORK/pasted.png" "$WORK/still.png")" -lt 50 ] || fail "the engine played after the paste"
keys ctrl+a
wait_for_reply "$window" "$WORK/still.png" || fail "Go did not make tornval play"
title=$(xdotool getwindowname "$window")
[ "$title" = tornval ] || fail "title after Go: $title"
echo "1 passed, 0 failed"
