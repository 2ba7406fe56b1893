#!/usr/bin/env bash
# Fails when an #include runs against the direction of the dependencies:
# in the board program app/ sits on top, then the board window, the engine
# console, the other windows, then the engine session and the settings, which
# never include each other, and common/ at the bottom; a folder may include
# its own files and those of lower folders only.
# In tornval the command line sits on top, then UCI and the bridge, then its
# own protocol, then the two games, which never include each other, and
# common/ at the bottom. Below both programs lie process/ (child processes
# and their lines) and search_info/ (the record of a search's progress and
# its readers), which either may include and which include nothing of
# theirs, and uci_link/ (the GUI's side of UCI), which tornval's uci/ and
# the tools may include and which includes only those two. The tools
# (tools/) may include tornval, the libraries below it and their own
# files, never the board program; tornval includes nothing of the tools;
# the command-line reader the tools share (tools/cli) includes nothing of
# ours beyond its own files.
# No two files of the board program include each other, directly or around
# a loop (a header and its source counted as one).
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank=([app]=5 [board]=4 [console]=3 [windows]=2 [engine]=1 [settings]=1 [common]=0 [process]=-1
  [search_info]=-1)
declare -A tornval_rank=([cli]=4 [uci]=3 [uci_link]=2 [protocol]=2 [chess]=1 [checkers]=1 [common]=0 [game.h]=0
  [process]=-1 [search_info]=-1)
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

# The libraries below both programs: each may include its own files and those named here.
declare -A lower_allowed=([process]="process" [search_info]="search_info" [uci_link]="uci_link process search_info")
for folder in "${!lower_allowed[@]}"; do
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^#include "([^/"]+).*/\1/' <<<"$text")
    if ! grep -qw -- "$target" <<<"${lower_allowed[$folder]}"; then
      echo "$file:$line: $folder/ must not include $target/ ($text)"
      status=1
    fi
  done < <(grep -rnE '^#include "' "$folder" --include='*.h' --include='*.cpp' || true)
done

# tornval, its tests and fuzzers included, includes only itself, the
# libraries below it and (its tests) the tests' support: nothing of the
# tools or the board program.
tornval_include_ok() {
  local file=$1 target=$2
  case "$target" in
  process/* | search_info/* | uci_link/*) [ -e "$target" ] ;;
  support/*) [ -e "tests/$target" ] ;;
  *) [ -e "$(dirname "$file")/$target" ] || [ -e "tornval/$target" ] ;;
  esac
}
while IFS=: read -r file line text; do
  target=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$text")
  if ! tornval_include_ok "$file" "$target"; then
    echo "$file:$line: tornval/ includes only itself and the libraries below it ($text)"
    status=1
  fi
done < <(grep -rnE '^#include "' tornval --include='*.h' --include='*.cpp' || true)
if grep -rnE 'tool_cli|match_core|tuner_core|tools/' tornval --include=CMakeLists.txt; then
  echo "tornval/: a CMakeLists.txt links or names the tools"
  status=1
fi

# The tools include tornval (chess/, checkers/, common/, protocol/, uci/,
# cli/, game.h), the libraries below it, the tests' support (their tests),
# tools/cli, the match runner's library, and their own folder's files;
# never the board program.
tools_include_ok() {
  local file=$1 target=$2 dir
  dir=$(dirname "$file")
  case "$target" in
  process/* | search_info/* | uci_link/* | support/*) [ -e "$target" ] || [ -e "tests/$target" ] ;;
  */*) [ -e "tornval/$target" ] ;;
  *) [ -e "$dir/$target" ] || [ -e "tornval/$target" ] || [ -e "tools/cli/$target" ] || [ -e "tools/match/$target" ] ||
    [ -e "$dir/../$target" ] ;;
  esac
}
while IFS=: read -r file line text; do
  target=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$text")
  if ! tools_include_ok "$file" "$target"; then
    echo "$file:$line: tools/ include nothing of the board program ($text)"
    status=1
  fi
done < <(grep -rnE '^#include "' tools --include='*.h' --include='*.cpp' || true)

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
