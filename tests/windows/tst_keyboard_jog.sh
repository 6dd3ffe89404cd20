#!/usr/bin/env bash
# Jogging from the keyboard with real key events on the real program under a window manager,
# against the simulated board. The display repeats a held key, as a desktop does. Off at first,
# a held key sends nothing; turned on from the program menu (Alt+R, K), a key held 1 s puts one
# start code and one stop code on the line and records one step of about 1000 ms in 自動; the
# focus taken by another window, the open dialog (Ctrl+F) and the item turned off while a key is
# held each stop the joint at once, and the key's late release sends nothing. Runs under
# scripts/with-window-manager.sh:
#   tst_keyboard_jog.sh BUILD_DIR
# Exits 77 (a skip) when a tool is missing or the display does not repeat held keys.
set -euo pipefail

. "$(dirname "$0")/window_test_session.sh"

build=$(cd "${1:?build folder}" && pwd)
command -v xdotool >/dev/null || skip "xdotool is not installed"
command -v xev >/dev/null || skip "xev is not installed"
open_scratch

wait_for_window() { # the first visible window whose name matches $1
  local found=""
  for _ in $(seq 150); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$found" ] && break
    sleep 0.2
  done
  echo "$found"
}

# Another window, which also shows that the display repeats a key held down.
xev -name other-window -geometry 200x120+700+500 -event keyboard >"$scratch/xev" 2>&1 &
pids+=($!)
other=$(wait_for_window '^other-window$')
[ -n "$other" ] || fail "xev's window did not appear"
xdotool windowactivate --sync "$other"
xdotool keydown x
sleep 1
xdotool keyup x
sleep 0.2
presses=$(grep -c '^KeyPress' "$scratch/xev" || true)
[ "$presses" -gt 2 ] || skip "the display does not repeat a held key ($presses presses in 1 s)"
echo "the display repeats a held key: $presses presses in 1 s"

mkdir -p "$scratch/data/KT540 ARM CTRL" "$scratch/config"
autorun="$scratch/data/KT540 ARM CTRL/auto_run.txt"
start_board
HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state \
  "$build/kt540-arm-ctrl" --port "$port" >"$scratch/program.log" 2>&1 &
pids+=($!)
window=$(wait_for_window '^KT540 ARM CTRL$')
[ -n "$window" ] || fail "the main window did not appear: $(cat "$scratch/program.log")"
xdotool windowactivate --sync "$window"
sleep 0.5

# Board time stamps of the frames received with this code, one a line; all frames received.
arrivals() { awk -v code="$1" '$2 == "RX" && $3 == code { print $1 }' "$scratch/board"; }
frames() { awk '$2 == "RX" { n++ } END { print n + 0 }' "$scratch/board"; }
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", (b - a) * 1000 }'; }
toggle_keyboard_item() { xdotool key --window "$window" alt+r; sleep 0.3; xdotool key k; sleep 0.3; }

# Off at first: a key held a second sends nothing.
xdotool keydown e
sleep 1
xdotool keyup e
sleep 0.5
[ "$(frames)" -eq 0 ] || fail "off: the keyboard moved the arm ($(frames) frames)"
echo "off: nothing sent"

toggle_keyboard_item
grep -q '^keyboard=true' "$scratch/config/kt540-arm-ctrl/kt540-arm-ctrl.conf" ||
  fail "the choice was not remembered: $(cat "$scratch/config/kt540-arm-ctrl/kt540-arm-ctrl.conf" 2>&1)"

# Held a second, repeating, while a recording is open (記録開始 selects 自動).
xdotool key --window "$window" alt+s
sleep 0.5
xdotool keydown e
sleep 1
xdotool keyup e
sleep 0.5
[ "$(arrivals RCAUC | wc -l)" -eq 1 ] || fail "held: $(arrivals RCAUC | wc -l) start codes"
[ "$(arrivals RCAU0 | wc -l)" -eq 1 ] || fail "held: $(arrivals RCAU0 | wc -l) stop codes"
[ "$(frames)" -eq 2 ] || fail "held: $(frames) frames on the line"
held=$(ms_between "$(arrivals RCAUC)" "$(arrivals RCAU0)")
[ "$held" -ge 900 ] && [ "$held" -le 1300 ] || fail "held: the joint ran $held ms for a 1 s hold"
echo "held 1 s: one start, one stop, $held ms apart"
# 記録終了 writes the recording: one step of about a second.
xdotool mousemove --window "$window" 264 337 click 1
sleep 0.5
step=$(tr -d '\r' <"$autorun")
[[ $step =~ ^RCAUC(900|1000|1100)$ ]] || fail "recorded: '$step', not one step of about 1000 ms"
echo "recorded: $step"

# hold_then KEY START STOP WHAT: holds KEY, does WHAT while it is held, and sees the stop code
# arrive before the key is let go.
hold_then() {
  local key=$1 start=$2 stop=$3 what=$4 before
  before=$(frames)
  xdotool windowactivate --sync "$window"
  sleep 0.3
  xdotool keydown "$key"
  sleep 0.5
  [ "$(arrivals "$start" | wc -l)" -eq 1 ] || fail "$what: the key did not start the joint"
  case $what in
    focus) xdotool windowactivate --sync "$other" ;;
    box) xdotool key --window "$window" ctrl+f ;;
    off) toggle_keyboard_item ;;
  esac
  sleep 0.5
  [ "$(arrivals "$stop" | wc -l)" -eq 1 ] || fail "$what: no stop code while the key is still down"
  echo "$what: stop code $(ms_between "$(arrivals "$start")" "$(arrivals "$stop")") ms after the start, the key still down"
  if [ "$what" = box ]; then
    xdotool key Escape # closes the dialog
    sleep 0.3
    xdotool windowactivate --sync "$window"
  fi
  xdotool keyup "$key"
  sleep 0.5
  [ "$(frames)" -eq $((before + 2)) ] || fail "$what: $(($(frames) - before)) frames for one hold"
}
hold_then w RCNRC RCNR0 focus
hold_then r RCSUC RCSU0 box
hold_then d RCADC RCAD0 off

# Off again: nothing.
before=$(frames)
xdotool windowactivate --sync "$window"
xdotool keydown c
sleep 0.5
xdotool keyup c
sleep 0.3
[ "$(frames)" -eq "$before" ] || fail "off again: the keyboard moved the arm"
grep -q '^keyboard=false' "$scratch/config/kt540-arm-ctrl/kt540-arm-ctrl.conf" || fail "turned off: not remembered"
echo "PASS"
