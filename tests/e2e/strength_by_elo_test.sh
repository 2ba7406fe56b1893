#!/usr/bin/env bash
# A person chooses Options > Strength..., sets 1600 and plays 1.e4 against
# tornval: tornval answers, the game it saves names it "(Elo 1600)", the
# settings keep the Elo, and the next start sends it to the engine in place
# of the Knowledge level.
source "$(dirname "$0")/lib.sh"
start_with_tornval
window=$(board_window)
sleep 2
xdotool windowactivate --sync "$window" 2>/dev/null || true

# Options > Strength...: after Time, Game type and Knowledge.
xdotool mousemove --window "$window" 85 10 click 1
sleep 0.3
xdotool key --delay 60 Down Down Down Down Return
dialog=
for _ in $(seq 100); do
  dialog=$(xdotool search --onlyvisible --name '^Strength$' 2>/dev/null | head -1 || true)
  [ -n "$dialog" ] && break
  sleep 0.05
done
[ -n "$dialog" ] || fail "Options > Strength... opened no dialog"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
xdotool key --delay 40 ctrl+a
xdotool type --delay 40 1600
xdotool key Return
for _ in $(seq 100); do xdotool search --onlyvisible --name '^Strength$' >/dev/null 2>&1 || break; sleep 0.05; done
xdotool search --onlyvisible --name '^Strength$' >/dev/null 2>&1 && fail "the Strength dialog stayed open"

xdotool windowactivate --sync "$window" 2>/dev/null || true
screenshot "$window" "$WORK/before.png"
click_square "$window" e2
click_square "$window" e4
wait_for_reply "$window" "$WORK/before.png" || fail "no reply drawn on black's side"

close_board "$window"
[ -f "$WORK/lastgame.mvg" ] || fail "no lastgame.mvg was saved"
grep -qE '^1\. e4 [a-hKQRBNO]' "$WORK/lastgame.mvg" || fail "lastgame.mvg holds: $(cat "$WORK/lastgame.mvg")"
grep -qE '^\[Black "tornval [0-9.]+ \(Elo 1600\)"\]$' "$WORK/lastgame.mvg" ||
  fail "the saved game does not name the Elo: $(cat "$WORK/lastgame.mvg")"
grep -qx 'elo=1600' "$WORK/marlivant.INI" || fail "the settings do not keep the Elo: $(cat "$WORK/marlivant.INI")"

# The next start, with the scripted engine: the start-up sends the Elo.
cp "$SCRIPTED_ENGINE_BINARY" "$WORK/engine"
start_marlivant "$WORK/engine"
window=$(board_window)
wait_for_engine_line getboard
engine_received | grep -qxF 'style elo 1600' || fail "the start-up did not send the Elo"
engine_received | grep -q '^style knowledge' && fail "the start-up sent a Knowledge level as well"
echo "1 passed, 0 failed"
