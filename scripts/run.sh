#!/usr/bin/env bash
# The start command: installs what is missing for running, builds the program and the simulated
# board into build-run/, and starts them.
#   scripts/run.sh                   with the simulated board in a window of its own, at the real
#                                    line's pace (its trace goes to build-run/board-sim.log)
#   scripts/run.sh --port /dev/ttyUSB0   with a real board on that device
#   scripts/run.sh --smoke           build, check that only the two programs were built, start
#                                    both headless for a few seconds and check they ran
# build-run/ holds no tests or benchmarks and is never the test command's build/, so neither
# command reconfigures or rebuilds the other's folder.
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

build_dir=build-run
programs=(kt540-arm-ctrl kt540-board-sim)

missing=$(scripts/install-deps.sh --run --list | while read -r package; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || echo "$package"
done | wc -l)
echo "run.sh: what happens now:"
if [ "$missing" -gt 0 ]; then
  echo "  - install $missing missing Debian packages for building and running (a few minutes, with the download)"
fi
if [ -x "$build_dir/kt540-arm-ctrl" ] && [ -x "$build_dir/kt540-board-sim" ]; then
  echo "  - bring ${programs[*]} in $build_dir/ up to date (seconds, unless the sources changed)"
else
  echo "  - build ${programs[*]} into $build_dir/, no tests (a few minutes: 7½ measured on a busy 2-core machine)"
fi
echo "  - start the program$([ -z "$port" ] && echo " with the simulated board" || echo " on $port")"

scripts/install-deps.sh --run

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DKT540_BUILD_TESTS=OFF -DKT540_BUILD_BENCH=OFF >/dev/null
# CMake's percentages only; the compiler's own lines go to the log, shown when the build fails.
build_log=$build_dir/build.log
if ! cmake --build "$build_dir" -j"$(nproc)" --target "${programs[@]}" >"$build_log" 2>&1; then
  tail -n 40 "$build_log" >&2
  echo "run.sh: the build failed; the whole output is in $build_log" >&2
  exit 1
fi &
build_pid=$!
shown=""
while kill -0 "$build_pid" 2>/dev/null; do
  percent=$(grep -oE '^\[ *[0-9]+%\]' "$build_log" 2>/dev/null | tail -n 1 | tr -d '[] ' || true)
  if [ -n "$percent" ] && [ "$percent" != "$shown" ]; then
    echo "  building: $percent"
    shown=$percent
  fi
  sleep 2
done
wait "$build_pid"
echo "run.sh: built $build_dir/kt540-arm-ctrl and $build_dir/kt540-board-sim"

BOARD_SIM_PID=""
cleanup() { [ -n "$BOARD_SIM_PID" ] && kill "$BOARD_SIM_PID" 2>/dev/null || true; }
trap cleanup EXIT

# Every program the build made, outside CMake's own probes: only the two asked for.
built_programs() {
  find "$build_dir" -path "$build_dir/CMakeFiles" -prune -o -type f -perm -u+x -print \
    | while read -r file; do
        [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = 177ELF ] && basename "$file"
      done | sort
}

if [ "$smoke" -eq 1 ]; then
  found=$(built_programs | tr '\n' ' ')
  if [ "$found" != "kt540-arm-ctrl kt540-board-sim " ]; then
    echo "run.sh: $build_dir/ should hold only the two programs, it holds: $found" >&2
    exit 1
  fi
fi

if [ -z "$port" ]; then
  . scripts/board-sim.sh
  trace=$build_dir/board-sim.log
  # The board's window draws the arm as it moves; a replay takes the time it takes on the real
  # line. Without a display the board says so and goes on without its window.
  BOARD_SIM=$build_dir/kt540-board-sim start_board_sim "$trace" --show --line-rate 9600
  port=$BOARD_SIM_PORT
  echo "Simulated board on $port (its window draws the arm where there is a display); its trace: tail -f $trace"
fi

if [ "$smoke" -eq 1 ]; then
  QT_QPA_PLATFORM=offscreen "$build_dir/kt540-arm-ctrl" --port "$port" &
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
"$build_dir/kt540-arm-ctrl" --port "$port"
