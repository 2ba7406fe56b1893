#!/usr/bin/env bash
# How long tornval takes over UCI commands, as a GUI sees it:
#   1. for Hash 16 and 4096: the readyok after "setoption name Hash", the
#      first "go depth 12" after it, a second one, the readyok after
#      "ucinewgame" and the first "go depth 12" after that (the first search
#      of a game should take about as long as the next);
#   2. "go movetime N" for N 1000 and 5000 on four positions (the start, a
#      middle game, a queen's mate to find, a pawn ending): the time to its
#      bestmove and the depth it reached (it should take N, less 30 ms).
#   uci_timing.sh [TORNVAL]
# TORNVAL defaults to build/bin/tornval of this checkout. The times are wall
# times from sending the command to reading its answer.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
tornval=${1:-$here/../../build/bin/tornval}
[ -x "$tornval" ] || { echo "no tornval program at $tornval" >&2; exit 2; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }
last_depth=""

start_engine() {
  coproc ENGINE { "$tornval" --uci; }
  send uci
  wait_for uciok
}
stop_engine() {
  send quit
  wait "$ENGINE_PID" || true
}
send() { printf '%s\n' "$1" >&"${ENGINE[1]}"; }
# Reads up to a line that starts with $1, keeping the depth of the last info line with a pv.
wait_for() {
  local line
  while IFS= read -r line <&"${ENGINE[0]}"; do
    if [[ $line =~ ^info\ depth\ ([0-9]+)\ .*\ pv\  ]]; then last_depth=${BASH_REMATCH[1]}; fi
    [[ $line == "$1"* ]] && return 0
  done
  echo "tornval ended before $1" >&2
  exit 1
}
# Sets elapsed to the milliseconds from sending the commands (all but the
# first argument) to a line starting with the first.
elapsed=0
took() {
  local prefix=$1 start
  shift
  start=$(now_ms)
  for command in "$@"; do send "$command"; done
  wait_for "$prefix"
  elapsed=$(($(now_ms) - start))
}

for hash in 16 4096; do
  start_engine
  took readyok "setoption name Hash value $hash" isready
  ready=$elapsed
  took bestmove "position startpos" "go depth 12"
  first=$elapsed
  took bestmove "position startpos moves e2e4" "go depth 12"
  second=$elapsed
  took readyok ucinewgame isready
  new_game=$elapsed
  took bestmove "position startpos" "go depth 12"
  after_new_game=$elapsed
  stop_engine
  echo "Hash $hash: readyok $ready ms; go depth 12: first $first ms, next $second ms;" \
    "after ucinewgame: readyok $new_game ms, go depth 12 $after_new_game ms"
done

start_engine
for movetime in 1000 5000; do
  for fen in \
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" \
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4" \
    "8/8/8/4k3/8/8/8/1Q2K3 w - - 0 1" \
    "8/5pk1/6p1/8/8/6P1/5PK1/8 w - - 0 1"; do
    took readyok ucinewgame isready
    took bestmove "position fen $fen" "go movetime $movetime"
    echo "go movetime $movetime: $elapsed ms, depth $last_depth | $fen"
  done
done
stop_engine
