# Sourced by the window tests' scripts: skip and fail, and a scratch folder whose processes end
# with the script. Give it the build folder as $build before start_board.
skip() { echo "SKIP: $*" >&2; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# The scratch folder and every process in pids go when the script ends, however it ends.
open_scratch() {
  scratch=$(mktemp -d)
  pids=()
  trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$scratch"' EXIT
}

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/board-sim.sh"

# start_board [OPTIONS...]: the simulated board, its output in $scratch/board; sets port.
start_board() {
  local started=0
  BOARD_SIM=$build/kt540-board-sim start_board_sim "$scratch/board" "$@" || started=$?
  pids+=("$BOARD_SIM_PID")
  [ "$started" -eq 0 ] || fail "the simulated board did not start"
  port=$BOARD_SIM_PORT
}
