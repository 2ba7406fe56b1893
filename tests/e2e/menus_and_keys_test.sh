#!/usr/bin/env bash
# A person uses the menus with the mouse and the keyboard and the arrow keys
# on the board: each reaches the engine as its commands.
source "$(dirname "$0")/lib.sh"
open_board_with_scripted_engine
xdotool windowactivate --sync "$window" 2>/dev/null || true

lines_before=0
# Runs an action and checks the lines the engine received because of it.
expect_commands() {
  local expected=$1 got
  shift
  lines_before=$(engine_received | wc -l)
  "$@"
  for _ in $(seq 100); do
    got=$(engine_received | tail -n +$((lines_before + 1)) | paste -sd'|')
    [ "$got" = "$expected" ] && return 0
    sleep 0.05
  done
  fail "expected '$expected', the engine received '$got'"
}

# Game > New is the first item of the first menu.
expect_commands "new|getboard" menu 25 Down Return
# Game > Go, the third item.
expect_commands "go|getboard" menu 25 Down Down Down Return
# Options > Time > 15 sec: the submenu's fifth item.
expect_commands "st 15" menu 85 Down Right Down Down Down Down Return
# Options > Knowledge > 3.
expect_commands "style knowledge3" menu 85 Down Down Down Right Down Down Return
# Shortcuts and arrow keys on the board.
expect_commands "force" xdotool key ctrl+f
expect_commands "undo|getboard" xdotool key Left
expect_commands "up|getboard" xdotool key Up
expect_commands "redo|getboard" xdotool key Right
expect_commands "end|getboard" xdotool key Down
echo "1 passed, 0 failed"
