#!/usr/bin/env bash
# A person presses e2 and then e4: the engine receives e2e4 and "getboard",
# and its reply is drawn on the board.
source "$(dirname "$0")/lib.sh"
open_board_with_scripted_engine
sleep 0.5
screenshot "$window" "$WORK/before.png"

click_square "$window" e2
click_square "$window" e4
wait_for_engine_line e2e4
after=$(engine_received | grep -A1 -xF e2e4 | tail -1)
[ "$after" = "getboard" ] || fail "e2e4 was followed by '$after'"
sleep 0.6
screenshot "$window" "$WORK/after.png"

# The pawn has left e2 and stands on e4: both squares look different now.
menu=$(menu_bar_height "$window")
changed() {
  local x=$1 y=$2 difference
  difference=$(compare -metric AE -extract "40x34+$x+$((menu + y + 3))" "$WORK/before.png" "$WORK/after.png" null: 2>&1 || true)
  [ "${difference%% *}" -gt 200 ]
}
changed $((4 * 47 + 4)) $((6 * 40)) || fail "e2 was not redrawn"
changed $((4 * 47 + 4)) $((4 * 40)) || fail "e4 was not redrawn"
changed $((0 * 47 + 4)) $((7 * 40)) && fail "a1 changed although nothing moved there"
echo "1 passed, 0 failed"
