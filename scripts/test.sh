#!/usr/bin/env bash
# Installs what is needed, checks the style and the direction of the
# includes, builds, and runs the whole test suite: the program's tests (the
# end-to-end ones start their own X server, Xvfb) and the artwork generator's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh build test
scripts/check-format.sh
scripts/check-includes.sh
scripts/build.sh -DMARLIVANT_TESTS=ON -DMARLIVANT_BENCH=ON
ctest --test-dir build --output-on-failure -j"$(nproc)"
cmake -S tools/artgen -B build/artgen -DCMAKE_BUILD_TYPE=Release
cmake --build build/artgen -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build/artgen --output-on-failure -j"$(nproc)"
