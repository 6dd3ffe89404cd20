#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its tools need, only those missing.
# Runs as root, or as a normal user through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
  qt6-translations-l10n           # the toolkit's own texts (Yes, Cancel, file dialogs) in Japanese
  qt6-l10n-tools qt6-tools-dev    # lrelease and lupdate: the simulated board's texts in Japanese
  fonts-ipafont-gothic            # stands in for the MS P Gothic face the windows ask for
  xvfb xauth                      # screenshots and a display for the start command's smoke run
  openbox x11-utils xdotool       # a real window manager for the framed-window tests and the screenshots
  python3-pyatspi dbus            # reading the windows' texts as a screen reader does (AT-SPI)
  librsvg2-bin imagemagick        # src/assets/convert.sh, which redraws the bitmaps from their SVGs
  python3 python3-serial          # the reference script the benchmarks compare against
  clang libclang-rt-14-dev        # fuzzing and sanitizer builds
  desktop-file-utils              # checks the desktop entry
  dpkg-dev groff-base man-db      # the package test: dpkg-shlibdeps, and rendering the manual pages
  procps                          # ps and pkill for the scripts
  xdotool imagemagick             # finding and taking a picture of the simulated board's window
)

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
