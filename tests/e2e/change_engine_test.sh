#!/usr/bin/env bash
# Game > Change engine... keeps the game: ten moves against tornval, then
# Debian's stockfish (played through tornval's bridge) gets the game and the
# Knowledge and Time of the menus and answers the next move; then back to
# tornval, which goes on with the same game and saves it at close; to
# tornval-checkers and back, and the chess game stays.
source "$(dirname "$0")/lib.sh"
[ -n "$TORNVAL_BINARY" ] || fail "no tornval given"
STOCKFISH=/usr/games/stockfish
[ -x "$STOCKFISH" ] || fail "Debian's stockfish is needed: scripts/install-dependencies.sh"
start_with_tornval
window=$(board_window)
sleep 2
xdotool windowactivate --sync "$window" 2>/dev/null || true

# Stockfish as it is installed, behind a script that keeps what it is told.
cat >"$WORK/stockfish" <<SCRIPT
#!/bin/sh
tee -a "$WORK/stockfish.in" | exec $STOCKFISH
SCRIPT
chmod +x "$WORK/stockfish"

# A visible window of marlivant other than the board: a dialog.
wait_for_dialog() {
  local id
  for _ in $(seq "$1"); do
    for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null || true); do
      [ "$id" != "$window" ] && { echo "$id"; return 0; }
    done
    sleep 0.05
  done
  return 1
}

# Game > Change engine... (Ctrl+E), the program's path typed into the file dialog.
change_engine() {
  local dialog= try
  # The keys reach the active window: pressed again should the board not have been.
  for try in 1 2 3; do
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+e
    dialog=$(wait_for_dialog 60 || true)
    [ -n "$dialog" ] && break
  done
  [ -n "$dialog" ] || fail "Change engine opened no dialog"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  sleep 0.5
  xdotool type --delay 20 "$1"
  xdotool key Return
  for _ in $(seq 100); do
    xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -qx "$dialog" || return 0
    sleep 0.05
  done
  fail "the file dialog stayed open"
}

# Clicks a square as lib.sh does, on the board as wide as it is now: a long
# status line may have widened the window.
click_square() {
  local window=$1 square=$2 menu width file rank
  menu=$(menu_bar_height "$window")
  width=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, a, "x"); print a[1] }')
  file=$(( $(printf '%d' "'${square:0:1}") - 97 ))
  rank=${square:1:1}
  xdotool mousemove --window "$window" $((file * width / 8 + width / 16)) $((menu + (8 - rank) * 40 + 20)) click 1
}

uci_asked() {
  local count
  count=$(grep -c '^uci$' "$WORK/stockfish.in" 2>/dev/null)
  echo "${count:-0}"
}

