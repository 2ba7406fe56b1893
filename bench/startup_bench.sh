#!/usr/bin/env bash
# The board window's start-up against a bare Qt 6 window with a menu bar and
# a status bar (bench/bare_window.cpp): the time from the program's start to
# its window's first map on a private Xvfb display (no window manager), and
# the resident memory (VmRSS) of the idle program a few seconds later, the
# board with tornval running. The two start in turn, PAIRS times (7 unless
# given), each board run from a fresh copy beside tornval with no settings;
# prints every pair, then the medians and their ratio: of the time to the
# map, and of the processor time the main thread took until then (which a
# busy machine's waits for a processor leave out).
#
#   bench/startup_bench.sh [BUILD_DIR] [PAIRS]
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
PAIRS=${2:-7}
BIN=$BUILD/bin
for program in marlivant tornval bare_window window_start_bench; do
  [ -x "$BIN/$program" ] || { echo "missing $BIN/$program (build with -DMARLIVANT_BENCH=ON)" >&2; exit 1; }
done

WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

for display in $(seq 141 190); do
  if [ ! -e /tmp/.X11-unix/X$display ] && [ ! -e /tmp/.X$display-lock ]; then
    Xvfb :$display -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=:$display
    break
  fi
done
[ -n "$XVFB_PID" ] || { echo "no free X display" >&2; exit 1; }
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
mkdir -p "$HOME" "$WORK/runtime" && chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR=$WORK/runtime

# One measured start: "<seconds> <kB> <processor seconds> <wait seconds>";
# a run the X server failed is tried again, twice at most.
measure() {
  local attempt result
  for attempt in 1 2 3; do
    if result=$("$BIN/window_start_bench" -- "$@"); then
      echo "$result"
      return
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || { echo "Xvfb has ended" >&2; exit 1; }
  done
  echo "$1 did not start three times" >&2
  exit 1
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

board_times=() bare_times=() board_kb=() bare_kb=() board_cpus=() bare_cpus=()
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
printf '%-5s %12s %12s %12s %12s %12s %12s\n' pair "board s" "bare s" "board cpu s" "bare cpu s" "board kB" \
  "bare kB"
for pair in $(seq "$PAIRS"); do
  run=$WORK/run$pair
  mkdir -p "$run"
  cp "$BIN/marlivant" "$BIN/tornval" "$run/"
  read -r board_s board_k board_cpu _ <<<"$(cd "$run" && measure "$run/marlivant")"
  read -r bare_s bare_k bare_cpu _ <<<"$(measure "$BIN/bare_window")"
  [ -n "$board_s" ] && [ -n "$bare_s" ] || exit 1
  printf '%-5s %12s %12s %12s %12s %12s %12s\n' "$pair" "$board_s" "$bare_s" "$board_cpu" "$bare_cpu" "$board_k" "$bare_k"
  board_times+=("$board_s") bare_times+=("$bare_s") board_kb+=("$board_k") bare_kb+=("$bare_k")
  board_cpus+=("$board_cpu") bare_cpus+=("$bare_cpu")
  # The board's tornval sees the end of its input and quits.
  for _ in $(seq 50); do pgrep -f "$run/tornval" >/dev/null || break; sleep 0.1; done
done
board_med=$(printf '%s\n' "${board_times[@]}" | median)
bare_med=$(printf '%s\n' "${bare_times[@]}" | median)
board_cpu_med=$(printf '%s\n' "${board_cpus[@]}" | median)
bare_cpu_med=$(printf '%s\n' "${bare_cpus[@]}" | median)
board_kb_med=$(printf '%s\n' "${board_kb[@]}" | median)
bare_kb_med=$(printf '%s\n' "${bare_kb[@]}" | median)
printf 'median start: board %.4f s, bare window %.4f s, ratio %.2f\n' "$board_med" "$bare_med" \
  "$(awk -v a="$board_med" -v b="$bare_med" 'BEGIN { print a / b }')"
printf 'median processor time of the main thread to the map: board %.4f s, bare window %.4f s, ratio %.2f\n' \
  "$board_cpu_med" "$bare_cpu_med" "$(awk -v a="$board_cpu_med" -v b="$bare_cpu_med" 'BEGIN { print a / b }')"
printf 'median resident: board %.1f MB, bare window %.1f MB (1 MB = 1000 kB)\n' \
  "$(awk -v k="$board_kb_med" 'BEGIN { print k / 1000 }')" "$(awk -v k="$bare_kb_med" 'BEGIN { print k / 1000 }')"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
