#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for SECONDS
# (default 60) on its seed corpus, one after the other.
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
printf '%-28s %8s %12s %14s  %s\n' target seconds exec/s executions result >"$summary"
failed=()
while IFS=$'\t' read -r name binary seeds dictionary; do
  if [ $# -gt 0 ] && [[ ! " $* " =~ " $name " ]]; then
    continue
  fi
  corpus=$build/corpus/$name
  findings=$build/findings/$name
  log=$build/logs/$name.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$findings/")
  [ "$dictionary" != "-" ] && options+=(-dict="$dictionary")
  echo "== $name: $seconds s"
  status=0
  nice -n 10 "$binary" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  result=ok
  if [ "$status" -ne 0 ]; then
    result="FAILED (see $findings/ and $log)"
    failed+=("$name")
    grep -E 'ERROR|property failed|runtime error|SUMMARY' "$log" | head -5 || true
  fi
  printf '%-28s %8s %12s %14s  %s\n' "$name" "$seconds" "${rate:-?}" "${runs:-?}" "$result" | tee -a "$summary"
done <"$build/fuzz_targets.txt"

cat "$summary"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}; their inputs are in $build/findings/" >&2
  exit 1
fi
