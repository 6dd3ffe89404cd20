#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it the way a user meets it.
#   check_package.sh build    BUILD_DIR DEB_DIR CPACK   make the one .deb in DEB_DIR
#   check_package.sh contents DEB_DIR VERSION           control fields, files, desktop entries, icons, pages,
#                                                       AppStream metadata
#   check_package.sh program  DEB_DIR VERSION           the unpacked programs run, alone, from their new home
#   check_package.sh apt      DEB_DIR                   apt can install it where nothing is installed yet
#   check_package.sh lintian  DEB_DIR                   Debian's checker finds no error and no warning
#   check_package.sh install  DEB_DIR VERSION           installed for real, it answers --version, and is removed
# Exits 77 (a skip) when a tool the check needs is missing, saying which.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*" >&2; exit 77; }
need() { command -v "$1" >/dev/null || skip "$1 is not installed (package $2)"; }

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # A check that failed half-way still takes away what it installed.
  remove_installed || true
  rm -rf "$scratch"
}
trap cleanup EXIT

the_deb() {
  local debs=("$1"/*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $1, found: ${debs[*]}"
  echo "${debs[0]}"
}

unpack() {
  need dpkg-deb dpkg
  local root=$scratch/root
  mkdir -p "$root"
  dpkg-deb -x "$1" "$root"
  echo "$root"
}

# --- build -------------------------------------------------------------------------------------
build_package() {
  local build_dir=$1 deb_dir=$2 cpack=$3
  need dpkg-deb dpkg
  need dpkg-shlibdeps dpkg-dev
  rm -rf "$deb_dir"
  "$cpack" --config "$build_dir/CPackConfig.cmake" -G DEB -B "$deb_dir"
  echo "built $(the_deb "$deb_dir")"
}

# --- contents ----------------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }

# Package names in a Depends line, alternatives included, versions dropped.
depended_names() { tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | sed '/^$/d'; }

check_control() {
  local version=$1
  dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb cannot read the control archive"
  [ "$(field Package)" = kt540-arm-ctrl ] || fail "Package is '$(field Package)'"
  [ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project is $version"
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
  [ -n "$(field Maintainer)" ] || fail "no Maintainer"
  [ -n "$(field Description)" ] || fail "no Description"
  local depends
  depends=$(field Depends)
  echo "Depends: $depends"
  local names
  names=$(depended_names <<<"$depends")
  for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libstdc++6 libc6 fonts-ipafont-gothic \
                qt6-translations-l10n; do
    grep -qx "$needed" <<<"$names" || fail "Depends lacks $needed"
  done
}

check_layout() {
  local root=$1
  # Everything lives under /usr: a /usr/local or build-folder path means the prefix leaked.
  local stray
  stray=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev '^\./$|^\./usr/(|bin/.*|share/.*)$' || true)
  [ -z "$stray" ] || fail "files outside /usr/bin and /usr/share: $stray"
  for program in kt540-arm-ctrl kt540-board-sim; do
    [ -f "$root/usr/bin/$program" ] && [ -x "$root/usr/bin/$program" ] || fail "no executable usr/bin/$program"
    [ -f "$root/usr/share/man/man1/$program.1.gz" ] || fail "no manual page usr/share/man/man1/$program.1.gz"
  done
  local doc=$root/usr/share/doc/kt540-arm-ctrl
  head -n 1 "$doc/copyright" 2>/dev/null \
    | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "no machine-readable usr/share/doc/kt540-arm-ctrl/copyright"
  grep -qx 'License: Expat' "$doc/copyright" || fail "the copyright file does not name the MIT (Expat) licence"
  gzip -t "$doc/changelog.gz" 2>/dev/null || fail "no usr/share/doc/kt540-arm-ctrl/changelog.gz"
}

desktop_value() { sed -n "s/^$1=//p" "$desktop"; }

# check_desktop_entry ROOT ENTRY EXEC: the entry is valid, translated and starts EXEC.
check_desktop_entry() {
  local root=$1 entry=$2 expected_exec=$3
  need desktop-file-validate desktop-file-utils
  desktop=$root/usr/share/applications/$entry
  [ -f "$desktop" ] || fail "no usr/share/applications/$entry"
  local complaints
  complaints=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $complaints"
  [ -z "$complaints" ] || fail "desktop-file-validate: $complaints"
  for key in 'Name' 'Name\[ja\]' 'GenericName' 'GenericName\[ja\]' 'Comment' 'Comment\[ja\]'; do
    [ -n "$(desktop_value "$key")" ] || fail "desktop entry has no $key"
  done
  [[ ";$(desktop_value Categories)" == *";Education;"* ]] || fail "Categories lacks Education"
  [[ ";$(desktop_value Categories)" == *";Engineering;"* ]] || fail "Categories lacks Engineering"
  # The launcher finds the program on PATH and the icon in the theme, by name.
  local exec icon
  exec=$(desktop_value Exec)
  [ "$exec" = "$expected_exec" ] || fail "$entry: Exec is '$exec'"
  [ -x "$root/usr/bin/${exec%% *}" ] || fail "Exec names ${exec%% *}, which the package does not install"
  icon=$(desktop_value Icon)
  [[ "$icon" != */* ]] || fail "Icon is a path, not a theme name: $icon"
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"
  check_png_size "$root/usr/share/icons/hicolor/256x256/apps/$icon.png" 256
  check_png_size "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" 48
}

