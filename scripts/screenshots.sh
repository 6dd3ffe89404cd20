#!/usr/bin/env bash
# Pictures of the three windows, under a virtual X display, against the simulated board.
#   scripts/screenshots.sh [FOLDER]     (default: docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-docs/screenshots}
scripts/install-deps.sh
scripts/build.sh >/dev/null
mkdir -p "$folder"

trace=$(mktemp)
build/kt540-board-sim --quiet >"$trace" &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null || true; rm -f "$trace"' EXIT
for _ in $(seq 50); do
  port=$(sed -n 's/^PTY //p' "$trace" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "${port:-}" ] || { echo "screenshots.sh: the simulated board did not start" >&2; exit 1; }

xvfb-run -a -s "-screen 0 1024x768x24" build/kt540-screenshots --port "$port" "$folder"
for name in form1 form2 frmabout; do
  [ -s "$folder/$name.png" ] || { echo "screenshots.sh: $name.png missing" >&2; exit 1; }
done
echo "screenshots.sh: pictures in $folder"