# Waits until the engine has answered the move: its "move ..." line, the
# one kind of line a move gets that the status bar shows, changes the
# status bar; or black's half of the board changes. False after 30 s.
wait_for_answer() {
  local before=$1 menu geometry width height status board
  menu=$(menu_bar_height "$window")
  for _ in $(seq 60); do
    sleep 0.5
    screenshot "$window" "$WORK/now.png"
    geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
    width=${geometry%x*}
    height=${geometry#*x}
    status=$(compare -metric AE -extract "${width}x15+0+$((height - 17))" "$before" "$WORK/now.png" null: 2>&1 || true)
    board=$(compare -metric AE -extract "376x160+0+$menu" "$before" "$WORK/now.png" null: 2>&1 || true)
    [ "${status%% *}" -gt 20 ] || [ "${board%% *}" -gt 300 ] && return 0
  done
  return 1
}

# Plays a move by clicks and waits for the engine's answer.
play() {
  screenshot "$window" "$WORK/before.png"
  click_square "$window" "${1:0:2}"
  click_square "$window" "${1:2:2}"
  wait_for_answer "$WORK/before.png" ||
    fail "no answer to $1 ($2); the window: $(xdotool getwindowgeometry "$window" | tr '\n' ' '); stockfish was told: $(cat "$WORK/stockfish.in" 2>/dev/null)"
  sleep 0.5
}

# Options > Time > 3 sec, Options > Knowledge > 2.
menu 85 Down Right Return
menu 85 Down Down Down Right Down Return
# Ten moves: five of the player's, none of which a reply can make illegal
# but a check, and tornval's five answers.
for move in a2a3 b2b3 c2c3 d2d3 h2h3; do play "$move" tornval; done

change_engine "$WORK/stockfish"
# Asked "uci" by the board, which found it no engine of its own protocol,
# then by the bridge that plays it.
for _ in $(seq 200); do [ "$(uci_asked)" -ge 2 ] && break; sleep 0.05; done
[ "$(uci_asked)" -ge 2 ] || fail "no bridge asked stockfish: $(cat "$WORK/stockfish.in" 2>/dev/null)"
sleep 1
case "$(xdotool getwindowname "$window")" in stockfish*) ;; *) fail "title: $(xdotool getwindowname "$window")" ;; esac
play g2g3 stockfish
# Knowledge 2 is about 1800 Elo.
grep -qx 'setoption name UCI_Elo value 1800' "$WORK/stockfish.in" || fail "Knowledge 2 did not reach stockfish: $(cat "$WORK/stockfish.in")"
# The game of ten moves and the player's, then stockfish's answer in 3 seconds.
grep -qE '^position .* moves a2a3 [a-h][1-8][a-h][1-8] b2b3 [a-h][1-8][a-h][1-8] c2c3 [a-h][1-8][a-h][1-8] d2d3 [a-h][1-8][a-h][1-8] h2h3 [a-h][1-8][a-h][1-8] g2g3$' \
  "$WORK/stockfish.in" || fail "stockfish did not get the game: $(grep '^position' "$WORK/stockfish.in")"
movetime=$(grep -oE '^go movetime [0-9]+' "$WORK/stockfish.in" | tail -1 | awk '{print $3}')
[ -n "$movetime" ] && [ "$movetime" -le 3000 ] && [ "$movetime" -ge 1000 ] || fail "Time 3 sec gave: $(grep '^go' "$WORK/stockfish.in")"

change_engine "$WORK/tornval"
for _ in $(seq 100); do
  case "$(xdotool getwindowname "$window")" in tornval*) break ;; esac
  sleep 0.1
done
case "$(xdotool getwindowname "$window")" in tornval*) ;; *) fail "back to tornval: title $(xdotool getwindowname "$window")" ;; esac
play f2f3 "tornval again"

# To the other game: the chess game is saved as the change begins, and
# checkers plays its own last game (none yet: a new one).
cp "$TORNVAL_BINARY" "$WORK/tornval-checkers"
change_engine "$WORK/tornval-checkers"
for _ in $(seq 100); do
  case "$(xdotool getwindowname "$window")" in tornval-checkers*) break ;; esac
  sleep 0.1
done
[ "$(xdotool getwindowname "$window")" = tornval-checkers ] || fail "checkers: title $(xdotool getwindowname "$window")"
grep -q '7\. f3' "$WORK/lastgame.mvg" || fail "the chess game was not saved at the change: $(cat "$WORK/lastgame.mvg")"
change_engine "$WORK/tornval"
sleep 1

xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
for _ in $(seq 300); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.05; done
kill -0 "$APP_PID" 2>/dev/null && fail "marlivant did not end"
# The one game: the ten moves, stockfish's answer to g3, tornval's to f3;
# checkers kept its own.
[ -f "$WORK/lastgame-checkers.mvg" ] || fail "checkers saved no game of its own"
game=$(tr '\n' ' ' <"$WORK/lastgame.mvg")
echo "$game" | grep -qE '1\. a3 [^ ]+ 2\. b3 [^ ]+ 3\. c3 [^ ]+ 4\. d3 [^ ]+ 5\. h3 [^ ]+ 6\. g3 [^ ]+ 7\. f3 [^ ]+' ||
  fail "lastgame.mvg holds: $(cat "$WORK/lastgame.mvg")"
grep -qx 'prog_name=tornval' "$WORK/marlivant.INI" || fail "settings: $(cat "$WORK/marlivant.INI")"
echo "1 passed, 0 failed"
