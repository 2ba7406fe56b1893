#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for SECONDS
# (default 60) on its seed corpus, FUZZ_JOBS of them at once (default 1).
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]    TARGET: names as in build-fuzz/fuzz_targets.txt
#
# Inputs a run finds new go to build-fuzz/corpus/TARGET/, never into the
# repository. An input that crashes a target, breaks one of its properties
# or hangs it is kept in build-fuzz/findings/TARGET/ and the script fails.
# Each run's executions per second and total executions are in
# build-fuzz/fuzz-summary.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh sanitize
seconds=${1:-60}
shift || true
build=build-fuzz

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMARLIVANT_FUZZ=ON -DMARLIVANT_TESTS=OFF -DMARLIVANT_BENCH=OFF >/dev/null
nice -n 10 cmake --build "$build" --target fuzz_targets -j"$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen

summary=$build/fuzz-summary.txt
rows=$build/summary-rows
rm -rf "$rows" && mkdir -p "$rows"

# Runs one target; its summary row goes to $rows/NAME.
run_target() {
  local name=$1 binary=$2 seeds=$3 dictionary=$4
  local corpus=$build/corpus/$name findings=$build/findings/$name log=$build/logs/$name.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$findings/")
  [ "$dictionary" != "-" ] && options+=(-dict="$dictionary")
  echo "== $name: $seconds s"
  local status=0
  nice -n 10 "$binary" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  local rate runs result=ok
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -ne 0 ]; then
    result="FAILED (see $findings/ and $log)"
    grep -E 'ERROR|property failed|runtime error|SUMMARY' "$log" | head -5 || true
  fi
  printf '%-28s %8s %12s %14s  %s\n' "$name" "$seconds" "${rate:-?}" "${runs:-?}" "$result" | tee "$rows/$name"
}

# FUZZ_JOBS targets run at once (default 1).
jobs=${FUZZ_JOBS:-1}
names=()
while IFS=$'\t' read -r name binary seeds dictionary; do
  if [ $# -gt 0 ] && [[ ! " $* " =~ " $name " ]]; then
    continue
  fi
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$name" "$binary" "$seeds" "$dictionary" &
done <"$build/fuzz_targets.txt"
wait

printf '%-28s %8s %12s %14s  %s\n' target seconds exec/s executions result >"$summary"
failed=()
for name in "${names[@]}"; do
  if [ -f "$rows/$name" ]; then cat "$rows/$name" >>"$summary"; else echo "$name: no result" >>"$summary"; fi
  grep -q ' ok$' "$rows/$name" 2>/dev/null || failed+=("$name")
done

cat "$summary"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}; their inputs are in $build/findings/" >&2
  exit 1
fi
