#!/usr/bin/env bash
# A cancel made with the real mouse and keyboard while a long row runs, on the real program
# under a window manager, against the simulated board: a click on キャンセル(C), Alt+C and Esc
# each put the stop-all on the line long before the row's time has passed, and nothing starts
# again afterwards; SIGTERM during a row ends the program after the stop-all. Runs under
# scripts/with-window-manager.sh:
#   tst_real_input_cancel.sh BUILD_DIR
# Exits 77 (a skip) when a tool is missing.
set -euo pipefail

. "$(dirname "$0")/window_test_session.sh"

build=$(cd "${1:?build folder}" && pwd)
command -v xdotool >/dev/null || skip "xdotool is not installed"
open_scratch

readonly row_ms=10000
mkdir -p "$scratch/data/KT540 ARM CTRL"
printf 'RCFCC%d\r\n' "$row_ms" >"$scratch/data/KT540 ARM CTRL/auto_run.txt"

start_board

HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state \
  "$build/kt540-arm-ctrl" --port "$port" >"$scratch/program.log" 2>&1 &
program=$!
pids+=($program)
window=""
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --name '^KT540 ARM CTRL$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || fail "the main window did not appear: $(cat "$scratch/program.log")"
xdotool windowactivate --sync "$window"

# The run button's centre, inside the window below its menu bar.
click_run_button() { xdotool mousemove --window "$window" 264 385 click 1; }
# Board time stamps of the frames received with this code, one a line.
arrivals() { awk -v code="$1" '$2 == "RX" && $3 == code { print $1 }' "$scratch/board"; }

check_one_run() { # what the board saw of run number $1, cancelled by $2
  local n=$1 how=$2 start stop
  start=$(arrivals RCFCC | sed -n "${n}p")
  stop=$(arrivals RCNL0 | sed -n "${n}p")
  [ -n "$start" ] || fail "$how: the run did not start"
  [ -n "$stop" ] || fail "$how: no stop-all reached the board"
  [ "$(arrivals RCFCC | wc -l)" -eq "$n" ] || fail "$how: the program started again after the cancel"
  [ "$(arrivals RCNL0 | wc -l)" -eq "$n" ] || fail "$how: more than one stop-all for one cancel"
  awk -v a="$start" -v b="$stop" -v row="$row_ms" 'BEGIN { exit !((b - a) * 1000 < row) }' ||
    fail "$how: the stop-all came only after the row's $row_ms ms"
  echo "$how: stop-all $(awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.0f", (b - a) * 1000 }') ms after the start code"
}

run=0
for gesture in click alt+c Escape; do
  run=$((run + 1))
  click_run_button
  sleep 1.5
  case $gesture in
    click) click_run_button ;;
    *) xdotool key --window "$window" "$gesture" ;;
  esac
  sleep 2 # anything the gesture could still start would reach the board by then
  check_one_run "$run" "$gesture"
done

run=$((run + 1))
click_run_button
sleep 1.5
kill -TERM "$program"
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "SIGTERM: the program ended with status $status"
sleep 0.5
check_one_run "$run" SIGTERM
echo "PASS"
