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

# start_board [OPTIONS...]: the simulated board, its output in $scratch/board; sets port.
start_board() {
  "$build/kt540-board-sim" "$@" >"$scratch/board" &
  pids+=($!)
  port=""
  for _ in $(seq 50); do
    port=$(sed -n 's/^PTY //p' "$scratch/board" | head -n 1)
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  fail "the simulated board did not start"
}
