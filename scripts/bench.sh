#!/usr/bin/env bash
# Runs every benchmark against the simulated board and writes docs/benchmarks.md: the results
# table, the machine, its load, and each program's full output.
#
#   scripts/bench.sh              build into build/ (or BUILD_DIR) and run everything
#   BENCH_OUT=file scripts/bench.sh   write the results somewhere else
#
# The benchmarks are timing measurements, not tests: run them on a quiet machine. The script
# prints the load average first and records it with the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=${BUILD_DIR:-build}
out=${BENCH_OUT:-docs/benchmarks.md}

scripts/install-deps.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DKT540_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target link_bench playback_timing cancel_latency pad_release_latency recording_accuracy startup_memory board_sim_preview home_drift travel_session

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "Load average before the run: $load_before (on $(nproc) processors)"
export QT_QPA_PLATFORM=offscreen

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
run() {
  local name=$1
  shift
  echo "== $name $*"
  if ! "$build_dir/$name" "$@" 2>"$logs/$name.err" | tee "$logs/$name.out"; then
    cat "$logs/$name.err" >&2
    echo "$name failed; $out left as it was" >&2
    exit 1
  fi
}
run link_bench
run playback_timing
run cancel_latency
run pad_release_latency
run recording_accuracy
run startup_memory
run board_sim_preview
run home_drift
run travel_session
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
memory=$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)
mkdir -p "$(dirname "$out")"
{
  echo "# Benchmarks"
  echo
  echo "Written by \`scripts/bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'); run it again to refresh."
  echo "All figures come from one run against the simulated board (\`kt540-board-sim\`) on a"
  echo "pseudo-terminal, with the program's real serial code (QSerialPort) and real clock, windows offscreen."
  echo
  echo "Machine: $(nproc) processors, $cpu, $memory memory, Linux $(uname -r), $(git rev-parse --short HEAD 2>/dev/null || echo 'unknown') build ($build_dir, ${BUILD_TYPE:-RelWithDebInfo})."
  echo "Load average (1, 5, 15 min): $load_before before, $load_after after. The machine is shared; a"
  echo "load near or above the processor count makes tails (p99, max) and the busy loop's share unreliable."
  echo
  echo "| Measure | Figure | Goal | Result |"
  echo "|---|---|---|---|"
  cat "$logs"/link_bench.out "$logs"/playback_timing.out "$logs"/cancel_latency.out "$logs"/pad_release_latency.out "$logs"/recording_accuracy.out "$logs"/startup_memory.out "$logs"/board_sim_preview.out "$logs"/home_drift.out "$logs"/travel_session.out | grep '^| '
  echo
  cat <<'EOF'
## What the figures mean

- **Round trip**: a code written and its "OK" read, 1,000 times each, in five interleaved rounds so
  that a change of load falls on all three. *Ours* is `BoardLink::SendCommand` on `QtSerialLine`;
  the *Python script* is `bench/reference_round_trip.py` (Debian's `/usr/bin/python3` with
  `python3-serial`: `write`, then read until "OK"); the *floor* is a raw `poll`/`read`/`write` loop on
  the device in C++. All three talk to the same simulated board in the same run.
- **Processor while waiting**: user + system time (`getrusage`) of the process while the board takes
  2 s to answer, as a share of the wait. The *busy-polling loop* reads again and again with no pause, the
  way a read loop without any wait behaves; it exists only in the benchmark. On a loaded machine it shares its core
  with other processes, so its share stays below 100 %.
- **Stop-all**: the ten stop codes of a playback row, each answered, end to end (median of 200). The
  same exchange on the real 9600-baud line takes 10 × (6 + 4 bytes × 10 bits) / 9600 = 104.17 ms; the
  overhead is everything the pseudo-terminal run costs (program, pseudo-terminal, simulated board) as a
  share of that. The floor is the same ten exchanges by the raw loop, in interleaved rounds.
- **Cancel**: a replay of one row of 1 to 5 s on the real main window with the real clock; a click on
  its Cancel button is queued from another thread at a random moment of the row's wait, as the window
  system queues a click made while the program is busy (four per row time, the same moments every
  run). The figure is from the click to the first stop code reaching the board (the board's trace,
  tied to this process's clock at the row's start code). Goal: one 50 ms poll and a little more.
- **Controller release**: 100 holds of 100 to 500 ms of a controller's stick on the real main window;
  the benchmark writes the stick's kernel input events into a socket pair the window reads as it reads
  `/dev/input/event*`. The figure is from the stick let go to its stop code handed to the serial
  line, both on this process's clock. Beside it, the stop code's arrival at the board (its trace, tied
  to this process's clock at each hold's start code; the board's own scheduling on a busy machine
  moves it both ways). Goal: 15 ms.
- **Playback**: 50 rows of 300 ms replayed by a click on the real main window with the real clock. A
  row's time is from its start code reaching the board to its own stop code reaching it (the board's
  trace). The design's bound per row is one 50 ms poll plus one answer and the answered stop codes
  before the row's own in the stop-all order (each a measured round trip). The wait ends at the first
  poll at which the elapsed ticks exceed the duration. Each 50 ms sleep wakes a little late (the output
  gives by how much), so after six polls the tick often reads more than 300 ms already and the row ends
  a few ms past its time; otherwise it ends one poll later, about 50 ms past. The total is checked
  against 50 × (poll + eleven round trips), and the overshoot of the first and last rows is compared.
