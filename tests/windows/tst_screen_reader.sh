#!/usr/bin/env bash
# The toolkit's own texts as a screen reader reads them: the real program against the
# simulated board, its exit question, its open dialog and its question before a loss read over
# AT-SPI, the buttons in Japanese. Runs under scripts/with-window-manager.sh (a display with openbox):
#   tst_screen_reader.sh BUILD_DIR
# Exits 77 (a skip) when a tool is missing.
set -euo pipefail

. "$(dirname "$0")/window_test_session.sh"

# The accessibility bus lives on a session bus of its own.
if [ -z "${KT540_SCREEN_READER_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (package dbus)"
  KT540_SCREEN_READER_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || skip "$launcher is missing (package at-spi2-core)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "pyatspi is missing (package python3-pyatspi)"
command -v xdotool >/dev/null || skip "xdotool is not installed"

open_scratch

"$launcher" --launch-immediately >/dev/null 2>&1 &
pids+=($!)

start_board --quiet

# A taught program for the editor, one of its rows misspelt.
mkdir -p "$scratch/data/KT540 ARM CTRL"
printf 'RCFCC300\r\nrcsuc200\r\nwaitT800\r\n' >"$scratch/data/KT540 ARM CTRL/auto_run.txt"

# start_program [OPTIONS...]: the program on the board's port, its main window active; sets program.
start_program() {
  HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$build/kt540-arm-ctrl" --port "$port" "$@" >"$scratch/program.log" 2>&1 &
  program=$!
  pids+=("$program")
  # A search can trip over the splash window closing under it: it is simply tried again.
  local windows=""
  for _ in $(seq 150); do
    windows=$(xdotool search --onlyvisible --name '^KT540 ARM CTRL$' 2>/dev/null) && [ -n "$windows" ] && break
    sleep 0.2
  done
  [ -n "$windows" ] || fail "the main window did not appear: $(cat "$scratch/program.log")"
  xdotool windowactivate --sync "$(head -n 1 <<<"$windows")"
}
start_program

# Reads what the program shows in a window of this role and checks that every expected text is there.
# Set `title` to read only the window of that title.
expect_read() {
  local role=$1
  shift
  local read
  read=$(/usr/bin/python3 "$here/screen_reader.py" kt540-arm-ctrl "$role" ${title:+"$title"}) || fail "no $role was read"
  echo "$role read as: $(tr '\n' '|' <<<"$read")"
  for text in "$@"; do
    grep -qxF -- "$text" <<<"$read" || fail "the $role does not read '$text'; it reads: $read"
  done
}

# The focus starts on 終了: Enter asks the exit question. A screen reader speaks the access keys
# without their ampersand.
xdotool key Return
expect_read alert "終了しますか？" "はい(Y)" "いいえ(N)"
xdotool key Escape

xdotool key ctrl+f
expect_read dialog "開く(O)" "キャンセル" "ファイル名(N):" "ファイルの種類:"
xdotool key Escape
echo "the exit question and the open dialog read in Japanese"

# The program editor: each cell reads as its row (number, motion, time), the row the replay
# skips says so, and the buttons are named.
xdotool key ctrl+e
title="ﾌﾟﾛｸﾞﾗﾑ編集 - 自動実行ファイル" expect_read frame "1, 指を閉じる, 300" "2, 再生されません (不明なコード \"rcsuc\"), 200" \
  "3, 一時停止, 800" "削除(D)" "一時停止を挿入(I)" "この行を再生(P)" "ここから再生(F)" "保存(S)" \
  "指: 1 回ごとに「閉じる」が 350 ms 長く、その分ずれていきます。釣り合わせる で 1 行目を 0 ms にし、ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 にすると無くなります" \
  "一方の向き" "逆の向き" "再生のずれ" \
  "内訳: 待ち時間を 50 ms 単位に切り上げる分と、止めるコード 1 つの送受信 10.4 ms (9600 baud での計算値)" "釣り合わせる(B)"
echo "the program editor's rows and buttons, and its balance panel's headings, verdict and figures, read in Japanese"

# A row deleted in the editor is a change no save has written: 終了 then offers its three answers.
xdotool key Delete
main=$(xdotool search --onlyvisible --name '^KT540 ARM CTRL$' | head -n 1)
xdotool windowactivate --sync "$main"
xdotool key Return
title="KT540 CTRL" expect_read alert \
  "「保存」を選ぶと、プログラムを 自動実行ファイル $scratch/data/KT540 ARM CTRL/auto_run.txt に保存してから終了します" \
  "保存(S)" "保存しない(N)" "キャンセル"
xdotool key Escape
echo "the question before a loss reads its three answers in Japanese"

# The same in English, chosen for this run: the program's texts and the toolkit's own.
kill "$program"
wait "$program" 2>/dev/null || true
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^KT540 ARM CTRL$' >/dev/null 2>&1 || break
  sleep 0.2
done
# The row deleted above was kept for the next start (a termination signal loses nothing); the
# English part starts from the file as it was, without that question.
rm -f "$scratch/data/KT540 ARM CTRL/auto_run.txt.recovered"
start_program --lang en
xdotool key Return
title="" expect_read alert "Exit the program?" "Yes" "No"
xdotool key Escape

xdotool key ctrl+f
expect_read dialog "Open" "Cancel" "File name:" "Files of type:"
xdotool key Escape
echo "the exit question and the open dialog read in English"

xdotool key ctrl+e
title="Program editor - auto-run file" expect_read frame "1, Close the gripper, 300" \
  "2, not played (unknown code \"rcsuc\"), 200" "3, Pause, 800" "Delete" "Insert a pause" "Play this row" \
  "Play from here" "Save" "One way" "Other way" "Replay drift" "Balance"
echo "the program editor's rows and buttons, and its balance panel's headings, read in English"
