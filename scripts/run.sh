#!/usr/bin/env bash
# The start command: installs what is missing, builds, and starts the program.
#   scripts/run.sh                   with the simulated board in a window of its own, at the real
#                                    line's pace (its trace goes to build/board-sim.log)
#   scripts/run.sh --port /dev/ttyUSB0   with a real board on that device
#   scripts/run.sh --smoke           start both headless for a few seconds and check they ran
set -euo pipefail
cd "$(dirname "$0")/.."

port=""
smoke=0
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=${2:?--port needs a device}; shift 2 ;;
    --port=*) port=${1#--port=}; shift ;;
    --smoke) smoke=1; shift ;;
    *) echo "usage: scripts/run.sh [--port DEVICE] [--smoke]" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh
scripts/build.sh

BOARD_SIM_PID=""
cleanup() { [ -n "$BOARD_SIM_PID" ] && kill "$BOARD_SIM_PID" 2>/dev/null || true; }
trap cleanup EXIT

if [ -z "$port" ]; then
  . scripts/board-sim.sh
  trace=build/board-sim.log
  # The board's window draws the arm as it moves; a replay takes the time it takes on the real
  # line. Without a display the board says so and goes on without its window.
  start_board_sim "$trace" --show --line-rate 9600
  port=$BOARD_SIM_PORT
  echo "Simulated board on $port (its window draws the arm where there is a display); its trace: tail -f $trace"
fi

if [ "$smoke" -eq 1 ]; then
  QT_QPA_PLATFORM=offscreen build/kt540-arm-ctrl --port "$port" &
  app_pid=$!
  sleep 4
  if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "run.sh: the program ended early" >&2
    exit 1
  fi
  # The main window opens the port once the splash has gone.
  if ! readlink /proc/"$app_pid"/fd/* 2>/dev/null | grep -qx "$(readlink -f "$port")"; then
    kill "$app_pid"
    echo "run.sh: the program did not open $port" >&2
    exit 1
  fi
  kill "$app_pid"
  echo "run.sh: the program started and opened $port"
  exit 0
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display; run from a desktop session (or try: xvfb-run -a scripts/run.sh)" >&2
  exit 1
fi
build/kt540-arm-ctrl --port "$port"
