#!/usr/bin/env bash
# With the real tornval: a chess game loaded while playing checkers with
# tornval-checkers is drawn with the chess pieces, Game > New then starts a
# chess game drawn as one, and chess is the game type saved; a checkers game
# loaded while playing chess does the same the other way, and Options > Game
# type is checked as played.
source "$(dirname "$0")/lib.sh"
[ -n "$TORNVAL_BINARY" ] || fail "no tornval given"
start_x
cp "$MARLIVANT_BINARY" "$WORK/marlivant"
cp "$TORNVAL_BINARY" "$WORK/tornval"
cp "$TORNVAL_BINARY" "$WORK/tornval-checkers"
mark_build_folder
# Two moves each, so that no move's two squares are marked on the next position.
printf '[Event "Club"]\n[White "A"]\n[Black "B"]\n[Result "*"]\n\n1. e4 e5 *\n' >"$WORK/club.pgn"
printf '[GameType "21"]\n[Result "*"]\n\n1. 11-15 23-19 *\n' >"$WORK/club.pdn"

keys() {
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
}

# Game > Load game as (Ctrl+O), the file's path typed into the dialog.
load_game() {
  keys ctrl+o
  local dialog=
  for _ in $(seq 100); do
    dialog=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Open game$' 2>/dev/null | head -1 || true)
    [ -n "$dialog" ] && break
    sleep 0.05
  done
  [ -n "$dialog" ] || fail "Load game as opened no dialog"
  sleep 0.5
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  xdotool type --delay 20 "$1"
  xdotool key --clearmodifiers Return
  for _ in $(seq 100); do
    [ -z "$(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Open game$' 2>/dev/null || true)" ] && break
    sleep 0.05
  done
  sleep 2
}

# The board area of the window, saved as a picture.
board_picture() {
  screenshot "$window" "$WORK/window.png"
  convert "$WORK/window.png" -crop "376x318+2+$(menu_bar_height "$window")" +repage "$1"
}

# Options > Game type opened, its check marks seen with the board's top part.
menu_picture() {
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool mousemove --window "$window" 85 10 click 1
  sleep 0.3
  xdotool key --delay 60 Down Down Right
  sleep 0.5
  import -window root "$WORK/root.png"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  convert "$WORK/root.png" -crop "500x260+$X+$Y" +repage "$1"
  xdotool key --delay 60 Escape Escape Escape
  sleep 0.3
}

# Pixels that differ between two pictures of the board.
difference() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }

game_type_saved() { sed -n 's/^game_type=//p' "$WORK/marlivant.INI"; }

# Checkers: the start position, then a chess game loaded and a new game.
start_marlivant "$WORK/tornval-checkers" checkers
window=$(board_window)
sleep 3
keys ctrl+n
sleep 2
board_picture "$WORK/checkers_start.png"
menu_picture "$WORK/checkers_menu.png"
load_game "$WORK/club.pgn"
keys ctrl+n
sleep 2
board_picture "$WORK/chess_after_checkers.png"
menu_picture "$WORK/chess_menu_after_checkers.png"
close_board "$window"
[ "$(game_type_saved)" = chess ] || fail "playing the loaded chess game saved game_type=$(game_type_saved)"

# Chess: its start position drawn by a board that played chess from the start.
start_marlivant "$WORK/tornval" chess
window=$(board_window)
sleep 3
keys ctrl+n
sleep 2
board_picture "$WORK/chess_start.png"
menu_picture "$WORK/chess_menu.png"
[ "$(difference "$WORK/checkers_start.png" "$WORK/chess_start.png")" -gt 2000 ] ||
  fail "the chess and checkers start positions look alike"
[ "$(difference "$WORK/chess_start.png" "$WORK/chess_after_checkers.png")" -lt 50 ] ||
  fail "New after loading a chess game into checkers did not draw the chess start position"
[ "$(difference "$WORK/chess_menu.png" "$WORK/chess_menu_after_checkers.png")" -lt 50 ] ||
  fail "Options > Game type is not checked as chess after loading a chess game into checkers"

# And the other way: a checkers game loaded while playing chess.
load_game "$WORK/club.pdn"
keys ctrl+n
sleep 2
board_picture "$WORK/checkers_after_chess.png"
menu_picture "$WORK/checkers_menu_after_chess.png"
[ "$(difference "$WORK/checkers_start.png" "$WORK/checkers_after_chess.png")" -lt 50 ] ||
  fail "New after loading a checkers game into chess did not draw the checkers start position"
[ "$(difference "$WORK/checkers_menu.png" "$WORK/checkers_menu_after_chess.png")" -lt 50 ] ||
  fail "Options > Game type is not checked as checkers after loading a checkers game into chess"
close_board "$window"
[ "$(game_type_saved)" = checkers ] || fail "playing the loaded checkers game saved game_type=$(game_type_saved)"
echo "1 passed, 0 failed"
