#!/usr/bin/env bash
# Builds tornval as an engine-testing framework does: `make EXE=NAME` in
# tornval/ of a fresh copy of the sources (the files git tracks or would,
# as they stand in the work tree, and no build folder), then checks that
# `NAME bench` searches the nodes the given reference build searches.
#
#   tornval/tests/make_build_test.sh REFERENCE_TORNVAL
#
# Exit status 77 (skipped) outside a git work tree.
set -euo pipefail
reference=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
if ! git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git work tree: nothing to copy the sources from" >&2
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
  if [ -e "$file" ]; then cp --parents -P "$file" "$work/src/"; fi
done)
make -C "$work/src/tornval" -j"$(nproc)" EXE="$work/tornval-make" >"$work/make.log" 2>&1 || {
  cat "$work/make.log" >&2
  echo "make EXE=... failed" >&2
  exit 1
}
nodes() { "$1" bench 2>&1 | grep '^Nodes searched' || true; }
built=$(nodes "$work/tornval-make")
expected=$(nodes "$reference")
if [ -z "$built" ] || [ "$built" != "$expected" ]; then
  echo "the program make built says '$built' where the reference says '$expected'" >&2
  exit 1
fi
echo "make EXE=... built tornval; bench: $built"
