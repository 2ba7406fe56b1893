#!/usr/bin/env bash
# Installs the build into a fresh prefix whose name has a space, and checks
# what lands there: the three programs alone in bin (tornval-checkers a
# relative link), the documentation together with the copyright and
# changelog, the desktop entry, icon, metainfo, MIME type and man pages
# valid by their own tools, and the programs working from there; and that a
# stripped installation keeps no compiler comments. Argument: the build
# folder.
set -euo pipefail
BUILD=$(cd "$1" && pwd)
WORK=$(mktemp -d)
trap 'chmod -R u+w "$WORK"; rm -rf "$WORK"' EXIT
PREFIX="$WORK/my prefix"
failures=0
check() {
  local what=$1
  shift
  if "$@" >"$WORK/check.out" 2>&1; then
    echo "ok: $what"
  else
    echo "FAIL: $what" >&2
    sed 's/^/  /' "$WORK/check.out" >&2
    failures=$((failures + 1))
  fi
}

cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log"

check "bin holds marlivant, tornval and tornval-checkers only" \
  test "$(cd "$PREFIX/bin" && ls -A | tr '\n' ' ')" = "marlivant tornval tornval-checkers "
# The build's marker would make an installation keep its files in bin.
check "the build folder's marker is not installed" \
  test -z "$(find "$PREFIX" -name marlivant-build-folder.txt)"
check "tornval-checkers is a relative link to tornval" \
  test "$(readlink "$PREFIX/bin/tornval-checkers")" = tornval
for file in README.html engine-protocol.html images/board.png readme.txt copyright changelog.gz; do
  check "share/doc/marlivant/$file" test -s "$PREFIX/share/doc/marlivant/$file"
done
check "the copyright file is in Debian's machine-readable format" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$PREFIX/share/doc/marlivant/copyright"
check "the changelog's newest entry is this version" \
  bash -c 'zcat "$1" | head -1 | grep -q "^marlivant ($2) "' _ "$PREFIX/share/doc/marlivant/changelog.gz" \
  "$("$PREFIX/bin/marlivant" --version | cut -d' ' -f2)"
check "README.html finds its picture beside it" grep -q 'src="images/board.png"' "$PREFIX/share/doc/marlivant/README.html"

entry="$PREFIX/share/applications/marlivant.desktop"
check "desktop-file-validate" desktop-file-validate "$entry"
check "the desktop entry starts the installed programs by their quoted paths" \
  grep -qxF "Exec=\"$PREFIX/bin/marlivant\" \"$PREFIX/bin/tornval-checkers\" checkers" "$entry"
check "the desktop entry's main command takes a game file" \
  grep -qxF "Exec=\"$PREFIX/bin/marlivant\" --open %f" "$entry"
check "the desktop entry opens saved games" grep -qx 'MimeType=application/x-marlivant-game;' "$entry"

mime="$WORK/mime"
mkdir -p "$mime/packages"
cp "$PREFIX/share/mime/packages/marlivant.xml" "$mime/packages/"
check "the MIME type of *.mvg is read by update-mime-database" \
  bash -c 'update-mime-database "$1" && grep -qxF "application/x-marlivant-game:*.mvg" "$1/globs"' _ "$mime"

metainfo=$(ls "$PREFIX"/share/metainfo/*.metainfo.xml)
check "appstreamcli validate --no-net" appstreamcli validate --no-net "$metainfo"
check "the metainfo launches the desktop entry" grep -q '<launchable type="desktop-id">marlivant.desktop</launchable>' "$metainfo"

for size in 16 22 24 32 48 64 128 256; do
  icon="$PREFIX/share/icons/hicolor/${size}x${size}/apps/marlivant.png"
  check "hicolor icon ${size}x${size}, PNG with alpha" test "$(identify -format '%m %wx%h %[channels]' "$icon")" = "PNG ${size}x${size} srgba"
done

check "tornval-checkers' man page is tornval's" \
  test "$(readlink "$PREFIX/share/man/man6/tornval-checkers.6.gz")" = tornval.6.gz
for page in marlivant tornval tornval-checkers; do
  man_page="$PREFIX/share/man/man6/$page.6.gz"
  check "man page $page.6 renders without warnings" \
    bash -c 'test -z "$(MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null)"' _ "$man_page"
  check "man page $page.6 carries the version" bash -c 'zcat "$1" | grep -q "Marlivant [0-9]"' _ "$man_page"
done

# A stripped installation, as the Debian package's: no compiler comments.
STRIPPED="$WORK/stripped"
cmake --install "$BUILD" --prefix "$STRIPPED" --strip >"$WORK/install-stripped.log"
for program in marlivant tornval; do
  check "stripped $program has no .comment section" \
    bash -c '! objdump -h "$1" | grep -qw "\.comment"' _ "$STRIPPED/bin/$program"
done

# Read-only from here on: the programs must not need to write their prefix.
chmod -R a-w "$PREFIX"
check "installed tornval-checkers plays checkers" \
  bash -c 'printf "marlivant\nquit\n" | "$1" | grep -q "^# tornval .* (checkers)$"' _ "$PREFIX/bin/tornval-checkers"
check "installed tornval plays chess" \
  bash -c 'printf "marlivant\nquit\n" | "$1" | grep -q "^# tornval .* (chess)$"' _ "$PREFIX/bin/tornval"

if [ "$failures" -eq 0 ]; then echo "install layout: all checks passed"; else exit 1; fi
