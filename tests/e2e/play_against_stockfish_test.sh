#!/usr/bin/env bash
# A UCI engine given on the command line plays: marlivant /usr/games/stockfish
# answers a clicked move through tornval's bridge; Stockfish killed, the next
# move is answered all the same. A program that speaks neither protocol
# leaves the title saying the engine stopped.
source "$(dirname "$0")/lib.sh"
[ -n "$TORNVAL_BINARY" ] || fail "no tornval given"
STOCKFISH=/usr/games/stockfish
[ -x "$STOCKFISH" ] || fail "Debian's stockfish is needed: scripts/install-dependencies.sh"
start_x
cp "$MARLIVANT_BINARY" "$WORK/marlivant"
cp "$TORNVAL_BINARY" "$WORK/tornval"
mark_build_folder

start_marlivant "$STOCKFISH"
window=$(board_window)
sleep 3
bridge=$(pgrep -P "$APP_PID" -x tornval || true)
[ -n "$bridge" ] || fail "no bridge runs: $(ps -o pid,ppid,args --ppid "$APP_PID")"
screenshot "$window" "$WORK/before.png"
click_square "$window" e2
click_square "$window" e4
wait_for_reply "$window" "$WORK/before.png" || fail "stockfish's reply was not drawn"

stockfish=$(pgrep -P "$bridge" || true)
[ -n "$stockfish" ] || fail "no stockfish behind the bridge"
kill -9 "$stockfish"
sleep 0.5
screenshot "$window" "$WORK/before2.png"
click_square "$window" d2
click_square "$window" d4
wait_for_reply "$window" "$WORK/before2.png" || fail "after the kill, the next move was not answered"
case "$(xdotool getwindowname "$window")" in *stopped*) fail "title says stopped while an engine plays" ;; esac
kill "$APP_PID" 2>/dev/null || true
wait "$APP_PID" 2>/dev/null || true

start_marlivant /bin/cat
window=$(board_window)
for _ in $(seq 100); do
  case "$(xdotool getwindowname "$window")" in *"(engine stopped)"*) break ;; esac
  sleep 0.1
done
case "$(xdotool getwindowname "$window")" in
  *"(engine stopped)"*) ;;
  *) fail "a program that speaks neither protocol: title $(xdotool getwindowname "$window")" ;;
esac
echo "1 passed, 0 failed"