- **Recording**: a jog button pressed and released with mouse events on the real window, held 150 to
  1500 ms: the board's run time between the start and stop codes against the program's measured
  duration (before its rounding to 100 ms), and the recorded step's distance from the board's run time
  beyond the 50 ms that rounding allows.
- **Start-up**: process start to the main window first painted, less the time the splash's timer
  really ran, measured with `bench/startup_probe`, which runs the program's own start-up (the
  application, fonts, seams, the shell with the splash, the main window's load) with time stamps on the
  monotonic clock. The splash's time is measured rather than taken as 1500 ms: a Qt timer of the default
  (coarse) type may tick up to 5 % early, and a fixed 1500 would then flatter the figure; the table gives
  how long it really ran. The real `kt540-arm-ctrl` is started unchanged as well and timed until it has
  the board's device open (seen in `/proc/<pid>/fd`), which its load does just before showing the window.
- **Memory**: peak resident memory (`VmHWM`) of the real program once started, and of the probe while
  3,000 rows are replayed in runs of 100 (rows of 0 to 40 ms): after 1,000 rows, and the growth over the
  last 1,000. Qt's Fusion style keeps button pixmaps in Qt's pixmap cache (10 MiB by default), keyed
  by palette; every change of a button's back colour (the highlight of a played row and its reset) makes
  a new palette and so new cache entries of about 3 KiB each. Memory therefore rises by about 7 KiB per
  played row until the cache is full, after some 1,700 rows, and then levels off: it is bounded, not a
  leak (under Valgrind no block is lost at exit).
- **Preview**: the simulated board's window (`kt540-board-sim --show`). The *frame rate* is counted in
  the window's own paint events while two joints move for 3 s on the real clock (the window redraws
  every 16 ms while a motor runs, offscreen here, so the figure is what painting costs, not what a
  screen shows); the processor time per frame is the whole process's. The *simulator's share* is its
  user + system time (`/proc/<pid>/stat`) over 5 s while the arm stands still, started with `--show
  --line-rate 9600` as `scripts/run.sh` starts it; at rest nothing is timed, so the loop sleeps in
  `poll` and the window waits for the board (the kernel counts processor time in 10 ms ticks, so
  over 5 s a share below 0.2 % reads 0). The share while one joint moves is given beside it.
- **Coming home**: a program driving the gripper, the elbow and the base each one way and back by the
  same taught time (220, 260 and 240 ms) is run 50 times by clicks on the real main window against
  the simulated board at `--line-rate 9600` with its arm model, once with the plain replay and
  once with the precise replay (ﾌﾟﾛｸﾞﾗﾑ → 正確な再生); the figure is the furthest any joint stands
  from its start angle afterwards, from the board's own `ANGLE` lines. The plain replay drifts by
  the stop-all's order (the gripper's open stop code comes one after its close, the elbow's and the
  base's down/left one after their up/right: 10.4 ms a pass each at 9600 baud); the precise one
  sends the row's own stop code first.
- **Where the arm is**: `travel_session` first measures each joint's travel on the simulated board
  (at `--line-rate 9600`, its default arm) as a teacher would: held to one end until the board's
  trace says `STALL`, to the other end, and back to the start pose. Then a seeded random session
  (`--seed`, 10 minutes by default, `--count N` for N actions) of jogs of 0.1 to 4 s, replays of
  short random programs once or repeated up to three passes, a quarter of them cancelled at a random
  moment, and the way back, all through the real main window and engine with the real clock. After
  each action every joint's estimated place, turned into degrees with the board's true end stops,
  is compared with the angle of the board's last `ANGLE` line for that motor: the figure is the
  largest difference of the session. The `STALL` lines of the session count the end stops hit
  (the measurement's own are left out); the same session on a fresh board with the limits off
  gives the count beside it.

## Full output
EOF
  for name in link_bench playback_timing cancel_latency pad_release_latency recording_accuracy startup_memory board_sim_preview home_drift travel_session; do
    echo
    echo "### $name"
    echo
    echo '```'
    grep -v '^| ' "$logs/$name.out"
    echo '```'
  done
} >"$out.tmp"
mv "$out.tmp" "$out"
echo "Wrote $out"
