#!/usr/bin/env bash
# A log-out during a recording, on the real program under a window manager against the simulated
# board: SIGHUP ends it without a question, the recorded row goes to auto_run.txt.recovered and
# the auto-run file keeps its bytes; the next start asks once, はい (Return) takes the row as the
# program and removes the file, and 終了 then offers 保存 (Return), which writes it. Runs under
# scripts/with-window-manager.sh:
#   tst_recovery_after_signal.sh BUILD_DIR
# Exits 77 (a skip) when a tool is missing.
set -euo pipefail

. "$(dirname "$0")/window_test_session.sh"

build=$(cd "${1:?build folder}" && pwd)
command -v xdotool >/dev/null || skip "xdotool is not installed"
open_scratch

folder="$scratch/data/KT540 ARM CTRL"
auto_run="$folder/auto_run.txt"
recovered="$auto_run.recovered"
mkdir -p "$folder"
printf 'RCFCC1500\r\n' >"$auto_run"
cp "$auto_run" "$scratch/auto_run.before"

start_board

start_program() {
  HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config \
    "$build/kt540-arm-ctrl" --port "$port" >>"$scratch/program.log" 2>&1 &
  program=$!
  pids+=($program)
}
# wait_for_window TITLE: the id of the first visible window with exactly that title.
wait_for_window() {
  local found=""
  for _ in $(seq 150); do
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$found" ] && break
    sleep 0.2
  done
  [ -n "$found" ] || fail "no window titled $1: $(cat "$scratch/program.log")"
  echo "$found"
}
# Sets status to the program's exit status; fails when it does not end within a few seconds.
wait_for_end() {
  for _ in $(seq 50); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program" 2>/dev/null && fail "the program did not end ($1)"
  status=0
  wait "$program" || status=$?
}
# A button's centre in the window: its place in the client area, below the menu bar.
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

start_program
window=$(wait_for_window 'KT540 ARM CTRL')
xdotool windowactivate --sync "$window"
xdotool key --window "$window" alt+s # 記録開始
sleep 0.5
# The pause button held for a moment: one recorded row.
xdotool mousemove --window "$window" 342 243 mousedown 1
sleep 0.6
xdotool mouseup 1
sleep 0.5

kill -HUP "$program"
wait_for_end SIGHUP
[ "$status" -eq 0 ] || fail "SIGHUP: the program ended with status $status"
cmp -s "$auto_run" "$scratch/auto_run.before" || fail "the auto-run file was written: $(od -c "$auto_run")"
[ -f "$recovered" ] || fail "no recovery file beside the auto-run file"
cp "$recovered" "$scratch/kept"
one_row=$'^waitT[0-9]+00\r\nEND$'
[[ "$(cat "$recovered"; echo END)" =~ $one_row ]] ||
  fail "the recovery file holds $(od -c "$recovered")"
echo "kept: $(od -An -c "$recovered" | tr -s ' ')"

start_program
question=$(wait_for_window 'KT540 CTRL')
xdotool windowactivate --sync "$question"
xdotool key Return # はい: the rows become the program
for _ in $(seq 50); do [ -e "$recovered" ] || break; sleep 0.1; done
[ -e "$recovered" ] && fail "the recovery file stayed after its rows were taken"
cmp -s "$auto_run" "$scratch/auto_run.before" || fail "taking the rows wrote the auto-run file"

window=$(wait_for_window 'KT540 ARM CTRL')
xdotool windowactivate --sync "$window"
click_at 392 385 # 終了
question=$(wait_for_window 'KT540 CTRL')
xdotool windowactivate --sync "$question"
xdotool key Return # 保存
wait_for_end "終了, 保存"
[ "$status" -eq 0 ] || fail "終了, 保存: the program ended with status $status"
cmp -s "$auto_run" "$scratch/kept" || fail "保存 wrote $(od -c "$auto_run")"
echo "PASS"
