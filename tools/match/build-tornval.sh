#!/bin/sh
# Builds tornval as it was at a commit, to play it against the current one:
#   tools/match/build-tornval.sh COMMIT FOLDER
# leaves FOLDER/tornval and FOLDER/tornval-checkers (and the build beside
# them in FOLDER/build). Only the engine is built: no board, tests or
# benchmarks.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 COMMIT FOLDER" >&2; exit 2; }
commit=$1
folder=$2
top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
mkdir -p "$folder/source"
git -C "$top" archive "$commit" | tar -x -C "$folder/source"
cmake -S "$folder/source" -B "$folder/build" -DCMAKE_BUILD_TYPE=Release -DMARLIVANT_GUI=OFF \
    -DMARLIVANT_TESTS=OFF -DMARLIVANT_BENCH=OFF > /dev/null
nice -n 10 cmake --build "$folder/build" -j2 --target tornval > /dev/null
cp "$folder/build/bin/tornval" "$folder/tornval"
ln -sf tornval "$folder/tornval-checkers"
echo "$folder/tornval-checkers ($(git -C "$top" log -1 --format='%h %s' "$commit"))"
