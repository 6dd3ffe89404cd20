#!/usr/bin/env bash
# The real program started with the simulated board as its remembered port, on a 1366x768
# screen under a window manager: the simulator's window frame stands beside the main window's
# frame, overlapping it nowhere, and both frames are on the screen. Before that, the simulator
# alone puts its frame's corner where --show-at says, away from where the window manager
# would put it by itself. Runs under
# scripts/with-window-manager.sh with SCREEN_SIZE=1366x768x24:
#   tst_simulated_board_beside.sh BUILD_DIR
# Exits 77 (a skip) when a tool is missing.
set -euo pipefail

skip() { echo "SKIP: $*" >&2; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

build=$(cd "${1:?build folder}" && pwd)
command -v xdotool >/dev/null || skip "xdotool is not installed"
command -v xwininfo >/dev/null || skip "xwininfo is not installed"

scratch=$(mktemp -d)
program=""
end_program() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$program" ] && wait "$program" 2>/dev/null || true
  program=""
}
cleanup() {
  end_program
  rm -rf "$scratch"
}
trap cleanup EXIT

read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
[ "$screen_width" -eq 1366 ] && [ "$screen_height" -eq 768 ] || fail "the screen is ${screen_width}x${screen_height}, not 1366x768"

visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
# A window's frame as "left top right bottom" (right and bottom exclusive): its client area
# grown by the frame the window manager drew around it.
frame_of() {
  local left right top bottom
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
  xwininfo -id "$1" | awk -v l="${left:-0}" -v r="${right:-0}" -v t="${top:-0}" -v b="${bottom:-0}" '
    /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 }
    END { print x - l, y - t, x + w + r, y + h + b }'
}

# Waits until the frames of the windows given stand still, and prints them.
settled_frames() {
  local previous="" now="" window
  for _ in $(seq 50); do
    now=""
    for window in "$@"; do now="$now $(frame_of "$window")"; done
    [ "$now" = "$previous" ] && break
    previous=$now
    sleep 0.3
  done
  echo $now
}

"$build/kt540-board-sim" --show --show-at 200,40 >"$scratch/board" 2>&1 &
program=$!
board=""
for _ in $(seq 150); do
  board=$(visible_window '^kt540-board-sim$') && [ -n "$board" ] && break
  sleep 0.2
done
[ -n "$board" ] || fail "the simulator's window did not appear: $(cat "$scratch/board")"
read -r l t _ _ <<<"$(settled_frames "$board")"
[ "$l,$t" = "200,40" ] || fail "--show-at 200,40 put the simulator's frame at $l,$t"
echo "--show-at 200,40: the frame's corner is at $l,$t"
end_program

mkdir -p "$scratch/config/kt540-arm-ctrl"
printf '[link]\nport=simulated-board\n' >"$scratch/config/kt540-arm-ctrl/kt540-arm-ctrl.conf"
HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state \
  "$build/kt540-arm-ctrl" >"$scratch/program.log" 2>&1 &
program=$!

main="" board=""
for _ in $(seq 150); do
  main=$(visible_window '^KT540 ARM CTRL$') || true
  board=$(visible_window '^kt540-board-sim$') || true
  [ -n "$main" ] && [ -n "$board" ] && break
  sleep 0.2
done
[ -n "$main" ] || fail "the main window did not appear: $(cat "$scratch/program.log")"
[ -n "$board" ] || fail "the simulator's window did not appear: $(cat "$scratch/program.log")"

read -r ml mt mr mb bl bt br bb <<<"$(settled_frames "$main" "$board")"
echo "main window frame: $ml,$mt to $mr,$mb; simulator frame: $bl,$bt to $br,$bb"

for frame in "$ml $mt $mr $mb" "$bl $bt $br $bb"; do
  read -r l t r b <<<"$frame"
  [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ "$r" -le 1366 ] && [ "$b" -le 768 ] || fail "a frame leaves the screen: $frame"
done
if [ "$bl" -lt "$mr" ] && [ "$ml" -lt "$br" ] && [ "$bt" -lt "$mb" ] && [ "$mt" -lt "$bb" ]; then
  fail "the simulator's frame overlaps the main window's frame"
fi
echo "PASS: the simulator's window stands beside the main window"
