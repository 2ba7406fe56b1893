#!/usr/bin/env bash
# Installs what building and running need, builds Marlivant and tornval
# (without the tests), and starts Marlivant with tornval.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh build
scripts/build.sh -DMARLIVANT_TESTS=OFF -DMARLIVANT_BENCH=OFF
exec build/bin/marlivant "$@"
