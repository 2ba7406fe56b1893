#!/usr/bin/env bash
# Configures and builds into build/ (Release); arguments go to cmake's
# configuration (scripts/run.sh leaves out the tests and benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build build -j"$(nproc)"
