#!/usr/bin/env bash
# The Debian package as a new user meets it: cpack makes it and lintian
# finds no error or warning in it, apt-get installs it, a user whose home is
# a fresh folder starts /usr/games/marlivant under a private X server, plays
# 1.e4 against the installed tornval by clicking, closes the window, starts
# Marlivant again and finds the game resumed. Then what could lock the user
# out: a bad engine path on the command line leaves the saved engine as it
# was, a game file opens through the desktop entry's command, and a saved
# window size of zero still gives a visible window. Last, the package is
# removed and purged, and nothing of it is left under /usr.
# Argument: the build folder (built, with the tests). Needs root, or sudo.
BUILD=$(cd "${1:-build}" && pwd)
source "$(dirname "$0")/../e2e/lib.sh" /usr/games/marlivant "" ""

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
as_root() { "${sudo_cmd[@]}" "$@"; }
apt_get() { as_root env DEBIAN_FRONTEND=noninteractive apt-get -y -qq "$@"; }

PLAYER=marlivant-player
PLAYER_HOME=$(mktemp -d /tmp/marlivant-home.XXXXXX)
package_cleanup() {
  cleanup
  as_root userdel "$PLAYER" 2>/dev/null || true
  as_root rm -rf "$PLAYER_HOME"
  if dpkg-query -W -f='${Status}' marlivant 2>/dev/null | grep -q 'install ok'; then apt_get purge marlivant >/dev/null; fi
}
trap package_cleanup EXIT

dpkg-query -W -f='${Status}' marlivant 2>/dev/null | grep -q 'install ok' &&
  fail "a marlivant package is installed already; remove it first"

# The package: its name, its library dependencies, its files under /usr.
rm -f "$BUILD"/marlivant_*.deb
(cd "$BUILD" && cpack -G DEB >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$BUILD"/marlivant_*_amd64.deb)
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "marlivant_${version}_amd64.deb" ] || fail "package file named $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\.||; s|/$||' | grep -v '^$' >"$WORK/files"
grep -v '^/usr\(/\|$\)' "$WORK/files" && fail "files outside /usr"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"
[ "$(grep -c '^/usr/games/' "$WORK/files")" -eq 3 ] || fail "games holds: $(grep '^/usr/games/' "$WORK/files")"
grep '^/usr/bin' "$WORK/files" && fail "programs in /usr/bin"
ours=$(grep -vxE '/usr|/usr/games|/usr/share|/usr/share/(applications|doc|icons|icons/hicolor|man|man/man6|metainfo|mime|mime/packages)|/usr/share/icons/hicolor/[0-9x]+(/apps)?' "$WORK/files")

# Debian's own checks: no error and no warning. The notes it still gives are
# explained in the README.
lintian --fail-on error,warning --display-info "$deb" >"$WORK/lintian.log" 2>&1 ||
  { cat "$WORK/lintian.log" >&2; fail "lintian found errors or warnings"; }
echo "ok: lintian finds no error or warning$( [ -s "$WORK/lintian.log" ] && printf '; its notes:\n%s' "$(cat "$WORK/lintian.log")")"

apt_get install "$deb" >"$WORK/apt.log" 2>&1 || { cat "$WORK/apt.log" >&2; fail "apt-get install failed"; }
for file in $ours; do [ -e "$file" ] || [ -L "$file" ] || fail "installed package lacks $file"; done
echo "ok: $(basename "$deb") installed, Depends: $depends"

# A plain user, since root may write /usr/bin, where tornval keeps its games
# only when it can.
as_root userdel "$PLAYER" 2>/dev/null || true
as_root useradd --no-create-home --home-dir "$PLAYER_HOME" --shell /bin/sh --user-group "$PLAYER"
as_root chown "$PLAYER:$PLAYER" "$PLAYER_HOME"
as_root chmod 755 "$PLAYER_HOME"
runtime_dir="$PLAYER_HOME/.runtime"
as_root install -d -m 700 -o "$PLAYER" -g "$PLAYER" "$runtime_dir"

