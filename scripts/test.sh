#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite. The
# end-to-end tests start their own X server (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
