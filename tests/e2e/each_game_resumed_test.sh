#!/usr/bin/env bash
# Chess, then checkers, then chess again, with the real tornval: each game
# comes back to its own last game, and playing checkers never loses the
# chess game. A pasted text holding "quit" leaves the engine playing.
source "$(dirname "$0")/lib.sh"
[ -n "$TORNVAL_BINARY" ] || fail "no tornval given"
start_x
cp "$MARLIVANT_BINARY" "$WORK/marlivant"
cp "$TORNVAL_BINARY" "$WORK/tornval"
mark_build_folder
cp "$TORNVAL_BINARY" "$WORK/tornval-checkers"

# Chess: 1.e4 and tornval's answer, saved at close.
start_marlivant
window=$(board_window)
sleep 2
screenshot "$window" "$WORK/before.png"
click_square "$window" e2
click_square "$window" e4
wait_for_reply "$window" "$WORK/before.png" || fail "chess: tornval's answer never showed"
close_board "$window"
grep -qE '^1\. e4 [a-hKQRBNO]' "$WORK/lastgame.mvg" || fail "chess: lastgame.mvg holds: $(cat "$WORK/lastgame.mvg")"
chess_game=$(grep -E '^1\. ' "$WORK/lastgame.mvg")

# Checkers: starts on a checkers game, and its close keeps the chess game.
start_marlivant "$WORK/tornval-checkers" checkers
window=$(board_window)
sleep 3
close_board "$window"
[ -f "$WORK/lastgame-checkers.mvg" ] || fail "checkers saved no lastgame-checkers.mvg"
grep -q '^\[GameType "21"\]' "$WORK/lastgame-checkers.mvg" ||
  fail "checkers saved: $(cat "$WORK/lastgame-checkers.mvg")"
[ "$(grep -E '^1\. ' "$WORK/lastgame.mvg")" = "$chess_game" ] || fail "checkers changed the chess game: $(cat "$WORK/lastgame.mvg")"

# Chess again: the chess game is loaded, so the next close saves it again.
start_marlivant
window=$(board_window)
sleep 3
# A text holding "quit" pasted as moves: the engine must still answer.
printf 'Hello, you can quit now' | xclip -selection clipboard
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+v
sleep 2
pgrep -P "$APP_PID" >/dev/null || fail "the pasted text stopped the engine"
close_board "$window"
[ "$(grep -E '^1\. ' "$WORK/lastgame.mvg")" = "$chess_game" ] || fail "chess did not resume its game: $(cat "$WORK/lastgame.mvg")"

echo "1 passed, 0 failed"
