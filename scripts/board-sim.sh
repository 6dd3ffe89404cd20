# Sourced by the scripts that need the simulated board: start_board_sim TRACE_FILE [OPTIONS...]
# starts build/kt540-board-sim (or the one BOARD_SIM names) with its trace in TRACE_FILE, sets BOARD_SIM_PID and
# BOARD_SIM_PORT (its pseudo-terminal), and fails when the board does not come up.
start_board_sim() {
  local trace=$1
  shift
  "${BOARD_SIM:-build/kt540-board-sim}" "$@" >"$trace" &
  BOARD_SIM_PID=$!
  BOARD_SIM_PORT=""
  for _ in $(seq 50); do
    BOARD_SIM_PORT=$(sed -n 's/^PTY //p' "$trace" | head -n 1)
    [ -n "$BOARD_SIM_PORT" ] && return 0
    sleep 0.1
  done
  echo "the simulated board did not start" >&2
  return 1
}
