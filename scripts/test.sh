#!/usr/bin/env bash
# The test command: installs what is missing, builds, and runs every test headless.
# Exits non-zero when anything fails or when no test ran.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --timeout 300 -j2 | tee ctest.log
if ! grep -Eq '^100% tests passed, 0 tests failed out of [1-9]' ctest.log; then
  echo "test.sh: tests failed or none ran" >&2
  exit 1
fi
