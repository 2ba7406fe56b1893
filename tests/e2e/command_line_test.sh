#!/usr/bin/env bash
# -h, --help and --version answer on standard output without a display, start no
# engine and leave no settings file; an unknown option is refused with the
# usage text and exit status 2, and a later start is not harmed by it.
source "$(dirname "$0")/lib.sh"
install_programs
unset DISPLAY

for option in -h --help --version; do
  status=0
  out=$(cd "$WORK" && "$WORK/marlivant" "$option" 2>"$WORK/err") || status=$?
  [ "$status" -eq 0 ] || fail "$option exited with $status"
  [ -s "$WORK/err" ] && fail "$option wrote to standard error: $(cat "$WORK/err")"
  case $option in
    -h | --help) [[ $out == "Usage: marlivant [--open FILE] [ENGINE [GAME-TYPE]]"* ]] || fail "$option printed: $out" ;;
    --version) [[ $out =~ ^marlivant\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed: $out" ;;
  esac
done

status=0
(cd "$WORK" && "$WORK/marlivant" --colour >"$WORK/out" 2>"$WORK/err") || status=$?
[ "$status" -eq 2 ] || fail "an unknown option exited with $status"
[ -s "$WORK/out" ] && fail "an unknown option wrote to standard output"
head -1 "$WORK/err" | grep -qxF "marlivant: unknown option '--colour'" || fail "stderr was: $(cat "$WORK/err")"
grep -qF "Usage: marlivant" "$WORK/err" || fail "no usage text after an unknown option"

[ -e "$WORK/marlivant.INI" ] && fail "a settings file was written"
[ -e "$SCRIPTED_ENGINE_LOG" ] && fail "an engine was started"

# The engine still starts afterwards.
start_x
start_marlivant "$WORK/engine"
window=$(board_window)
wait_for_engine_line marlivant
echo "1 passed, 0 failed"
