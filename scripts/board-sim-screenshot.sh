#!/usr/bin/env bash
# A picture of the simulated board's window (kt540-board-sim --show) under a virtual X display:
# a few frames move the arm first, as a replay would, so the picture shows it mid-motion.
#   scripts/board-sim-screenshot.sh [FOLDER]     (default: docs/screenshots; needs a build)
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-docs/screenshots}
mkdir -p "$folder"

# Under a display of its own: xvfb-run picks a free one and runs this script again inside it.
if [ -z "${KT540_SCREENSHOT_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" env KT540_SCREENSHOT_DISPLAY=1 "$0" "$folder"
fi

trace=$(mktemp)
. scripts/board-sim.sh
start_board_sim "$trace" --show --line-rate 9600
trap 'kill $BOARD_SIM_PID 2>/dev/null || true; rm -f "$trace"' EXIT

exec 3<>"$BOARD_SIM_PORT"
send() { for code in "$@"; do printf '%s\r' "$code" >&3; done; }
stop_all() { send RCFC0 RCFO0 RCSU0 RCSD0 RCRR0 RCRL0 RCAU0 RCAD0 RCNR0 RCNL0; }

# Two rows of a replay, each ended by the stop-all, then a third still running.
send RCSUC RCAUC RCRLC
sleep 2.5
stop_all
sleep 0.3
send RCFOC
sleep 1.2
stop_all
sleep 0.3
send RCNRC
sleep 1.0

window=$(xdotool search --sync --name '^kt540-board-sim$' | head -n 1)
import -window "$window" "$folder/board-sim-preview.png"
[ -s "$folder/board-sim-preview.png" ] || { echo "board-sim-screenshot.sh: no picture" >&2; exit 1; }
echo "board-sim-screenshot.sh: $folder/board-sim-preview.png"
