#!/usr/bin/env bash
# A program that is no engine is never kept as the engine: marlivant /bin/cat
# (which echoes the handshake back) and marlivant /usr/bin/yes (which floods
# "y") each get the title's "(engine stopped)", a message saying what the
# program answered and the offer to start tornval. Taken, tornval plays;
# declined, nothing plays; either way the settings file never names cat or yes.
source "$(dirname "$0")/lib.sh"
start_x
cp "$MARLIVANT_BINARY" "$WORK/marlivant"
[ -n "$TORNVAL_BINARY" ] || fail "no tornval given"
cp "$TORNVAL_BINARY" "$WORK/tornval"
mark_build_folder

# A visible window of marlivant other than the board: a message box.
wait_for_box() {
  local id
  for _ in $(seq 300); do
    for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null || true); do
      [ "$id" != "$window" ] && { echo "$id"; return; }
    done
    sleep 0.05
  done
  fail "$1: no message box"
}

# Answers the box with a key and waits until it has gone.
answer_box() {
  local box=$1 key=$2
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  sleep 0.3
  xdotool key "$key"
  for _ in $(seq 100); do
    xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -qx "$box" || return 0
    sleep 0.05
  done
  fail "the box stayed open"
}

for program in /bin/cat /usr/bin/yes; do
  name=${program##*/}
  start_marlivant "$program"
  window=$(board_window)
  box=$(wait_for_box "$name")
  # The board's next tick writes the title, also while the box is open.
  for _ in $(seq 40); do
    [ "$(xdotool getwindowname "$window")" = "$name (engine stopped)" ] && break
    sleep 0.05
  done
  case "$(xdotool getwindowname "$window")" in
    "$name (engine stopped)") ;;
    *) fail "$name: title $(xdotool getwindowname "$window")" ;;
  esac
  answer_box "$box" Return
  # The offer of tornval follows the message.
  box=$(wait_for_box "$name: the offer")
  if [ "$name" = cat ]; then
    answer_box "$box" Return
    for _ in $(seq 100); do
      case "$(xdotool getwindowname "$window")" in tornval) break ;; esac
      sleep 0.1
    done
    [ "$(xdotool getwindowname "$window")" = tornval ] || fail "tornval taken: title $(xdotool getwindowname "$window")"
    sleep 1
    screenshot "$window" "$WORK/before.png"
    click_square "$window" e2
    click_square "$window" e4
    wait_for_reply "$window" "$WORK/before.png" || fail "tornval, taken instead of cat, did not answer"
  else
    answer_box "$box" Escape
    sleep 1
    [ "$(xdotool getwindowname "$window")" = "yes (engine stopped)" ] ||
      fail "declined: title $(xdotool getwindowname "$window")"
    pgrep -P "$APP_PID" >/dev/null && fail "yes still runs: $(ps -o pid,args --ppid "$APP_PID")"
  fi
  close_board "$window"
  grep -q '^prog_name=' "$WORK/marlivant.INI" || fail "$name: no engine stored"
  grep -qE "^prog_name=(cat|yes)$" "$WORK/marlivant.INI" && fail "$name was stored: $(cat "$WORK/marlivant.INI")"
done
grep -qx 'prog_name=tornval' "$WORK/marlivant.INI" || fail "settings: $(cat "$WORK/marlivant.INI")"
echo "1 passed, 0 failed"
