#!/usr/bin/env bash
# Pictures of the three windows, under a virtual X display with a window manager (so the
# windows have their frames), against the simulated board.
#   scripts/screenshots.sh [FOLDER]     (default: docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-docs/screenshots}
scripts/install-deps.sh
scripts/build.sh >/dev/null
mkdir -p "$folder"

trace=$(mktemp)
. scripts/board-sim.sh
start_board_sim "$trace" --quiet
trap 'kill $BOARD_SIM_PID 2>/dev/null || true; rm -f "$trace"' EXIT

scripts/with-window-manager.sh build/kt540-screenshots --port "$BOARD_SIM_PORT" "$folder"
for name in form1 form2 frmabout; do
  [ -s "$folder/$name.png" ] || { echo "screenshots.sh: $name.png missing" >&2; exit 1; }
done
echo "screenshots.sh: pictures in $folder"
# The simulated board's window, in a display of its own.
scripts/board-sim-screenshot.sh "$folder"
