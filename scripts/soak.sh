#!/usr/bin/env bash
# The full playback soak: 1,000 passes against the simulated board (about ten minutes), built
# into build-soak/. CTest's soak_short runs the same program with fewer passes.
#   scripts/soak.sh [--passes N] [--seed S] [--max-growth-kib K]
# Exits non-zero when the soak finds a fault; a failed run prints its seed to replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-soak -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKT540_BUILD_BENCH=OFF >/dev/null
cmake --build build-soak -j2 --target soak_playback
QT_QPA_PLATFORM=offscreen build-soak/tests/soak/soak_playback --passes 1000 "$@"
