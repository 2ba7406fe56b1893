#!/usr/bin/env bash
# Installs what is needed, builds, and starts Marlivant with tornval.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
scripts/build.sh
exec build/bin/marlivant "$@"
