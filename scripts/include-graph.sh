#!/usr/bin/env bash
# Prints the folder-level include graph of the board program: one line per
# pair of folders, "from -> to (number of #include lines)". Tests, benchmarks,
# tools and tornval (a program of its own) are left out.
# Given folders (scripts/include-graph.sh app board), prints instead the
# file-level graph of their files, a header and its source counted as one.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$#" -gt 0 ]; then
  grep -rHoE '^#include "[^"]+"' "$@" --include='*.h' --include='*.cpp' |
    sed -E 's/^([^:]+)\.[a-z]+:#include "([^"]+)\.[a-z]+"$/\1 -> \2/' |
    awk '$1 != $3' | sort -u
  exit 0
fi
folders=(app board console windows engine settings common process search_info)
for folder in "${folders[@]}"; do
  [ -d "$folder" ] || continue
  grep -rhoE '^#include "[a-z_]+/' "$folder" --include='*.h' --include='*.cpp' |
    sed -E 's/^#include "([a-z_]+)\//\1/' |
    { grep -vx "$folder" || true; } |
    sort | uniq -c |
    awk -v from="$folder" '{ printf "%s -> %s (%d)\n", from, $2, $1 }'
done
