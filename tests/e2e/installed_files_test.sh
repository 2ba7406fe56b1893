#!/usr/bin/env bash
# Installed into a prefix the user may write (as with --prefix ~/.local),
# Marlivant and tornval keep their files where a user looks for them: the
# settings in ~/.config/marlivant/, the last game in ~/.local/share/tornval/,
# and nothing new in the prefix's bin. The build's own folder, marked by the
# file the build writes there, is no installation.
source "$(dirname "$0")/lib.sh"
BUILD=$(cd "$(dirname "$MARLIVANT_BINARY")/.." && pwd)
[ -f "$BUILD/bin/marlivant-build-folder.txt" ] || fail "the build wrote no marker beside its programs"
PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" || fail "cmake --install failed"
listing() { (cd "$PREFIX/bin" && ls -A | tr '\n' ' '); }
[ "$(listing)" = "marlivant tornval tornval-checkers " ] || fail "bin holds after installing: $(listing)"

PLAYER_HOME=$WORK/home
mkdir -p "$PLAYER_HOME" "$WORK/elsewhere"
start_x
(cd "$WORK/elsewhere" && exec env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$PLAYER_HOME" "$PREFIX/bin/marlivant") \
  >"$WORK/marlivant.out" 2>&1 &
APP_PID=$!
window=$(board_window)
sleep 1.5  # the start-up sequence, at the tenth tick
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
for _ in $(seq 300); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.05; done
kill -0 "$APP_PID" 2>/dev/null && fail "marlivant did not end"
APP_PID=
# tornval writes the last game while Marlivant waits; give it its moment after the quit.
for _ in $(seq 100); do [ -f "$PLAYER_HOME/.local/share/tornval/lastgame.mvg" ] && break; sleep 0.05; done

[ "$(listing)" = "marlivant tornval tornval-checkers " ] || fail "after a run bin holds: $(listing)"
[ -s "$PLAYER_HOME/.config/marlivant/marlivant.INI" ] || fail "no settings in ~/.config/marlivant: $(cat "$WORK/marlivant.out")"
grep -q '^prog_name=tornval' "$PLAYER_HOME/.config/marlivant/marlivant.INI" || fail "settings lack the engine"
[ -s "$PLAYER_HOME/.local/share/tornval/lastgame.mvg" ] || fail "no last game in ~/.local/share/tornval"
[ -z "$(ls -A "$WORK/elsewhere")" ] || fail "files in the current folder: $(ls -A "$WORK/elsewhere")"
echo "1 passed, 0 failed"