start_x
# The player, in the player's home and environment.
player=(setpriv --reuid="$PLAYER" --regid="$PLAYER" --init-groups
  env -i HOME="$PLAYER_HOME" PATH=/usr/games:/usr/bin:/bin DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$runtime_dir" LANG=C.UTF-8)
# Runs a command as the player and waits for it.
as_player() { (cd "$PLAYER_HOME" && exec "${sudo_cmd[@]}" "${player[@]}" "$@"); }
# Starts a command as the player; APP_PID is its process, which exec keeps
# the same from the subshell on.
start_as_player() {
  (cd "$PLAYER_HOME" && exec "${sudo_cmd[@]}" "${player[@]}" "$@") >>"$WORK/marlivant.out" 2>&1 &
  APP_PID=$!
}
# Starts the installed Marlivant as the player, with the arguments given.
start_installed_marlivant() { start_as_player /usr/games/marlivant "$@"; }
close_board() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers alt+F4
  # The board waits five seconds for the engine to save before it ends.
  for _ in $(seq 300); do kill -0 "$APP_PID" 2>/dev/null || return 0; sleep 0.05; done
  fail "marlivant did not end"
}
# Pixels that differ between two screenshots in a region of the board area.
difference() {
  local menu=$1 region=$2 first=$3 second=$4 geometry
  case $region in
    black) geometry="376x160+0+$menu" ;;
    white) geometry="376x160+0+$((menu + 160))" ;;
    board) geometry="376x320+0+$menu" ;;
  esac
  compare -metric AE -extract "$geometry" "$first" "$second" null: 2>&1 | cut -d' ' -f1 || true
}
# Waits until the screenshot differs from the picture given in the region by
# more than (or, with "less", at most) the number of pixels given.
wait_for_board() {
  local window=$1 menu=$2 region=$3 relation=$4 limit=$5 picture=$6 shot=$7 pixels
  for _ in $(seq 60); do
    screenshot "$window" "$shot"
    pixels=$(difference "$menu" "$region" "$picture" "$shot")
    if [ "$relation" = more ] && [ "$pixels" -gt "$limit" ]; then return 0; fi
    if [ "$relation" = less ] && [ "$pixels" -le "$limit" ]; then return 0; fi
    sleep 0.5
  done
  fail "the board's $region half never came $relation than $limit pixels from $(basename "$picture") ($pixels)"
}

start_installed_marlivant
window=$(board_window)
sleep 3
menu=$(menu_bar_height "$window")
screenshot "$window" "$WORK/start.png"
click_square "$window" e2
sleep 0.3
click_square "$window" e4
wait_for_board "$window" "$menu" white more 300 "$WORK/start.png" "$WORK/moved.png"
wait_for_board "$window" "$menu" black more 300 "$WORK/start.png" "$WORK/replied.png"
sleep 1
screenshot "$window" "$WORK/replied.png"
echo "ok: 1.e4 played by clicking, and tornval's reply drawn"
close_board "$window"

saved="$PLAYER_HOME/.local/share/tornval/lastgame.mvg"
[ -f "$saved" ] || fail "no $saved; the player's home holds: $(cd "$PLAYER_HOME" && find . | tr '\n' ' ')"
grep -qE '^1\. e4 [a-hKQRBNO]' "$saved" || fail "lastgame.mvg holds: $(cat "$saved")"
[ "$(stat -c %U "$saved")" = "$PLAYER" ] || fail "lastgame.mvg belongs to $(stat -c %U "$saved")"
[ -f "$PLAYER_HOME/.config/marlivant/marlivant.INI" ] || fail "no settings file in the player's ~/.config"
echo "ok: the game saved in ~/.local/share/tornval/lastgame.mvg, the settings in ~/.config/marlivant"

start_installed_marlivant
window=$(board_window)
# The position comes back with the engine's load about a second after start;
# only the two marked squares of the last move may be drawn differently.
wait_for_board "$window" "$menu" board less 1500 "$WORK/replied.png" "$WORK/resumed.png"
for half in white black; do
  [ "$(difference "$menu" "$half" "$WORK/start.png" "$WORK/resumed.png")" -gt 300 ] ||
    fail "the resumed board's $half half looks like the starting position"
done
echo "ok: the second start shows the game resumed"
close_board "$window"
grep -qE '^1\. e4 [a-hKQRBNO]' "$saved" || fail "the second close lost the game: $(cat "$saved")"

