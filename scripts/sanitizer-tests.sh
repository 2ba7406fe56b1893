#!/usr/bin/env bash
# The hardening runs of CI, after the normal test run:
#   1. the whole test suite built with AddressSanitizer and
#      UndefinedBehaviorSanitizer (build-asan/): unit, window and end-to-end
#      tests, tornval's tests and its soak, and the artwork generator's tests;
#   2. tornval built with ThreadSanitizer (build-tsan/): its tests and its
#      protocol conversations, which run the search thread against the
#      command handler;
#   3. every fuzz target for FUZZ_SECONDS (default 30) on its seed corpus,
#      as many at once as the machine has cores.
# Every sanitizer report, also one from a child process that no test looks
# at (an engine the board started), lands in build-*/sanitizer-reports/ and
# fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh sanitize
root=$PWD
jobs=$(nproc)

# Reports go to files, so those of child processes are seen too.
reports_clean() {
  local folder=$1
  if compgen -G "$folder/*" >/dev/null; then
    echo "sanitizer reports in $folder:" >&2
    cat "$folder"/* >&2
    return 1
  fi
}

# The checkers endgame database takes minutes to build even without a
# sanitizer: the sanitizer builds share the plain build's, made by its tests
# (or, without them, by the first sanitizer build's tests).
test_cache=$root/build/cache
mkdir -p "$test_cache"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer: the whole test suite"
asan_reports=$root/build-asan/sanitizer-reports
rm -rf "$asan_reports" && mkdir -p "$asan_reports"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLIVANT_SANITIZE=address,undefined -DMARLIVANT_BENCH=OFF \
  -DMARLIVANT_TEST_CACHE_DIR="$test_cache"
cmake --build build-asan -j"$jobs"
cmake -S tools/artgen -B build-asan/artgen -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake --build build-asan/artgen -j"$jobs"
(
  export ASAN_OPTIONS="log_path=$asan_reports/asan:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="log_path=$asan_reports/ubsan:print_stacktrace=1:halt_on_error=1"
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
  QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan/artgen --output-on-failure -j"$jobs"
)
reports_clean "$asan_reports"

echo "== ThreadSanitizer: tornval's tests and protocol conversations"
tsan_reports=$root/build-tsan/sanitizer-reports
rm -rf "$tsan_reports" && mkdir -p "$tsan_reports"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLIVANT_SANITIZE=thread -DMARLIVANT_GUI=OFF \
  -DMARLIVANT_BENCH=OFF -DMARLIVANT_TEST_CACHE_DIR="$test_cache"
cmake --build build-tsan -j"$jobs" --target tornval tornval_tests
(
  export TSAN_OPTIONS="log_path=$tsan_reports/tsan:halt_on_error=1:second_deadlock_stack=1"
  ctest --test-dir build-tsan --output-on-failure -j"$jobs" -L tornval
)
reports_clean "$tsan_reports"

echo "== Fuzzing: every target for ${FUZZ_SECONDS:-30} s"
FUZZ_JOBS=${FUZZ_JOBS:-$jobs} scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
