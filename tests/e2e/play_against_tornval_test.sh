#!/usr/bin/env bash
# Out of the box: marlivant started with no argument finds tornval beside it,
# a person plays 1.e4 by clicking, tornval answers, and closing the window
# leaves the game saved in lastgame.mvg.
source "$(dirname "$0")/lib.sh"
start_with_tornval
window=$(board_window)
sleep 2
screenshot "$window" "$WORK/before.png"
click_square "$window" e2
click_square "$window" e4
# Black's reply changes at least one square of the top half of the board.
wait_for_reply "$window" "$WORK/before.png" || fail "no reply drawn on black's side"

close_board "$window"
[ -f "$WORK/lastgame.mvg" ] || fail "no lastgame.mvg was saved"
grep -qE '^1\. e4 [a-hKQRBNO]' "$WORK/lastgame.mvg" || fail "lastgame.mvg holds: $(cat "$WORK/lastgame.mvg")"
[ -f "$WORK/marlivant.INI" ] || fail "no settings file"
echo "1 passed, 0 failed"
