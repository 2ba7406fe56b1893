#!/usr/bin/env bash
# A person promotes a pawn by clicks with the real tornval: pressing e7 and
# then e8 opens the choice of the piece; Escape leaves the pawn where it
# stands, N makes a knight, drawn on e8 and kept in the saved game as =N.
source "$(dirname "$0")/lib.sh"
# White: a knight on a8 (a light square like e8, to compare with), a pawn on
# e7, a king and a rook; Black: a king on g8, which cannot reach e8 or a8.
cat >"$WORK/promotion.pgn" <<'PGN'
[Event "Promotion"]
[SetUp "1"]
[FEN "N5k1/4P3/8/8/8/8/8/K6R w - - 0 1"]

*
PGN
start_with_tornval --open "$WORK/promotion.pgn"
window=$(board_window)
menu=$(menu_bar_height "$window")

# The inside of a square in the normal view, clear of the marker's frame:
# the 320 x 320 board picture is stretched over the 380 x 323 board area.
inside() {
  local file rank
  file=$(( $(printf '%d' "'${1:0:1}") - 97 ))
  rank=${1:1:1}
  echo "33x28+$(( (file * 40 + 6) * 380 / 320 ))+$((menu + ((8 - rank) * 40 + 6) * 323 / 320))"
}
# The dark strokes of a square, averaged over a coarse grid: the squares'
# texture goes, a piece's outline stays.
strokes() { convert "$1" -crop "$(inside "$2")" +repage -colorspace Gray -threshold 40% -resize 11x10\! "$3"; }
# How far square $2 of picture $1 looks from square $4 of picture $3, 0 to 1000.
differs() {
  local out
  strokes "$1" "$2" "$WORK/a.png"
  strokes "$3" "$4" "$WORK/b.png"
  out=$(compare -metric RMSE "$WORK/a.png" "$WORK/b.png" null: 2>&1 || true)
  out=${out##*(}
  awk -v d="${out%)*}" 'BEGIN { printf "%d\n", d * 1000 }'
}

# The game is drawn, not the title picture: the empty light squares e6 and
# c6 look alike, the pawn on e7 and the knight on a8 stand out from them.
drawn() {
  [ "$(differs "$1" e6 "$1" c6)" -lt 30 ] && [ "$(differs "$1" e7 "$1" e6)" -gt 150 ] &&
    [ "$(differs "$1" a8 "$1" c6)" -gt 150 ]
}
for _ in $(seq 60); do
  sleep 0.5
  screenshot "$window" "$WORK/before.png"
  drawn "$WORK/before.png" && break
done
drawn "$WORK/before.png" || fail "the game with a pawn on e7 is not drawn"

# Escape: nothing is sent and the pawn stays on e7.
click_square "$window" e7
click_square "$window" e8
sleep 0.6
xdotool key Escape
sleep 0.6
screenshot "$window" "$WORK/escaped.png"
[ "$(differs "$WORK/before.png" e7 "$WORK/escaped.png" e7)" -lt 30 ] || fail "Escape moved the pawn"
[ "$(differs "$WORK/before.png" e8 "$WORK/escaped.png" e8)" -lt 30 ] || fail "Escape put a piece on e8"

# N: a white knight on e8, the pawn gone from e7.
click_square "$window" e7
click_square "$window" e8
sleep 0.6
xdotool key n
sleep 1
screenshot "$window" "$WORK/after.png"
[ "$(differs "$WORK/before.png" e7 "$WORK/after.png" e7)" -gt 150 ] || fail "the pawn is still on e7"
on_e8=$(differs "$WORK/before.png" e8 "$WORK/after.png" e8)
[ "$on_e8" -gt 150 ] || fail "no piece was drawn on e8"
like_knight=$(differs "$WORK/before.png" a8 "$WORK/after.png" e8)
[ "$like_knight" -lt 30 ] || fail "e8 does not show a white knight (as far from a8 as $like_knight, from an empty e8 $on_e8)"

xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
for _ in $(seq 300); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.05; done
kill -0 "$APP_PID" 2>/dev/null && fail "marlivant did not end"
grep -q 'e8=N' "$WORK/lastgame.mvg" || fail "lastgame.mvg holds: $(cat "$WORK/lastgame.mvg")"
echo "1 passed, 0 failed"
