#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from its clang-format form
# (.clang-format); `clang-format -i FILE` puts it right.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "format: every C++ file is in the house style"