settings="$PLAYER_HOME/.config/marlivant/marlivant.INI"
saved_engine() { sed -n 's/^prog_\(dir\|name\)=//p' "$settings" | tr '\n' ' '; }
# The engine the settings keep: tornval-checkers, so that neither the bundled
# tornval nor a missing engine could pass for it.
as_player sed -i 's/^prog_name=.*/prog_name=tornval-checkers/' "$settings"
engine_before=$(saved_engine)
[ "$engine_before" = "/usr/games tornval-checkers " ] || fail "the settings' engine is: $engine_before"

# A bad engine path: its "Set dir error!" and the offer of tornval (both
# answered with Escape), then the board, titled "engine (engine stopped)",
# closed at once.
start_installed_marlivant /no/such/engine
board=
for _ in $(seq 200); do
  for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null || true); do
    if [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == engine* ]]; then board=$id; break 2; fi
    xdotool windowactivate --sync "$id" key Escape 2>/dev/null || true
  done
  sleep 0.1
done
[ -n "$board" ] || fail "the board of the bad engine never appeared"
close_board "$board"
[ "$(saved_engine)" = "$engine_before" ] || fail "a bad engine path changed the saved engine to: $(saved_engine)"
echo "ok: a bad engine path on the command line leaves the saved engine as it was"

# A game opened as a file manager does: the desktop entry's command with
# the file in place of %f, which the bundled tornval plays.
grep -qF 'application/x-marlivant-game:*.mvg' /usr/share/mime/globs2 || fail "no MIME type for *.mvg"
game="$PLAYER_HOME/my opening.mvg"
printf '[Event "Opening"]\n[Result "*"]\n\n1. d4 d5 2. c4 *\n' | as_player tee "$game" >/dev/null
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/marlivant.desktop | head -1)
[[ $exec_line == *%f* ]] || fail "the desktop entry's Exec takes no file: $exec_line"
eval "command_words=(${exec_line//%f/\"\$game\"})"
start_as_player "${command_words[@]}"
window=$(board_window)
# A position, not the title picture, and not the last game resumed.
wait_for_board "$window" "$menu" board less 15000 "$WORK/start.png" "$WORK/opened.png"
wait_for_board "$window" "$menu" board more 300 "$WORK/resumed.png" "$WORK/opened.png"
[ "$(difference "$menu" board "$WORK/start.png" "$WORK/opened.png")" -lt 15000 ] || fail "no position drawn after the game opened"
close_board "$window"
grep -qE '^1\. d4 d5 2\. c4' "$saved" || fail "the opened game was not the one played: $(cat "$saved")"
[ "$(saved_engine)" = "$engine_before" ] || fail "opening a game changed the saved engine to: $(saved_engine)"
echo "ok: a .mvg opens through the desktop entry's Exec line, and the saved engine stays"

# Settings that would hide the window: a size of zero, far off the screen.
as_player sed -i 's/^Top=.*/Top=-5000/; s/^Left=.*/Left=90000/; s/^Width=.*/Width=0/; s/^Height=.*/Height=0/' "$settings"
start_installed_marlivant
window=$(board_window)
sleep 1
# Sets X, Y, WIDTH and HEIGHT.
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -ge 190 ] && [ "$HEIGHT" -ge 171 ] || fail "the board window is ${WIDTH}x${HEIGHT}"
[ "$X" -ge 0 ] && [ "$X" -lt 1024 ] && [ "$Y" -ge 0 ] && [ "$Y" -lt 768 ] || fail "the board window is at $X,$Y"
close_board "$window"
echo "ok: a saved size of zero off the screen gives a ${WIDTH}x${HEIGHT} window at $X,$Y"

apt_get remove marlivant >/dev/null
# With no configuration files of its own the package is gone whole after
# remove; purge only what dpkg still remembers.
if dpkg-query -W -f='${Status}' marlivant 2>/dev/null | grep -q 'config-files'; then apt_get purge marlivant >/dev/null; fi
dpkg-query -W marlivant >/dev/null 2>&1 && fail "dpkg still knows marlivant: $(dpkg-query -W -f='${Status}' marlivant)"
for file in $ours; do { [ -e "$file" ] || [ -L "$file" ]; } && fail "$file is left after purge"; done
for folder in /usr/bin /usr/games /usr/share/doc/marlivant; do
  for name in lastgame.mvg marlivant.INI; do [ -e "$folder/$name" ] && fail "$folder/$name was written"; done
done
echo "ok: removed and purged; nothing of the package is left under /usr"
echo "1 passed, 0 failed"
