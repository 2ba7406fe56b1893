#!/bin/sh
# Runs perft from the starting position with tornval and then with Debian's
# stockfish ("go perft"), and prints both speeds and their ratio.
#   perft_vs_stockfish.sh [TORNVAL [DEPTH]]
# TORNVAL is the tornval program (default: build/bin/tornval of this checkout)
# or the chess_perft_bench program; DEPTH defaults to 6. Stockfish's time is
# measured around its run, less the time it needs to start and quit.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
tornval=${1:-$here/../../build/bin/tornval}
depth=${2:-6}
stockfish=${STOCKFISH:-/usr/games/stockfish}

[ -x "$tornval" ] || { echo "no tornval program at $tornval" >&2; exit 2; }
[ -x "$stockfish" ] || { echo "no stockfish at $stockfish (apt-get install stockfish)" >&2; exit 2; }

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# tornval reports "# perft DEPTH NODES MILLISECONDS" itself. Its "quit" ends
# at once, so it is sent only after the answer has come.
case $(basename "$tornval") in
    *bench*) line=$("$tornval" "$depth" | grep '^# perft') ;;
    *)
        out=$(mktemp)
        trap 'rm -f "$out"' EXIT
        {
            printf 'perft %s\n' "$depth"
            while ! grep -q '^# perft' "$out"; do sleep 0.05; done
            printf 'quit\n'
        } | "$tornval" > "$out"
        line=$(grep '^# perft' "$out")
        ;;
esac
t_nodes=$(echo "$line" | awk '{print $4}')
t_ms=$(echo "$line" | awk '{print $5}')

start=$(now_ms)
printf 'isready\nquit\n' | "$stockfish" > /dev/null
idle_ms=$(( $(now_ms) - start ))
start=$(now_ms)
s_nodes=$(printf 'position startpos\ngo perft %s\nquit\n' "$depth" | "$stockfish" | awk '/Nodes searched/ {print $3}')
s_ms=$(( $(now_ms) - start - idle_ms ))

[ "$t_ms" -gt 0 ] || t_ms=1
[ "$s_ms" -gt 0 ] || s_ms=1
awk -v tn="$t_nodes" -v tm="$t_ms" -v sn="$s_nodes" -v sm="$s_ms" -v d="$depth" 'BEGIN {
    ts = tn / tm * 1000; ss = sn / sm * 1000
    printf "perft %d from the starting position\n", d
    printf "tornval:   %d nodes in %d ms, %.1f million nodes per second\n", tn, tm, ts / 1e6
    printf "stockfish: %d nodes in %d ms, %.1f million nodes per second\n", sn, sm, ss / 1e6
    printf "ratio tornval/stockfish: %.2f\n", ts / ss
    if (tn != sn) { print "node counts differ!"; exit 1 }
}'
