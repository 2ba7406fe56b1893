#!/usr/bin/env bash
# Closing the board window with the window system's close request writes the
# settings, tells the engine to save the game and, no sooner than five
# seconds later, to quit.
source "$(dirname "$0")/lib.sh"
open_board_with_scripted_engine
# The engine is kept in the settings once the board has read its answer.
sleep 0.5

xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
wait_for_engine_line "save lastgame.mvg"
[ -f "$WORK/marlivant.INI" ] || fail "no settings file after the close"
grep -q '^prog_name=engine' "$WORK/marlivant.INI" || fail "settings file lacks the engine: $(cat "$WORK/marlivant.INI")"
for _ in $(seq 600); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.05; done
kill -0 "$APP_PID" 2>/dev/null && fail "marlivant did not end"
wait_for_engine_line quit
saved_at=$(engine_received_at "save lastgame.mvg")
quit_at=$(engine_received_at quit)
[ $((quit_at - saved_at)) -ge 5000 ] || fail "quit came $((quit_at - saved_at)) ms after the save"
echo "1 passed, 0 failed"
