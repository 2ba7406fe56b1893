#!/usr/bin/env bash
# Copy position then Past position, with the real tornval, gives back the
# position the game was in: after 1.d4 (entered after Stop, so the engine
# does not answer) Black is still to move, as the game saved at close shows.
source "$(dirname "$0")/lib.sh"
start_with_tornval
window=$(board_window)
sleep 3
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+f
sleep 0.3
click_square "$window" d2
sleep 0.3
click_square "$window" d4
sleep 1

# The last items of the Game menu, reached from its end: Exit, Past
# position, Copy position.
game_menu_from_end() {
  xdotool mousemove --window "$window" 25 10 click 1
  sleep 0.3
  xdotool key --delay 60 "$@"
  sleep 0.5
}
after_d4="rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR"
printf 'nothing copied yet' | xclip -selection clipboard
game_menu_from_end Up Up Up Return
copied=
for _ in $(seq 50); do
  copied=$(xclip -o -selection clipboard 2>/dev/null || true)
  [ "$copied" = "$after_d4" ] && break
  sleep 0.1
done
[ "$copied" = "$after_d4" ] || fail "Copy position copied: $copied"
game_menu_from_end Up Up Return
sleep 1
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
for _ in $(seq 300); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.05; done
grep -qF "[FEN \"$after_d4 b KQkq - 0 1\"]" "$WORK/lastgame.mvg" ||
  fail "the pasted position was not kept with Black to move: $(cat "$WORK/lastgame.mvg")"
echo "1 passed, 0 failed"
