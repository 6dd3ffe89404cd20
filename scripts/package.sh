#!/usr/bin/env bash
# Makes the Debian package: installs what is missing, builds, and runs CPack in build/ (or the
# folder given as BUILD_DIR). Install the result with: sudo apt install ./build/kt540-arm-ctrl_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd "${BUILD_DIR:-build}"
cpack -G DEB
