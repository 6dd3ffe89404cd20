#!/usr/bin/env bash
# Installs the Debian packages that are missing, from one of two sets:
#   scripts/install-deps.sh --run    building and running the program and the simulated board
#   scripts/install-deps.sh --test   everything: the run set, and what the tests, the benchmarks,
#                                    the pictures, fuzzing and the package check need (the default)
#   scripts/install-deps.sh --list --run|--test   print the set, one package a line, and install nothing
# Runs as root, or as a normal user through sudo.
set -euo pipefail

run_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
  libxcb1-dev                     # the main window keeps the about box off the task bar through xcb
  qt6-translations-l10n           # the toolkit's own texts (Yes, Cancel, file dialogs) in Japanese
  qt6-l10n-tools qt6-tools-dev    # lrelease and lupdate: the simulated board's texts in Japanese
  fonts-ipafont-gothic            # stands in for the MS P Gothic face the windows ask for
)

test_packages=(
  "${run_packages[@]}"
  xvfb xauth                      # screenshots and a display of their own for the window tests
  openbox x11-utils xdotool       # a real window manager for the framed-window tests and the screenshots
  python3-pyatspi dbus            # reading the windows' texts as a screen reader does (AT-SPI)
  librsvg2-bin imagemagick        # src/assets/convert.sh, which redraws the bitmaps from their SVGs
  python3 python3-serial          # the reference script the benchmarks compare against
  clang libclang-rt-14-dev        # fuzzing and sanitizer builds
  desktop-file-utils              # checks the desktop entries
  appstream                       # checks the AppStream metadata (appstreamcli)
  dpkg-dev groff-base man-db      # the package test: dpkg-shlibdeps, and rendering the manual pages
  lintian                         # the package test: Debian's own checker
  procps                          # ps and pkill for the scripts
)

set_name=test
list_only=0
for argument in "$@"; do
  case "$argument" in
    --run) set_name=run ;;
    --test) set_name=test ;;
    --list) list_only=1 ;;
    *) echo "usage: scripts/install-deps.sh [--run|--test] [--list]" >&2; exit 2 ;;
  esac
done
if [ "$set_name" = run ]; then
  packages=("${run_packages[@]}")
else
  packages=("${test_packages[@]}")
fi

if [ "$list_only" -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