# A theme looks for an icon of the size its folder is named after.
check_png_size() {
  local png=$1 size=$2
  [ -f "$png" ] || fail "no icon $png"
  local signature dimensions
  signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  dimensions=$(od -An -tu4 --endian=big -j16 -N8 "$png" | xargs)
  [ "$dimensions" = "$size $size" ] || fail "$png is $dimensions, its folder says ${size}x${size}"
}

rendered_page() { MANWIDTH=100 man -P cat -l "$1" 2>&1; }

check_manual_pages() {
  local root=$1 version=$2
  need groff groff-base
  need man man-db
  for page in "$root"/usr/share/man/man1/*.1.gz; do
    local warnings
    warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $(basename "$page"): $warnings"
    local text
    text=$(rendered_page "$page")
    for heading in NAME SYNOPSIS DESCRIPTION OPTIONS 'SEE ALSO'; do
      grep -q "^$heading" <<<"$text" || fail "$(basename "$page") has no $heading section"
    done
    grep -q "KT540 ARM CTRL $version" <<<"$text" || fail "$(basename "$page") does not show version $version"
  done
  local main_page
  main_page=$(rendered_page "$root/usr/share/man/man1/kt540-arm-ctrl.1.gz")
  for mention in 'auto_run.txt' 'XDG_DATA_HOME' '.local/share/KT540 ARM CTRL' 'ls -l /dev/ttyUSB0' \
                 'sudo usermod -aG GROUP "$USER"' 'log out and in again'; do
    grep -qF -- "$mention" <<<"$main_page" || fail "kt540-arm-ctrl.1 does not mention $mention"
  done
}

# check_metainfo ROOT VERSION: the AppStream metadata is valid, names both launchers the package
# installs, and this release.
check_metainfo() {
  local root=$1 version=$2
  need appstreamcli appstream
  local metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
  [ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "expected one usr/share/metainfo/*.metainfo.xml, found: ${metainfo[*]}"
  local complaints
  complaints=$(appstreamcli validate --no-net --no-color "${metainfo[0]}" 2>&1) || fail "appstreamcli validate: $complaints"
  # The tree as a software centre reads it: the metadata together with the desktop entries.
  complaints=$(appstreamcli validate-tree --no-net --no-color "$root" 2>&1) || fail "appstreamcli validate-tree: $complaints"
  local id
  id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "${metainfo[0]}")
  [ "$(basename "${metainfo[0]}")" = "$id.metainfo.xml" ] || fail "the metadata file is not named after its id $id"
  local launchers
  launchers=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "${metainfo[0]}" | sort | tr '\n' ' ')
  [ "$launchers" = "kt540-arm-ctrl-simulated.desktop kt540-arm-ctrl.desktop " ] || fail "launchables are: $launchers"
  for launcher in $launchers; do
    [ -f "$root/usr/share/applications/$launcher" ] || fail "the metadata launches $launcher, which is not installed"
  done
  grep -q "<release version=\"$version\"" "${metainfo[0]}" || fail "the metadata has no release $version"
  grep -q '<content_rating type="oars-1.1"' "${metainfo[0]}" || fail "the metadata has no content rating"
  [ "$(grep -c '<screenshot' "${metainfo[0]}")" -ge 2 ] || fail "the metadata shows fewer than two screenshots"
}

check_contents() {
  local version=$2
  deb=$(the_deb "$1")
  local root
  root=$(unpack "$deb")
  check_control "$version"
  check_layout "$root"
  check_desktop_entry "$root" kt540-arm-ctrl.desktop kt540-arm-ctrl
  check_desktop_entry "$root" kt540-arm-ctrl-simulated.desktop "kt540-arm-ctrl --simulated-board"
  check_manual_pages "$root" "$version"
  check_metainfo "$root" "$version"
  echo "contents of $(basename "$deb") are as a user needs them"
}

# --- program -----------------------------------------------------------------------------------
# Every library the program loads comes from the system, none from the build or source tree.
check_libraries() {
  local binary=$1
  local libraries
  libraries=$(ldd "$binary") || fail "ldd $binary failed"
  ! grep -q 'not found' <<<"$libraries" || fail "$binary misses libraries: $(grep 'not found' <<<"$libraries")"
  ! grep -qE "$repo_root" <<<"$libraries" || fail "$binary loads libraries from the work tree"
}

long_options() { grep -oE -- '--[a-z][a-z-]*' | sort -u; }

# The manual page lists every option the program's own --help lists.
check_options_documented() {
  local binary=$1 page=$2
  local documented
  documented=$(rendered_page "$page" | long_options)
  for option in $(QT_QPA_PLATFORM=offscreen "$binary" --help | long_options); do
    grep -qx -- "$option" <<<"$documented" || fail "$(basename "$page") does not document $option"
  done
}

# The program runs from the unpacked root against the unpacked simulated board: the load sequence
# opens the port and only then creates the auto-run file, so the file appearing means both worked
# (a port that cannot be opened stops the sequence at its error box).
check_start() {
  local root=$1
  local link=$scratch/board data=$scratch/data trace=$scratch/board.trace
  "$root/usr/bin/kt540-board-sim" --link "$link" >"$trace" </dev/null &
  pids+=($!)
  for _ in $(seq 50); do [ -L "$link" ] && break; sleep 0.1; done
  [ -L "$link" ] || fail "the unpacked kt540-board-sim made no device link; its output: $(cat "$trace")"

  mkdir -p "$scratch/home"
  HOME=$scratch/home XDG_DATA_HOME=$data XDG_STATE_HOME=$scratch/state QT_QPA_PLATFORM=offscreen \
    "$root/usr/bin/kt540-arm-ctrl" --port "$link" >"$scratch/program.out" 2>&1 &
  local program=$!
  pids+=("$program")
  local auto_run="$data/KT540 ARM CTRL/auto_run.txt"
  for _ in $(seq 150); do [ -f "$auto_run" ] && break; sleep 0.1; done
  [ -f "$auto_run" ] || fail "the unpacked program did not reach its load sequence: $(cat "$scratch/program.out")"
  kill -0 "$program" 2>/dev/null || fail "the unpacked program ended: $(cat "$scratch/program.out")"
  # Its log lasts in the state folder, a file a day, each line after its date and time.
  local logged=("$scratch/state/kt540-arm-ctrl/kt540-arm-ctrl-"*.log)
  [ -f "${logged[0]}" ] && grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:.]{12} Port Open$' "${logged[0]}" \
    || fail "the unpacked program's log file has no 'Port Open' line: ${logged[*]}"
  echo "the unpacked program opened $link and created $auto_run"
}

check_program() {
  local version=$2
  local deb root
  deb=$(the_deb "$1")
  root=$(unpack "$deb")
  repo_root=$(cd "$(dirname "$0")/../.." && pwd)
  for program in kt540-arm-ctrl kt540-board-sim; do
    check_libraries "$root/usr/bin/$program"
    check_options_documented "$root/usr/bin/$program" "$root/usr/share/man/man1/$program.1.gz"
  done
  local shown
  # Answered without any display, as in a terminal over ssh.
  shown=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/kt540-arm-ctrl" --version)
  [ "$shown" = "kt540-arm-ctrl $version" ] || fail "--version printed '$shown', expected 'kt540-arm-ctrl $version'"
  echo "--version: $shown"
  check_start "$root"
}

# --- apt ---------------------------------------------------------------------------------------
# An empty package status stands for a machine with nothing installed: if apt can resolve every
# dependency from there, it can on a fresh Debian installation.
check_apt() {
  need apt-get apt
  local deb
  deb=$(the_deb "$1")
  local policy
  policy=$(apt-cache policy libqt6serialport6)
  grep -q 'Candidate: [0-9]' <<<"$policy" || skip "apt has no package lists (run apt-get update)"
  : >"$scratch/status"
  local plan
  plan=$(apt-get install --simulate -o Debug::NoLocking=1 -o Dir::State::status="$scratch/status" \
           "$(realpath "$deb")" 2>&1) || fail "apt cannot install the package: $plan"
  grep -q '^Inst kt540-arm-ctrl ' <<<"$plan" || fail "apt's plan does not install kt540-arm-ctrl: $plan"
  for dependency in libqt6serialport6 fonts-ipafont-gothic qt6-translations-l10n; do
    grep -q "^Inst $dependency " <<<"$plan" || fail "apt's plan does not bring $dependency"
  done
  echo "apt installs kt540-arm-ctrl with $(grep -c '^Inst ' <<<"$plan") packages on an empty system"
}

# --- lintian -----------------------------------------------------------------------------------
# Every tag of severity error or warning fails; informational notes are shown but pass.
check_lintian() {
  need lintian lintian
  local deb report status=0
  deb=$(the_deb "$1")
  report=$(lintian --tag-display-limit 0 "$deb" 2>"$scratch/lintian.err") || status=$?
  [ -z "$report" ] || echo "$report"
  ! grep -qE '^[EW]: ' <<<"$report" || fail "lintian reports errors or warnings for $(basename "$deb")"
  # A non-zero status without any such tag: lintian itself could not do the check.
  [ "$status" -eq 0 ] || fail "lintian could not check $(basename "$deb"): $(cat "$scratch/lintian.err")"
  echo "lintian: no error and no warning for $(basename "$deb")"
}

# --- install -----------------------------------------------------------------------------------
# Installed with apt as a user would, started from /usr/bin, then removed. A machine that has
# the package installed already is left alone: the check would remove the owner's copy.
check_install() {
  local version=$2 deb
  deb=$(the_deb "$1")
  need apt-get apt
  [ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
  if dpkg-query -W -f='${Status}' kt540-arm-ctrl 2>/dev/null | grep -q "install ok installed"; then
    skip "kt540-arm-ctrl is installed on this machine already; not replacing it"
  fi
  installed=1
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "$(realpath "$deb")" >"$scratch/apt.log" 2>&1 \
    || fail "apt could not install the package: $(tail -n 20 "$scratch/apt.log")"
  local shown
  shown=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/kt540-arm-ctrl --version)
  [ "$shown" = "kt540-arm-ctrl $version" ] || fail "installed, --version printed '$shown'"
  [ -f /usr/share/applications/kt540-arm-ctrl-simulated.desktop ] || fail "installed, no simulated-board entry"
  remove_installed
  [ ! -e /usr/bin/kt540-arm-ctrl ] || fail "removed, /usr/bin/kt540-arm-ctrl is still there"
  echo "installed, answered '$shown', removed"
}

installed=0
remove_installed() {
  [ "$installed" -eq 1 ] || return 0
  installed=0
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -q -o DPkg::Lock::Timeout=300 kt540-arm-ctrl \
    >"$scratch/remove.log" 2>&1 || fail "apt could not remove the package: $(tail -n 20 "$scratch/remove.log")"
}

mode=${1:?mode: build, contents, program, apt, lintian or install}
shift
case "$mode" in
  build) build_package "$@" ;;
  contents) check_contents "$@" ;;
  program) check_program "$@" ;;
  apt) check_apt "$@" ;;
  lintian) check_lintian "$@" ;;
  install) check_install "$@" ;;
  *) fail "unknown mode $mode" ;;
esac
