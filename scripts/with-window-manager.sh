#!/usr/bin/env bash
# Runs a command on a virtual X display of its own with a small real window manager (openbox),
# as on a user's desktop: windows get frames, focus and a stacking order. Picks a free display
# number, and ends the server and the window manager afterwards.
#   scripts/with-window-manager.sh COMMAND [ARG...]
# The command sees DISPLAY and QT_QPA_PLATFORM=xcb. Exits 77 (a skip) when a tool is missing.
# The screen is 1024x768x24 unless SCREEN_SIZE (WIDTHxHEIGHTxDEPTH) says otherwise.
set -euo pipefail

screen_size=${SCREEN_SIZE:-1024x768x24}
[[ $screen_size =~ ^[0-9]+x[0-9]+x[0-9]+$ ]] || { echo "with-window-manager.sh: SCREEN_SIZE is not WIDTHxHEIGHTxDEPTH: $screen_size" >&2; exit 2; }

for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh)" >&2; exit 77; }
done

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# The server writes the number of the display it took once it accepts connections.
Xvfb -displayfd 3 -screen 0 "$screen_size" -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "with-window-manager.sh: Xvfb did not start: $(cat "$scratch/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"

# The window manager is ready once it has announced itself on the root window. On a busy machine
# its first connection can be refused while the server settles: it is started again, twice at most.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in 1 2 3; do
  openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    wm_ready && break
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  wm_ready && break
done
wm_ready || { echo "with-window-manager.sh: openbox did not start: $(cat "$scratch/openbox.log")" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit "$status"
