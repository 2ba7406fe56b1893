#!/usr/bin/env bash
# Fails when an #include runs against the direction of the dependencies:
# in the board program app/ sits on top, then the board window, the engine
# console, the other windows, then the engine session and the settings, which
# never include each other, and common/ at the bottom; a folder may include
# its own files and those of lower folders only.
# In tornval the command line sits on top, then UCI and the bridge, then its
# own protocol, then the two games, which never include each other, and
# common/ at the bottom. Below both programs lies process/ (child processes
# and their lines), which either may include and which includes nothing of
# theirs. Tests, benchmarks and tools may include anything, but the
# command-line reader the tools share (tools/cli) includes nothing of ours
# beyond its own files. No two files of the board program include each
# other, directly or around a loop (a header and its source counted as one).
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank=([app]=5 [board]=4 [console]=3 [windows]=2 [engine]=1 [settings]=1 [common]=0 [process]=-1)
declare -A tornval_rank=([cli]=4 [uci]=3 [protocol]=2 [chess]=1 [checkers]=1 [common]=0 [game.h]=0 [process]=-1)
status=0

# Prints "file:line: folder includes target" for every include from a file of
# folder $1 (under root $2) whose target folder the check function refuses.
check_folder() {
  local root=$1 folder=$2 allowed=$3
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^#include "([^/"]+).*/\1/' <<<"$text")
    if ! "$allowed" "$folder" "$target"; then
      echo "$file:$line: $folder/ must not include $target/ ($text)"
      status=1
    fi
  done < <(grep -rnE '^#include "' "$root$folder" --include='*.h' --include='*.cpp' || true)
}

board_allowed() {
  local from=$1 to=$2
  [ -n "${rank[$to]+x}" ] || return 1
  [ "${rank[$to]}" -lt "${rank[$from]}" ] || [ "$to" = "$from" ]
}

tornval_allowed() {
  local from=$1 to=$2
  [ -n "${tornval_rank[$to]+x}" ] || return 1
  [ "${tornval_rank[$to]}" -lt "${tornval_rank[$from]}" ] || [ "$to" = "$from" ]
}

for folder in "${!rank[@]}"; do
  [ -d "$folder" ] && check_folder "" "$folder" board_allowed
done
for folder in "${!tornval_rank[@]}"; do
  [ -d "tornval/$folder" ] && check_folder tornval/ "$folder" tornval_allowed
done

while IFS=: read -r file line text; do
  target=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$text")
  if [ ! -e "tools/cli/$target" ]; then
    echo "$file:$line: tools/cli/ includes only its own files ($text)"
    status=1
  fi
done < <(grep -rnE '^#include "' tools/cli --include='*.h' --include='*.cpp' --exclude-dir=tests || true)

# No file of the board program may reach itself through includes: a header
# and its source count as one unit, so that two units calling each other
# show as a loop.
include_edges() {
  grep -rHoE '^#include "[^"]+"' app board console windows engine settings common process \
    --include='*.h' --include='*.cpp' --exclude-dir=tests |
    sed -E 's/^([^:]+)\.[a-z]+:#include "([^"]+)\.[a-z]+"$/\1 \2/' |
    awk '$1 != $2 && $2 ~ /^(app|board|console|windows|engine|settings|common|process)\//'
}
if ! loop=$(include_edges | tsort 2>&1 >/dev/null) || [ -n "$loop" ]; then
  echo "files that include each other, directly or around a loop:"
  echo "$loop"
  status=1
fi

if [ "$status" -eq 0 ]; then
  echo "includes: every dependency runs downward"
fi
exit "$status"
