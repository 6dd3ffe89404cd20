#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
# Line tables only (-g1): a backtrace or a sanitizer report still names file and line, and the
# build takes a fifth less time than with full debug information (whose objects are fifteen times
# the size, for every test program to link). BUILD_TYPE=Debug gives the full information.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
