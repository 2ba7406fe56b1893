#!/usr/bin/env bash
# The engine is started in its own directory and receives "marlivant" as its
# first line before the board window is shown; the start-up sequence follows
# about a second later.
source "$(dirname "$0")/lib.sh"
start_x
install_programs
mkdir -p "$WORK/engines" && mv "$WORK/engine" "$WORK/engines/engine"
start_marlivant "$WORK/engines/engine"

# Watch for the window as closely as the tools allow.
shown_at=
for _ in $(seq 2000); do
  if xdotool search --onlyvisible --pid "$APP_PID" >/dev/null 2>&1; then shown_at=$(now_ms); break; fi
  sleep 0.005
done
[ -n "$shown_at" ] || fail "the board window never appeared"

wait_for_engine_line marlivant
[ "$(engine_received | head -1)" = "marlivant" ] || fail "the first line was '$(engine_received | head -1)'"
grep -qxF "#cwd	$WORK/engines" "$SCRIPTED_ENGINE_LOG" || fail "the engine did not run in its own directory"
handshake_at=$(engine_received_at marlivant)
[ "$handshake_at" -le "$shown_at" ] || fail "handshake at $handshake_at ms, window shown at $shown_at ms"

wait_for_engine_line "load lastgame.mvg"
wait_for_engine_line "getboard"
expected=$'marlivant\nload lastgame.mvg\nstyle knowledge1\nst 7\ngetboard'
[ "$(engine_received | head -5)" = "$expected" ] || fail "start-up sequence was: $(engine_received | head -5 | tr '\n' '|')"
echo "1 passed, 0 failed"
