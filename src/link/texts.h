#pragma once

// Every text the program shows or logs, in one place. The source texts are the Japanese ones,
// shown as they are; the English ones live in translations/kt540_arm_ctrl_en.ts, which lupdate
// fills from the marks below (cmake --build build --target update_translations). The board
// speaks ASCII. Source files are UTF-8.

#include <QCoreApplication>
#include <QString>

namespace kt540::text {

// The one context every marked text is translated in.
inline constexpr char kContext[] = "kt540";

// A marked text in the language chosen at start: the Japanese source when no translation is loaded.
inline QString t(const char *source) { return QCoreApplication::translate(kContext, source); }

// Board link
inline constexpr char PortOpen[] = QT_TRANSLATE_NOOP("kt540", "Port Open");
inline constexpr char ErrorTitle[] = QT_TRANSLATE_NOOP("kt540", "ERROR");
inline constexpr char ErrorReturned[] =
    QT_TRANSLATE_NOOP("kt540", "エラーが返ってきました。\r\nボードのストップスイッチを押してから[ＯＫ]をｸﾘｯｸしてください");
inline constexpr char PortOpenFailedLog[] = QT_TRANSLATE_NOOP("kt540", "ポートを開けません: %1 (%2)");
inline constexpr char PortOpenFailedBox[] = QT_TRANSLATE_NOOP("kt540", "ポート %1 を開けませんでした。\r\n%2");
inline constexpr char PortPermissionHint[] =
    QT_TRANSLATE_NOOP("kt540", "\r\nシリアルポートを使う権限がありません。次のコマンドでデバイスの所有グループ %1 に参加してから、"
    "ログインし直してください:\r\nsudo usermod -aG %1 $USER");
inline constexpr char PortPermissionHintNoGroup[] =
    QT_TRANSLATE_NOOP("kt540", "\r\nシリアルポートを使う権限がありません。シリアルポートを使えるユーザーで起動してください");
inline constexpr char PortBusyReason[] = QT_TRANSLATE_NOOP("kt540", "他のプログラムがこのポートを使っています");
inline constexpr char PortMissingReason[] = QT_TRANSLATE_NOOP("kt540", "そのデバイスはありません");
inline constexpr char PortNotASerialPort[] = QT_TRANSLATE_NOOP("kt540", "%1 は端末の装置で、ボードのシリアルポートではありません");
inline constexpr char PortStaleLockReason[] =
    QT_TRANSLATE_NOOP("kt540", "ロックファイル %1 が残っています。作ったプロセス (%2) はもう終了しています。"
    "このファイルを削除してから、もう一度操作してください");
inline constexpr char PortBusyHint[] =
    QT_TRANSLATE_NOOP("kt540", "\r\nそのプログラムを終了してから、もう一度操作してください。ﾎﾟｰﾄ(P) メニューで別のポートも選べます");
inline constexpr char WaitingForBoardNotice[] =
    QT_TRANSLATE_NOOP("kt540", "ボードの再起動を待っています。\r\nボードのストップスイッチを押してください");
inline constexpr char StopWaitingButton[] = QT_TRANSLATE_NOOP("kt540", "待つのをやめる(&C)");
inline constexpr char GaveUpWaitingLog[] = QT_TRANSLATE_NOOP("kt540", "ボードの再起動を待つのをやめました");
inline constexpr char NoAnswerLog[] = QT_TRANSLATE_NOOP("kt540", "ボードから応答がありません (ポート %1)");
inline constexpr char NoAnswerBox[] =
    QT_TRANSLATE_NOOP("kt540", "ポート %1 のボードから応答がありません。\r\nケーブルとボードの電源を確認してください");
inline constexpr char PortLostLog[] = QT_TRANSLATE_NOOP("kt540", "ポートが切断されました: %1");
inline constexpr char PortLostBox[] =
    QT_TRANSLATE_NOOP("kt540", "ポート %1 が切断されました。\r\nケーブルを確認してください。次の操作で再接続します");
// A numbered terminal (/dev/pts/N) is not opened again by its name: its number may be another's by now.
inline constexpr char PortLostForGoodBox[] =
    QT_TRANSLATE_NOOP("kt540", "ポート %1 が切断されました。\r\nこのデバイスには再接続しません。ﾎﾟｰﾄ(P) メニューでポートを選び直してください");
// A port chosen in the menu did not open; the one that was open stays in use (%1).
inline constexpr char PortKeptLog[] = QT_TRANSLATE_NOOP("kt540", "ポート %1 を使い続けます");
inline constexpr char PortKeptBox[] = QT_TRANSLATE_NOOP("kt540", "\r\nポート %1 を使い続けます");
// At start: the port remembered from last time (%1) is not there; %2 is tried instead.
inline constexpr char RememberedPortMissingLog[] = QT_TRANSLATE_NOOP("kt540", "前回のポート %1 が見つかりません。代わりに %2 を使います");
// The settings file (%1): set aside when too large, or not readable or writable.
inline constexpr char SettingsSetAsideLog[] = QT_TRANSLATE_NOOP("kt540", "設定ファイル %1 が大きすぎるため (%2 バイト)、%3 に移して使わずに起動しました");
inline constexpr char SettingsNotReadLog[] = QT_TRANSLATE_NOOP("kt540", "設定ファイル %1 を読み込めません。前回のポートを使わずに起動しました");
inline constexpr char SettingsNotWrittenLog[] = QT_TRANSLATE_NOOP("kt540", "設定ファイル %1 に書き込めません。選んだポートは次回の起動に残りません");
inline constexpr char PortReopenedLog[] = QT_TRANSLATE_NOOP("kt540", "ポートを再接続しました: %1");

// The port menu: each port is listed with what the system says about it.
inline constexpr char PortMenu[] = QT_TRANSLATE_NOOP("kt540", "ﾎﾟｰﾄ(&P)");
inline constexpr char PortItem[] = QT_TRANSLATE_NOOP("kt540", "%1  %2");
inline constexpr char PortDetailSeparator[] = QT_TRANSLATE_NOOP("kt540", ", ");
inline constexpr char PortSerialNumber[] = QT_TRANSLATE_NOOP("kt540", "S/N %1");
inline constexpr char PortNoneFound[] = QT_TRANSLATE_NOOP("kt540", "(ｼﾘｱﾙﾎﾟｰﾄが見つかりません)");
inline constexpr char PortTypeByHand[] = QT_TRANSLATE_NOOP("kt540", "ﾃﾞﾊﾞｲｽ名を入力...");
inline constexpr char PortTypeByHandTitle[] = QT_TRANSLATE_NOOP("kt540", "ﾎﾟｰﾄ");
// The simulated board in the port menu, and why it could not start (%1 is its program).
inline constexpr char PortSimulatedBoard[] = QT_TRANSLATE_NOOP("kt540", "模擬ボード(&S)");
inline constexpr char SimulatedBoardMissing[] = QT_TRANSLATE_NOOP("kt540", "模擬ボード %1 が見つかりません。プログラムと同じフォルダに置いてください。");
inline constexpr char SimulatedBoardFailed[] = QT_TRANSLATE_NOOP("kt540", "模擬ボード %1 を起動できませんでした: %2");
// The simulated board that was the port ended by itself; the operator may start it again.
inline constexpr char SimulatedBoardEndedLog[] = QT_TRANSLATE_NOOP("kt540", "模擬ボードが終了しました");
inline constexpr char SimulatedBoardEndedQuestion[] = QT_TRANSLATE_NOOP("kt540", "模擬ボードが終了しました。\r\nもう一度起動しますか？");
inline constexpr char PortTypeByHandLabel[] = QT_TRANSLATE_NOOP("kt540", "ボードのシリアルデバイス名を入力してください (例: /dev/ttyUSB0):");

// Main window
inline constexpr char WindowTitle[] = QT_TRANSLATE_NOOP("kt540", "KT540 ARM CTRL");
inline constexpr char ExitTitle[] = QT_TRANSLATE_NOOP("kt540", "KT540 CTRL");
inline constexpr char ExitQuestion[] = QT_TRANSLATE_NOOP("kt540", "終了しますか？");
// Under the exit question, when 保存 writes a file: which one (%1), or, after 記録開始 with
// another file's program open, that its rows (%1) go over the auto-run file's (%2).
inline constexpr char ExitSavesTo[] = QT_TRANSLATE_NOOP("kt540", "\r\n「保存」を選ぶと、プログラムを %1 に保存してから終了します");
inline constexpr char ExitWritesOtherFile[] =
    QT_TRANSLATE_NOOP("kt540", "\r\n「保存」を選ぶと、%1 のプログラムを自動実行ファイル %2 に書き込んでから終了します");
// When 保存 would empty a file that holds a program: the auto-run file (%1) after an empty
// recording, or the program's own file (%1) with every row deleted.
inline constexpr char ExitEmptiesAutoRun[] =
    QT_TRANSLATE_NOOP("kt540", "\r\n記録したステップがありません。「保存」を選ぶと、自動実行ファイル %1 を空にしてから終了します。"
    "「保存しない」を選ぶと、自動実行ファイルを変えずに終了します");
inline constexpr char ExitEmptiesFile[] =
    QT_TRANSLATE_NOOP("kt540", "\r\nプログラムにステップがありません。「保存」を選ぶと、%1 を空にしてから終了します。"
    "「保存しない」を選ぶと、ファイルを変えずに終了します");
inline constexpr char AutoRunFileNamed[] = QT_TRANSLATE_NOOP("kt540", "自動実行ファイル %1");
inline constexpr char ExecuteFirst[] = QT_TRANSLATE_NOOP("kt540", "実　　　行(&G)");
inline constexpr char Execute[] = QT_TRANSLATE_NOOP("kt540", "実　　行(&G)");
inline constexpr char Cancel[] = QT_TRANSLATE_NOOP("kt540", "キャンセル(&C)");
inline constexpr char Cancelled[] = QT_TRANSLATE_NOOP("kt540", "キャンセルしました");
// Nothing goes out without an open port: the jog (%2) or the run is not done, and the log says so.
inline constexpr char JogWithoutPort[] = QT_TRANSLATE_NOOP("kt540", "ポート %1 が開いていないため、「%2」は行いませんでした");
inline constexpr char RunWithoutPort[] = QT_TRANSLATE_NOOP("kt540", "ポート %1 が開いていないため、再生しませんでした");
// The window-less player (kt540-arm-ctrl --play FILE).
inline constexpr char PlayerErrorReturned[] = QT_TRANSLATE_NOOP("kt540", "ボードが ERROR を返しました。ボードのストップスイッチを押してください");
inline constexpr char PlayerNothingToPlay[] = QT_TRANSLATE_NOOP("kt540", "%1 には再生できる行がありません");
// The window's words that name a key, a menu or a way back the player has not, in its own:
// Ctrl+Z's pause at row %1, the board's restart, a lost port (%1), a port another program holds.
inline constexpr char PlayerPausedLog[] = QT_TRANSLATE_NOOP("kt540", "%1 行目で中断しました (Ctrl+Z)。fg で続きを再生します。Ctrl+C で終わります");
inline constexpr char PlayerBoardRestartedLog[] = QT_TRANSLATE_NOOP("kt540", "ボードが再起動しました。続きを再生します");
inline constexpr char PlayerPortLost[] = QT_TRANSLATE_NOOP("kt540", "ポート %1 が切断されました。\r\nケーブルを確認してください。再生を終えます");
inline constexpr char PlayerPortBusyHint[] =
    QT_TRANSLATE_NOOP("kt540", "\r\nそのプログラムを終了してから、もう一度実行してください。別のポートは --port で選べます");
// A repeating run with a number of passes, at its end: how many passes it played.
inline constexpr char PassesPlayed[] = QT_TRANSLATE_NOOP("kt540", "%1 回再生しました");

// The replay's choices in the program menu.
inline constexpr char PreciseReplayItem[] = QT_TRANSLATE_NOOP("kt540", "正確な再生(&A)");
// Pause and go on: the item's caption while the program plays, and while it is paused.
inline constexpr char PauseItem[] = QT_TRANSLATE_NOOP("kt540", "中断(&P)");
inline constexpr char ResumeItem[] = QT_TRANSLATE_NOOP("kt540", "再開(&P)");
// The row (%1, from 1) where the run was paused, and where it goes on.
inline constexpr char PausedLog[] = QT_TRANSLATE_NOOP("kt540", "%1 行目で中断しました。再開 (F6) で続きを再生します。キャンセルで終わります");
inline constexpr char ResumedLog[] = QT_TRANSLATE_NOOP("kt540", "再開します: %1 行目の残りの時間を再生します");
// One row at a time: the item, 次の行, and the row (%1, from 1) the run waits to play.
inline constexpr char SteppingItem[] = QT_TRANSLATE_NOOP("kt540", "1 行ずつ再生(&O)");
inline constexpr char NextRowItem[] = QT_TRANSLATE_NOOP("kt540", "次の行(&T)");
inline constexpr char AwaitingNextRowLog[] = QT_TRANSLATE_NOOP("kt540", "次は %1 行目です。次の行 (F10) で再生します");
// A key whose item is off in the state the run is in: why it did nothing, and what goes on instead.
inline constexpr char NextRowWhilePausedLog[] = QT_TRANSLATE_NOOP("kt540", "中断中のため、次の行 (F10) は使えません。再開 (F6) で続きを再生します");
inline constexpr char PauseWhileAwaitingNextRowLog[] =
    QT_TRANSLATE_NOOP("kt540", "次の行を待っていて関節は止まっているため、中断 (F6) は使えません。次の行 (F10) で再生します");
// While a run is paused or waits for 次の行, the arm must stay where the run left it.
inline constexpr char JogRefusedWhileHeld[] =
    QT_TRANSLATE_NOOP("kt540", "再生の途中で止まっているため、関節は動かせません。動かすと、プログラムの続きが教えた位置からずれます");
inline constexpr char JogNotRecordedAfterError[] =
    QT_TRANSLATE_NOOP("kt540", "ボードが ERROR を返したため、関節は動いていません。この操作は記録しません");
inline constexpr char RunRefusedWhileJogHeld[] =
    QT_TRANSLATE_NOOP("kt540", "関節のボタンを押している間は再生できません。ボタンを離してから、もう一度操作してください");
inline constexpr char RecordingRefusedWhileHeld[] =
    QT_TRANSLATE_NOOP("kt540", "再生の途中で止まっているため、記録を始められません。キャンセルで再生を終えてから記録してください");
// How many passes a repeating run plays: the item shows the count chosen (%1) and asks for another.
inline constexpr char PassCountItem[] = QT_TRANSLATE_NOOP("kt540", "繰り返しの回数: %1(&N)...");
inline constexpr char PassCountTimes[] = QT_TRANSLATE_NOOP("kt540", "%1 回");
inline constexpr char PassCountUntilCancelled[] = QT_TRANSLATE_NOOP("kt540", "キャンセルするまで");
inline constexpr char PassCountTitle[] = QT_TRANSLATE_NOOP("kt540", "繰り返しの回数");
inline constexpr char PassCountLabel[] = QT_TRANSLATE_NOOP("kt540", "繰り返し にチェックしたときの再生の回数 (1 から 9999。0 または空欄: キャンセルするまで):");
inline constexpr char PassCountRefused[] = QT_TRANSLATE_NOOP("kt540", "回数は 0 から 9999 までの整数で入力してください。");
// The repeat box's tooltip: what ticking it does with the count chosen (%1).
inline constexpr char RepeatTip[] = QT_TRANSLATE_NOOP("kt540", "繰り返し: %1 (ﾌﾟﾛｸﾞﾗﾑ → 繰り返しの回数)");
// Jogging from the keyboard, off until chosen; each jog button's tooltip names its key (%1).
inline constexpr char KeyboardJogItem[] = QT_TRANSLATE_NOOP("kt540", "キーボードで動かす(&K)");
inline constexpr char JogKeyTip[] = QT_TRANSLATE_NOOP("kt540", "%1 キーを押している間も動きます");
inline constexpr char JogKeyTipOff[] = QT_TRANSLATE_NOOP("kt540", "%1 キー (ﾌﾟﾛｸﾞﾗﾑ → キーボードで動かす にチェックすると使えます)");
// Jogging from a game controller, off until chosen, and the window that shows and changes what
// each button and stick does.
inline constexpr char GamepadJogItem[] = QT_TRANSLATE_NOOP("kt540", "ゲームパッドで動かす(&J)");
inline constexpr char GamepadLayoutItem[] = QT_TRANSLATE_NOOP("kt540", "ゲームパッドの割り当て(&B)...");
inline constexpr char GamepadLayoutTitle[] = QT_TRANSLATE_NOOP("kt540", "ゲームパッドの割り当て");
inline constexpr char GamepadNone[] = QT_TRANSLATE_NOOP("kt540", "ゲームパッドが見つかりません。つなぐと、ここに名前が出ます");
inline constexpr char GamepadShown[] = QT_TRANSLATE_NOOP("kt540", "ゲームパッド: %1");
inline constexpr char GamepadRoleColumn[] = QT_TRANSLATE_NOOP("kt540", "動き");
inline constexpr char GamepadControlColumn[] = QT_TRANSLATE_NOOP("kt540", "ボタン・スティック");
inline constexpr char GamepadAssign[] = QT_TRANSLATE_NOOP("kt540", "割り当てる");
inline constexpr char GamepadPressNow[] = QT_TRANSLATE_NOOP("kt540", "割り当てるボタンを押してください…");
inline constexpr char GamepadUnassigned[] = QT_TRANSLATE_NOOP("kt540", "(なし)");
inline constexpr char GamepadControlsJoin[] = QT_TRANSLATE_NOOP("kt540", ", ");
inline constexpr char GamepadHeldNow[] = QT_TRANSLATE_NOOP("kt540", "押されている: %1");
inline constexpr char GamepadHeldNothing[] = QT_TRANSLATE_NOOP("kt540", "押されている: なし");
inline constexpr char GamepadStartPlays[] = QT_TRANSLATE_NOOP("kt540", "Start ボタンでプログラムを実行する(&S)");
inline constexpr char GamepadStandardLayout[] = QT_TRANSLATE_NOOP("kt540", "標準の割り当てに戻す(&D)");
inline constexpr char GamepadClose[] = QT_TRANSLATE_NOOP("kt540", "閉じる");
// The roles besides the ten jog buttons (shown with the editor's names of the buttons).
inline constexpr char GamepadRoleStop[] = QT_TRANSLATE_NOOP("kt540", "停止 (実行・開始位置に戻すを取り消し、すべての関節を止める)");
inline constexpr char GamepadRolePlay[] = QT_TRANSLATE_NOOP("kt540", "実行");
// A controller this user may not read (%1, its device): what to do about it, said once.
inline constexpr char GamepadAccessRefusedLog[] =
    QT_TRANSLATE_NOOP("kt540", "ゲームパッド %1 を読む権限がありません。次のコマンドで input グループに参加してから、"
    "ログインし直してください: sudo usermod -aG input $USER");
inline constexpr char GamepadConnectedLog[] = QT_TRANSLATE_NOOP("kt540", "ゲームパッドをつなぎました: %1");
inline constexpr char GamepadGoneLog[] = QT_TRANSLATE_NOOP("kt540", "ゲームパッドが外れました: %1");
// The parts of a controller, by the kernel's gamepad layout.
inline constexpr char PadButtonSouth[] = QT_TRANSLATE_NOOP("kt540", "下のボタン (A/×)");
inline constexpr char PadButtonEast[] = QT_TRANSLATE_NOOP("kt540", "右のボタン (B/○)");
inline constexpr char PadButtonNorth[] = QT_TRANSLATE_NOOP("kt540", "上のボタン (Y/△)");
inline constexpr char PadButtonWest[] = QT_TRANSLATE_NOOP("kt540", "左のボタン (X/□)");
inline constexpr char PadButtonTL[] = QT_TRANSLATE_NOOP("kt540", "L1/LB");
inline constexpr char PadButtonTR[] = QT_TRANSLATE_NOOP("kt540", "R1/RB");
inline constexpr char PadButtonTL2[] = QT_TRANSLATE_NOOP("kt540", "L2/LT");
inline constexpr char PadButtonTR2[] = QT_TRANSLATE_NOOP("kt540", "R2/RT");
inline constexpr char PadButtonSelect[] = QT_TRANSLATE_NOOP("kt540", "Back/Select");
inline constexpr char PadButtonStart[] = QT_TRANSLATE_NOOP("kt540", "Start");
inline constexpr char PadButtonMode[] = QT_TRANSLATE_NOOP("kt540", "ホームボタン");
inline constexpr char PadButtonThumbL[] = QT_TRANSLATE_NOOP("kt540", "左スティック押し込み");
inline constexpr char PadButtonThumbR[] = QT_TRANSLATE_NOOP("kt540", "右スティック押し込み");
inline constexpr char PadDpadUp[] = QT_TRANSLATE_NOOP("kt540", "十字キー ↑");
inline constexpr char PadDpadDown[] = QT_TRANSLATE_NOOP("kt540", "十字キー ↓");
inline constexpr char PadDpadLeft[] = QT_TRANSLATE_NOOP("kt540", "十字キー ←");
inline constexpr char PadDpadRight[] = QT_TRANSLATE_NOOP("kt540", "十字キー →");
inline constexpr char PadLeftStickLeft[] = QT_TRANSLATE_NOOP("kt540", "左スティック ←");
inline constexpr char PadLeftStickRight[] = QT_TRANSLATE_NOOP("kt540", "左スティック →");
inline constexpr char PadLeftStickUp[] = QT_TRANSLATE_NOOP("kt540", "左スティック ↑");
inline constexpr char PadLeftStickDown[] = QT_TRANSLATE_NOOP("kt540", "左スティック ↓");
inline constexpr char PadRightStickLeft[] = QT_TRANSLATE_NOOP("kt540", "右スティック ←");
inline constexpr char PadRightStickRight[] = QT_TRANSLATE_NOOP("kt540", "右スティック →");
inline constexpr char PadRightStickUp[] = QT_TRANSLATE_NOOP("kt540", "右スティック ↑");
inline constexpr char PadRightStickDown[] = QT_TRANSLATE_NOOP("kt540", "右スティック ↓");
inline constexpr char PadTriggerL[] = QT_TRANSLATE_NOOP("kt540", "L2/LT (アナログ)");
inline constexpr char PadTriggerR[] = QT_TRANSLATE_NOOP("kt540", "R2/RT (アナログ)");
inline constexpr char PadButtonNumbered[] = QT_TRANSLATE_NOOP("kt540", "ボタン %1");
inline constexpr char PadAxisLow[] = QT_TRANSLATE_NOOP("kt540", "軸 %1 −");
inline constexpr char PadAxisHigh[] = QT_TRANSLATE_NOOP("kt540", "軸 %1 ＋");
// The way back to the start pose, and what the log says of it.
inline constexpr char GoHomeItem[] = QT_TRANSLATE_NOOP("kt540", "開始位置に戻す(&H)");
inline constexpr char HomingLog[] = QT_TRANSLATE_NOOP("kt540", "開始位置に戻します");
inline constexpr char HomingDone[] = QT_TRANSLATE_NOOP("kt540", "開始位置に戻しました");
// The way back was measured on the arm the program no longer drives: why it is off, in the
// item's tooltip and in the log when it happens.
inline constexpr char WayBackLostBoardChosen[] =
    QT_TRANSLATE_NOOP("kt540", "ボードにつなぎ直したため、前の実行の開始位置には戻せません。次の実行から使えます");
inline constexpr char WayBackLostBoardRestarted[] =
    QT_TRANSLATE_NOOP("kt540", "ボードが再起動したため、前の実行の開始位置には戻せません。次の実行から使えます");

// Each joint's travel between its end stops, where it stands, and the limits that keep it off them.
// The joints by Joint (指, 肘, 土台, 肩, 手首: the motors F A R S N, named as their jog buttons
// are), each with its positive end and its negative one.
inline constexpr const char *TravelJoint[][3] = {
    {QT_TRANSLATE_NOOP("kt540", "指"), QT_TRANSLATE_NOOP("kt540", "開いた端"), QT_TRANSLATE_NOOP("kt540", "閉じた端")}, {QT_TRANSLATE_NOOP("kt540", "肘"), QT_TRANSLATE_NOOP("kt540", "上の端"), QT_TRANSLATE_NOOP("kt540", "下の端")}, {QT_TRANSLATE_NOOP("kt540", "土台"), QT_TRANSLATE_NOOP("kt540", "右の端"), QT_TRANSLATE_NOOP("kt540", "左の端")},
    {QT_TRANSLATE_NOOP("kt540", "肩"), QT_TRANSLATE_NOOP("kt540", "上の端"), QT_TRANSLATE_NOOP("kt540", "下の端")},     {QT_TRANSLATE_NOOP("kt540", "手首"), QT_TRANSLATE_NOOP("kt540", "右の端"), QT_TRANSLATE_NOOP("kt540", "左の端")},
};
// A jog or a row stopped where the joint (%1) came within the margin (%3 %) of its end (%2).
inline constexpr char LimitStoppedLog[] = QT_TRANSLATE_NOOP("kt540", "%1を%2の手前で止めました (端まで可動範囲の %3 %)");
// A jog or a row not begun: the joint stood within the margin of the end it would go to.
inline constexpr char LimitRefusedLog[] = QT_TRANSLATE_NOOP("kt540", "%1は%2の手前にあるため、動かしませんでした (端まで可動範囲の %3 %)");
// A repeated run not going on: its next pass would take the joint past the margin, at row %4.
inline constexpr char LimitLoopStoppedLog[] =
    QT_TRANSLATE_NOOP("kt540", "次の回で%1が%2の手前 (端まで可動範囲の %3 %) を越えるため、繰り返しを止めました (%4 行目)");
inline constexpr char TravelItem[] = QT_TRANSLATE_NOOP("kt540", "関節の可動範囲(&M)...");
inline constexpr char JointPlacesItem[] = QT_TRANSLATE_NOOP("kt540", "関節の位置(&W)...");
inline constexpr char LimitsItem[] = QT_TRANSLATE_NOOP("kt540", "端の手前で止める(&L)");
inline constexpr char TravelTitle[] = QT_TRANSLATE_NOOP("kt540", "関節の可動範囲");
inline constexpr char TravelIntro[] =
    QT_TRANSLATE_NOOP("kt540", "関節ごとに「測る」を押し、ボタンを押し続けて関節を動かしてください: 開始位置から一方の端まで、"
    "次に反対の端まで、最後に開始位置まで。端に着いたらボタンを離します。");
inline constexpr char TravelColumnJoint[] = QT_TRANSLATE_NOOP("kt540", "関節");
// The two ways of each joint, named as its jog buttons are (開/閉, 上/下, 右/左), by Joint,
// the positive way first.
inline constexpr const char *TravelWay[][2] = {{QT_TRANSLATE_NOOP("kt540", "開"), QT_TRANSLATE_NOOP("kt540", "閉")}, {QT_TRANSLATE_NOOP("kt540", "上"), QT_TRANSLATE_NOOP("kt540", "下")}, {QT_TRANSLATE_NOOP("kt540", "右"), QT_TRANSLATE_NOOP("kt540", "左")}, {QT_TRANSLATE_NOOP("kt540", "上"), QT_TRANSLATE_NOOP("kt540", "下")}, {QT_TRANSLATE_NOOP("kt540", "右"), QT_TRANSLATE_NOOP("kt540", "左")}};
inline constexpr char TravelColumnTimes[] = QT_TRANSLATE_NOOP("kt540", "端から端までの時間 (ms)");
inline constexpr char TravelColumnStart[] = QT_TRANSLATE_NOOP("kt540", "開始位置 (%)");
// Before a time box: the way (%1) the joint is driven for it, quoted as on its button.
inline constexpr char TravelWayLabel[] = QT_TRANSLATE_NOOP("kt540", "「%1」");
// Before the start box: the end (%1) the share counts from.
inline constexpr char TravelStartFrom[] = QT_TRANSLATE_NOOP("kt540", "%1から");
// Read out for each box: the joint (%1), then what the box holds.
inline constexpr char TravelTimeName[] = QT_TRANSLATE_NOOP("kt540", "%1 「%2」の向き 端から端までの時間 (ms)");
inline constexpr char TravelStartName[] = QT_TRANSLATE_NOOP("kt540", "%1 開始位置 %2から (%)");
inline constexpr char TravelMeasureButton[] = QT_TRANSLATE_NOOP("kt540", "測る");
inline constexpr char TravelFinishButton[] = QT_TRANSLATE_NOOP("kt540", "確定(&O)");
inline constexpr char TravelAbandonButton[] = QT_TRANSLATE_NOOP("kt540", "やめる(&Q)");
inline constexpr char TravelCloseButton[] = QT_TRANSLATE_NOOP("kt540", "閉じる");
inline constexpr char TravelMarginLabel[] = QT_TRANSLATE_NOOP("kt540", "端の手前で止める余裕 (可動範囲の %)");
inline constexpr char TravelNotMeasured[] = QT_TRANSLATE_NOOP("kt540", "未測定");
// A typed figure refused, with what the box takes; nothing is changed until every box is right.
inline constexpr char TravelTimeRefused[] =
    QT_TRANSLATE_NOOP("kt540", "%1 「%2」の時間「%3」は使えません。0 (未測定) から 600000 までの整数 (ms) を入力してください");
inline constexpr char TravelStartRefused[] =
    QT_TRANSLATE_NOOP("kt540", "%1 開始位置「%2」は使えません。0 から 100 までの数 (%、小数点以下 1 桁まで) を入力してください");
inline constexpr char TravelOneWayOnly[] =
    QT_TRANSLATE_NOOP("kt540", "%1: 片方の向きの時間だけでは使えません。両方の向きを入力するか、両方を空にしてください");
inline constexpr char TravelMarginRefused[] = QT_TRANSLATE_NOOP("kt540", "余裕「%1」は使えません。0 から 45 までの整数 (%) を入力してください");
// The measurement of one joint (%1), stage by stage; %2 its two ends' names, "上の端か下の端".
inline constexpr char TravelStageFirstEnd[] = QT_TRANSLATE_NOOP("kt540", "%1: 開始位置から、どちらかの端 (%2) まで動かしてください");
inline constexpr char TravelStageOtherEnd[] = QT_TRANSLATE_NOOP("kt540", "%1: 端に着いたら、反対の端 (%2) まで動かしてください");
inline constexpr char TravelStageBack[] = QT_TRANSLATE_NOOP("kt540", "%1: 反対の端に着いたら、開始位置まで戻し、「確定」を押してください");
inline constexpr char TravelEndsOr[] = QT_TRANSLATE_NOOP("kt540", "%1か%2");
// A measurement whose two ways (%2 %3 ms, %4 %5 ms) differ by more than half: taken only when confirmed.
inline constexpr char TravelDoubt[] =
    QT_TRANSLATE_NOOP("kt540", "%1: 「%2」の向きは %3 ms、「%4」の向きは %5 ms で、半分以上違います。"
    "どちらかの向きで端まで届かなかったか、途中でボタンを離したのかもしれません。この値を使いますか？");
inline constexpr char TravelDoubtUse[] = QT_TRANSLATE_NOOP("kt540", "この値を使う(&U)");
inline constexpr char TravelDoubtAgain[] = QT_TRANSLATE_NOOP("kt540", "測り直す(&R)");
// %2 and %4 the ways as on the buttons, %3 and %5 the times end to end, %6 the end the start
// pose (%7 %) is counted from.
inline constexpr char TravelMeasuredLog[] =
    QT_TRANSLATE_NOOP("kt540", "%1の可動範囲を測りました: 端から端まで「%2」の向きに %3 ms、「%4」の向きに %5 ms、開始位置は%6から %7 %");
inline constexpr char TravelIdle[] = QT_TRANSLATE_NOOP("kt540", "測る関節の「測る」を押してください");
inline constexpr char JointPlacesTitle[] = QT_TRANSLATE_NOOP("kt540", "関節の位置");
inline constexpr char JointPlacesAtStart[] = QT_TRANSLATE_NOOP("kt540", "いま開始位置にある(&S)");
// A joint whose travel is measured: its place as a share of it, from the negative end.
inline constexpr char JointPlaceShare[] = QT_TRANSLATE_NOOP("kt540", "%1 %");
inline constexpr char JointPlaceBarName[] = QT_TRANSLATE_NOOP("kt540", "%1の位置");
inline constexpr char JointPlaceBarDescription[] = QT_TRANSLATE_NOOP("kt540", "%1 0 % から %2 100 %");
// Without the joint's travel: the net time driven since the start pose, the positive way positive.
inline constexpr char JointPlaceNet[] = QT_TRANSLATE_NOOP("kt540", "開始位置から %1 秒 (可動範囲は未測定)");

// The balance panel: per joint, the taught time each way in one pass and the drift the replay adds.
inline constexpr char BalanceTitle[] = QT_TRANSLATE_NOOP("kt540", "釣り合い (1 回の再生ごと)");
inline constexpr char BalanceColumnJoint[] = QT_TRANSLATE_NOOP("kt540", "関節");
inline constexpr char BalanceColumnPositive[] = QT_TRANSLATE_NOOP("kt540", "一方の向き");
inline constexpr char BalanceColumnNegative[] = QT_TRANSLATE_NOOP("kt540", "逆の向き");
inline constexpr char BalanceColumnNet[] = QT_TRANSLATE_NOOP("kt540", "差");
inline constexpr char BalanceColumnLine[] = QT_TRANSLATE_NOOP("kt540", "再生のずれ");
// What the last whole replay pass really drove, timed on the line; a dash before one was played.
inline constexpr char BalanceColumnMeasured[] = QT_TRANSLATE_NOOP("kt540", "実測 (前回)");
inline constexpr char BalanceNotMeasured[] = QT_TRANSLATE_NOOP("kt540", "—");
// The joints in the panel's order (指, 手首, 肘, 肩, 土台) with their two ways, positive first.
inline constexpr const char *BalanceJoint[][3] = {
    {QT_TRANSLATE_NOOP("kt540", "指"), QT_TRANSLATE_NOOP("kt540", "開く"), QT_TRANSLATE_NOOP("kt540", "閉じる")}, {QT_TRANSLATE_NOOP("kt540", "手首"), QT_TRANSLATE_NOOP("kt540", "右回転"), QT_TRANSLATE_NOOP("kt540", "左回転")}, {QT_TRANSLATE_NOOP("kt540", "肘"), QT_TRANSLATE_NOOP("kt540", "上げる"), QT_TRANSLATE_NOOP("kt540", "下げる")},
    {QT_TRANSLATE_NOOP("kt540", "肩"), QT_TRANSLATE_NOOP("kt540", "上げる"), QT_TRANSLATE_NOOP("kt540", "下げる")}, {QT_TRANSLATE_NOOP("kt540", "土台"), QT_TRANSLATE_NOOP("kt540", "右回転"), QT_TRANSLATE_NOOP("kt540", "左回転")},
};
inline constexpr char BalanceWayTime[] = QT_TRANSLATE_NOOP("kt540", "%1 %2 ms");
// Every joint comes back within a tenth of a degree's worth of driving each pass, in the replay chosen.
inline constexpr char BalanceComesHome[] = QT_TRANSLATE_NOOP("kt540", "繰り返しても元の姿勢に戻ります");
// A joint that does not, in the replay chosen: its name, the way driven longer, by how many ms a
// pass, and what removes it (one of the cures below).
inline constexpr char BalanceDrifts[] = QT_TRANSLATE_NOOP("kt540", "%1: 1 回ごとに「%2」が %3 ms 長く、その分ずれていきます。%4");
// The row that takes the difference (%1) and its new time (%2), as 釣り合わせる sets it; with the
// precise replay for the line's part too.
inline constexpr char BalanceCureRow[] = QT_TRANSLATE_NOOP("kt540", "釣り合わせる で %1 行目を %2 ms にすると無くなります");
inline constexpr char BalanceCureRowAndPrecise[] =
    QT_TRANSLATE_NOOP("kt540", "釣り合わせる で %1 行目を %2 ms にし、ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 にすると無くなります");
inline constexpr char BalanceCurePrecise[] = QT_TRANSLATE_NOOP("kt540", "ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 にすると無くなります");
// Where 釣り合わせる cannot: the rows to lengthen (%1, one of the texts below), then the line's part.
inline constexpr char BalanceCureLengthenAndPrecise[] = QT_TRANSLATE_NOOP("kt540", "%1。そのうえで ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 にすると無くなります");
// What the replay adds on top of the taught times, per joint, and what takes it away.
inline constexpr char BalanceLineAdds[] =
    QT_TRANSLATE_NOOP("kt540", "再生のずれ (1 回ごと): %1。再生では教えた時間より少し長く動き、その長さが向きによって違うためです。"
    "ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 にすると無くなります");
inline constexpr char BalanceLineItem[] = QT_TRANSLATE_NOOP("kt540", "%1 %2 ms");
inline constexpr char BalanceLineNone[] = QT_TRANSLATE_NOOP("kt540", "再生のずれはありません");
// The figures behind it: the wait's rounding up to a whole poll (%1), and one stop code's round
// trip (%2) with where that came from (%3).
inline constexpr char BalanceLineBasis[] = QT_TRANSLATE_NOOP("kt540", "内訳: 待ち時間を %1 ms 単位に切り上げる分と、止めるコード 1 つの送受信 %2 ms (%3)");
inline constexpr char BalanceBasisWorkedOut[] = QT_TRANSLATE_NOOP("kt540", "%1 baud での計算値");
inline constexpr char BalanceBasisMeasured[] = QT_TRANSLATE_NOOP("kt540", "この回線での実測値");
inline constexpr char BalanceButton[] = QT_TRANSLATE_NOOP("kt540", "釣り合わせる(&B)");
inline constexpr char BalanceEditName[] = QT_TRANSLATE_NOOP("kt540", "釣り合わせる");
// 釣り合わせる could not change a joint: its last row would need a time below 0 ms. Then what
// the teacher can do: lengthen the rows of the way driven less (%1) by the difference, or add one.
inline constexpr char BalanceRefused[] = QT_TRANSLATE_NOOP("kt540", "%1 は釣り合わせられません: 最後の行 (%2 行目) が 0 ms を下回ります。%3");
inline constexpr char BalanceLengthenRow[] = QT_TRANSLATE_NOOP("kt540", "「%1」の行 (%2 行目) を %3 ms 長くしてください");
inline constexpr char BalanceLengthenRows[] = QT_TRANSLATE_NOOP("kt540", "「%1」の行 (%2 行目) を合わせて %3 ms 長くしてください");
inline constexpr char BalanceAddRow[] = QT_TRANSLATE_NOOP("kt540", "「%1」の行を %2 ms 加えてください");

// Recorder
inline constexpr char Pause[] = QT_TRANSLATE_NOOP("kt540", "一時停止");
inline constexpr char Seconds[] = QT_TRANSLATE_NOOP("kt540", "秒");
inline constexpr char RecordingStarted[] = QT_TRANSLATE_NOOP("kt540", "記録開始");
inline constexpr char RecordingEnded[] = QT_TRANSLATE_NOOP("kt540", "記録終了");
inline constexpr char ProgramFull[] = QT_TRANSLATE_NOOP("kt540", "ステップが一杯です (最大101ステップ)。この動作は記録されません");

// Program files: each reason names the file; %2 is a reason from the list below or the system's.
inline constexpr char StepFileReadFailed[] = QT_TRANSLATE_NOOP("kt540", "ファイルを読み込めません: %1 (%2)");
inline constexpr char StepFileWriteFailed[] = QT_TRANSLATE_NOOP("kt540", "ファイルに書き込めません: %1 (%2)");
inline constexpr char StepFileCreateFailed[] = QT_TRANSLATE_NOOP("kt540", "ファイルを作成できません: %1 (%2)");
inline constexpr char StepFolderCreateFailed[] = QT_TRANSLATE_NOOP("kt540", "フォルダーを作成できません: %1");
inline constexpr char StepFileNotRegular[] = QT_TRANSLATE_NOOP("kt540", "通常のファイルではありません");
inline constexpr char StepFileTooLarge[] = QT_TRANSLATE_NOOP("kt540", "ファイルが大きすぎます (最大 %1 バイト)");
inline constexpr char StepFileHasNul[] = QT_TRANSLATE_NOOP("kt540", "テキストファイルではありません (NUL 文字があります)");
inline constexpr char StepFileTooManySteps[] = QT_TRANSLATE_NOOP("kt540", "ステップが多すぎます (最大101ステップ)");
// After a failed save: whether the file that was there still holds its program.
inline constexpr char StepFileUnchanged[] = QT_TRANSLATE_NOOP("kt540", "\r\n元のファイルは変更されていません");
inline constexpr char StepFileMayBeCut[] =
    QT_TRANSLATE_NOOP("kt540", "\r\n元のファイルを元に戻せませんでした。ファイルの中身を確認してください");
// For the window's log when the start-up load kept only the first 101 rows.
inline constexpr char AutoRunTruncatedLog[] = QT_TRANSLATE_NOOP("kt540", "自動実行ファイルの先頭101ステップを読み込みました (%1ステップを読み捨てました)");

// The file menu and the exit save.
// A file that cannot be opened or saved is the program's own trouble, not the board's "ERROR".
inline constexpr char FileErrorTitle[] = QT_TRANSLATE_NOOP("kt540", "KT540 ARM CTRL");
inline constexpr char FilterAllFiles[] = QT_TRANSLATE_NOOP("kt540", "すべてのファイル (*.*)");
inline constexpr char FilterTextFiles[] = QT_TRANSLATE_NOOP("kt540", "テキスト ファイル (*.txt)");
inline constexpr char AutoRunLoadFailedLog[] = QT_TRANSLATE_NOOP("kt540", "自動実行ファイルを使えません。空のプログラムで起動しました: %1");
// Before the first save over an auto-run file that could not be used at start: it is copied
// beside itself (%1 is the copy), or the save is refused with the reason (%1).
inline constexpr char AutoRunKeptLog[] = QT_TRANSLATE_NOOP("kt540", "使えなかった自動実行ファイルを %1 に残しました");
// A file opened from the file menu (%1) and the rows read from it (%2).
inline constexpr char FileOpenedLog[] = QT_TRANSLATE_NOOP("kt540", "%1 を開きました (%2 行)");
// Rows a replay skips because their time could never be waited out; %1 lists the row numbers.
inline constexpr char RowsSetAsideLog[] =
    QT_TRANSLATE_NOOP("kt540", "%1 行目は再生しません: 時間が 0 から 600000 ミリ秒 (10 分) までの数ではありません");
inline constexpr char RowListSeparator[] = QT_TRANSLATE_NOOP("kt540", ", ");
inline constexpr char RefusedFileNotKept[] = QT_TRANSLATE_NOOP("kt540", "使えなかった元のファイルを残せません (%1)");
// The same for an auto-run file whose rows past 101 were left out at start.
inline constexpr char AutoRunOverlongKeptLog[] = QT_TRANSLATE_NOOP("kt540", "101ステップを超える自動実行ファイルを %1 に残しました");
// Before a save changes the auto-run file, its previous content is copied to auto_run.txt.bak
// (%1 the copy, %2 the reason when it could not be made).
inline constexpr char AutoRunBackupFailed[] = QT_TRANSLATE_NOOP("kt540", "前の自動実行ファイルを %1 に残せません (%2)");
inline constexpr char EmptyProgramQuestion[] = QT_TRANSLATE_NOOP("kt540", "記録したステップがありません。自動実行ファイルを空にしますか？");
// The editor's save of an empty program over another file (%1) that holds one.
inline constexpr char EmptyFileQuestion[] = QT_TRANSLATE_NOOP("kt540", "プログラムにステップがありません。%1 を空にしますか？");
// Before 記録開始 or 開く replaces a program that holds rows no save has written: what would be
// lost (%1: the program's changes, or the recording), and for 開く the file that replaces it (%2).
inline constexpr char UnsavedChangesOf[] = QT_TRANSLATE_NOOP("kt540", "「%1」の保存していない変更");
inline constexpr char UnsavedRecording[] = QT_TRANSLATE_NOOP("kt540", "保存していない記録 (%1 ステップ)");
// And where 保存 writes the program first (%2, or %3 for 開く).
inline constexpr char UnsavedLostByRecording[] =
    QT_TRANSLATE_NOOP("kt540", "%1があります。記録を開始すると失われます。\r\n「保存」を選ぶと、プログラムを %2 に保存してから記録を開始します");
inline constexpr char UnsavedLostByOpen[] =
    QT_TRANSLATE_NOOP("kt540", "%1があります。%2 を開くと失われます。\r\n「保存」を選ぶと、プログラムを %3 に保存してから開きます");
// The buttons of a question before rows no save has written would be lost.
inline constexpr char LossSave[] = QT_TRANSLATE_NOOP("kt540", "保存(&S)");
inline constexpr char LossDiscard[] = QT_TRANSLATE_NOOP("kt540", "保存しない(&N)");
inline constexpr char LossCancel[] = QT_TRANSLATE_NOOP("kt540", "キャンセル");
// 保存 failed: the error, then that what was asked for was not done.
inline constexpr char ExitNotDone[] = QT_TRANSLATE_NOOP("kt540", "\r\n保存できなかったため、終了しませんでした");
inline constexpr char RecordingNotStarted[] = QT_TRANSLATE_NOOP("kt540", "\r\n保存できなかったため、記録を開始しませんでした");
inline constexpr char OpenNotDone[] = QT_TRANSLATE_NOOP("kt540", "\r\n保存できなかったため、ファイルを開きませんでした");
// Rows no save had written when a termination signal (a log-out) ended the program are kept
// beside the auto-run file, and the next start offers them (%1 rows, in the file %2). When
// they cannot be kept, the reason (%1) goes to standard error: the window is gone by then.
inline constexpr char RecoveryWouldOverwrite[] = QT_TRANSLATE_NOOP("kt540", "その名前は自動実行ファイルか開いたファイルを指しています");
inline constexpr char RecoveryNotKept[] = QT_TRANSLATE_NOOP("kt540", "保存していないステップを残せませんでした: %1");
inline constexpr char RecoveryQuestion[] =
    QT_TRANSLATE_NOOP("kt540", "前回の終了 (ログアウトなど) の時に保存されていなかった %1 ステップが %2 に残っています。\r\n"
    "「はい」を選ぶと、このステップをプログラムにします (保存はまだしません)。"
    "「いいえ」を選ぶと、このステップを捨てます。どちらの場合もこのファイルは削除されます");
inline constexpr char RecoveryTakenLog[] = QT_TRANSLATE_NOOP("kt540", "前回保存されていなかった %1 ステップをプログラムにしました");
inline constexpr char RecoveryRefusedLog[] = QT_TRANSLATE_NOOP("kt540", "前回保存されていなかったステップを捨てました");
inline constexpr char RecoveryUnreadableLog[] = QT_TRANSLATE_NOOP("kt540", "前回保存されていなかったステップのファイル %1 を読めません: %2");
inline constexpr char RecoveryNotRemovedLog[] = QT_TRANSLATE_NOOP("kt540", "ファイル %1 を削除できません");

// The program editor: its window, its table, its changes (named for undo and redo) and its refusals.
inline constexpr char ProgramMenu[] = QT_TRANSLATE_NOOP("kt540", "ﾌﾟﾛｸﾞﾗﾑ(&R)");
inline constexpr char ProgramEditItem[] = QT_TRANSLATE_NOOP("kt540", "編集(&E)...");
inline constexpr char EditorTitle[] = QT_TRANSLATE_NOOP("kt540", "ﾌﾟﾛｸﾞﾗﾑ編集");
// The editor's title names the program (%1): the auto-run file's, a file's name, or a new recording.
inline constexpr char EditorTitleOf[] = QT_TRANSLATE_NOOP("kt540", "ﾌﾟﾛｸﾞﾗﾑ編集 - %1");
inline constexpr char ProgramNameAutoRun[] = QT_TRANSLATE_NOOP("kt540", "自動実行ファイル");
inline constexpr char ProgramNameRecording[] = QT_TRANSLATE_NOOP("kt540", "新しい記録");
inline constexpr char EditorEditMenu[] = QT_TRANSLATE_NOOP("kt540", "編集(&E)");
inline constexpr char EditorTableName[] = QT_TRANSLATE_NOOP("kt540", "ステップの一覧");
inline constexpr char EditorColumnRow[] = QT_TRANSLATE_NOOP("kt540", "行");
inline constexpr char EditorColumnMotion[] = QT_TRANSLATE_NOOP("kt540", "動作");
inline constexpr char EditorColumnButton[] = QT_TRANSLATE_NOOP("kt540", "ボタン");
inline constexpr char EditorColumnTime[] = QT_TRANSLATE_NOOP("kt540", "時間 (ms)");
inline constexpr char EditorColumnCode[] = QT_TRANSLATE_NOOP("kt540", "コード");
// A row whose code the replay does not know: it is skipped, and the code is shown as read.
inline constexpr char EditorNotPlayed[] = QT_TRANSLATE_NOOP("kt540", "再生されません (不明なコード \"%1\")");
// A played row's time whose text is not the plain number the replay waits: the text, then the
// milliseconds the replay reads from it ("1e3 (1000 ms)"); or, past what a replay waits, that
// the row is skipped.
inline constexpr char EditorTimeAsPlayed[] = QT_TRANSLATE_NOOP("kt540", "%1 (%2 ms)");
inline constexpr char EditorTimeNotPlayed[] = QT_TRANSLATE_NOOP("kt540", "%1 (再生されません)");
// What a screen reader says for any cell of a row: row number, motion, time.
inline constexpr char EditorRowReading[] = QT_TRANSLATE_NOOP("kt540", "%1, %2, %3");
// The jog button that sends a row's code, in ArmButton's order: the joint, then the button's caption.
inline constexpr const char *EditorButtonShown[] = {
    QT_TRANSLATE_NOOP("kt540", "指 閉"), QT_TRANSLATE_NOOP("kt540", "指 開"), QT_TRANSLATE_NOOP("kt540", "肘 上"), QT_TRANSLATE_NOOP("kt540", "肘 下"), QT_TRANSLATE_NOOP("kt540", "土台 右"), QT_TRANSLATE_NOOP("kt540", "土台 左"), QT_TRANSLATE_NOOP("kt540", "肩 上"), QT_TRANSLATE_NOOP("kt540", "肩 下"), QT_TRANSLATE_NOOP("kt540", "手首 右"), QT_TRANSLATE_NOOP("kt540", "手首 左"), QT_TRANSLATE_NOOP("kt540", "一時停止"),
};
inline constexpr char EditorDelete[] = QT_TRANSLATE_NOOP("kt540", "削除(&D)");
inline constexpr char EditorInsertPause[] = QT_TRANSLATE_NOOP("kt540", "一時停止を挿入(&I)");
inline constexpr char EditorMoveUp[] = QT_TRANSLATE_NOOP("kt540", "上へ(&U)");
inline constexpr char EditorMoveDown[] = QT_TRANSLATE_NOOP("kt540", "下へ(&W)");
inline constexpr char EditorDuplicate[] = QT_TRANSLATE_NOOP("kt540", "複製(&C)");
inline constexpr char EditorUndo[] = QT_TRANSLATE_NOOP("kt540", "元に戻す");
inline constexpr char EditorRedo[] = QT_TRANSLATE_NOOP("kt540", "やり直し");
inline constexpr char EditorSave[] = QT_TRANSLATE_NOOP("kt540", "保存(&S)");
inline constexpr char EditorPlayRow[] = QT_TRANSLATE_NOOP("kt540", "この行を再生(&P)");
inline constexpr char EditorRunFromRow[] = QT_TRANSLATE_NOOP("kt540", "ここから再生(&F)");
// The program menu's 中断/再開 in the editor, where この行を再生 has the access key P.
inline constexpr char EditorPause[] = QT_TRANSLATE_NOOP("kt540", "中断");
inline constexpr char EditorResume[] = QT_TRANSLATE_NOOP("kt540", "再開");
inline constexpr char EditorPauseTimeTitle[] = QT_TRANSLATE_NOOP("kt540", "一時停止を挿入");
inline constexpr char EditorPauseTimeLabel[] = QT_TRANSLATE_NOOP("kt540", "一時停止の時間 (ms, 0 から 600000):");
inline constexpr char EditorPauseTimeSuggestion[] = QT_TRANSLATE_NOOP("kt540", "1000");
inline constexpr char EditorSaved[] = QT_TRANSLATE_NOOP("kt540", "自動実行ファイルに保存しました");
inline constexpr char EditorSavedTo[] = QT_TRANSLATE_NOOP("kt540", "%1 に保存しました");
inline constexpr char EditorRunning[] = QT_TRANSLATE_NOOP("kt540", "再生中は変更できません");
// Names of the changes, shown after 元に戻す and やり直し.
inline constexpr char EditChangeTime[] = QT_TRANSLATE_NOOP("kt540", "時間の変更");
inline constexpr char EditDelete[] = QT_TRANSLATE_NOOP("kt540", "行の削除");
inline constexpr char EditInsertPause[] = QT_TRANSLATE_NOOP("kt540", "一時停止の挿入");
inline constexpr char EditMove[] = QT_TRANSLATE_NOOP("kt540", "行の移動");
inline constexpr char EditDuplicate[] = QT_TRANSLATE_NOOP("kt540", "行の複製");
// Why a typed time is refused; %1 is what was typed, its start only when it is long or has
// more than one line, QuoteCut marking where it was cut.
inline constexpr char EditTimeRefused[] = QT_TRANSLATE_NOOP("kt540", "時間は 0 から 600000 までの整数 (ミリ秒) で入力してください: \"%1\"");
inline constexpr char QuoteCut[] = QT_TRANSLATE_NOOP("kt540", "…");


// The log file, the language choice, the port's traps on Debian.
// The process (%1, number %2) that holds a busy port, as the system names it.
inline constexpr char PortHeldBy[] = QT_TRANSLATE_NOOP("kt540", "%1 (プロセス %2) がこのポートを使っています");
// brltty, a service for braille displays, claims CH340 and CP210x adapters.
inline constexpr char BrlttyAdvice[] =
    QT_TRANSLATE_NOOP("kt540", "\r\n点字ディスプレイ用のサービス brltty が動いています。brltty は CH340 や CP210x の USB シリアル変換器を"
                               "点字ディスプレイとみなして取り上げるため、差し込んだ直後にデバイスが消えます。"
                               "点字ディスプレイを使わないなら、次のコマンドで brltty を削除してから、変換器を差し直してください:\r\n"
                               "sudo apt remove brltty");
// ModemManager probes a new serial device with modem commands, or holds the port.
inline constexpr char ModemManagerHoldsAdvice[] =
    QT_TRANSLATE_NOOP("kt540", "\r\nModemManager はモデムを探すために新しいシリアルポートを開きます。"
                               "モデムを使わないなら、次のコマンドで ModemManager を止めてから、もう一度操作してください:\r\n"
                               "sudo systemctl disable --now ModemManager");
inline constexpr char ModemManagerErrorAdvice[] =
    QT_TRANSLATE_NOOP("kt540", "\r\nこのプログラムの送ったコードより前に、ModemManager がモデムのコマンドを送った可能性があります。"
                               "ボードは知らないコードに ERROR を返します。モデムを使わないなら、次のコマンドで ModemManager を止めてください:\r\n"
                               "sudo systemctl disable --now ModemManager");
// The log file: a box put to the operator (%1 its title, %2 its text), a file dialog (%1 the
// folder it opens in), and the answer (%1). A file that cannot be written: %1 the file, %2 why.
inline constexpr char LogBox[] = QT_TRANSLATE_NOOP("kt540", "ボックス「%1」: %2");
inline constexpr char LogOpenDialog[] = QT_TRANSLATE_NOOP("kt540", "開くダイアログ: %1");
inline constexpr char LogSaveDialog[] = QT_TRANSLATE_NOOP("kt540", "保存ダイアログ: %1");
inline constexpr char LogAnswer[] = QT_TRANSLATE_NOOP("kt540", "操作者の回答: %1");
inline constexpr char LogAnswerOk[] = QT_TRANSLATE_NOOP("kt540", "OK");
inline constexpr char LogAnswerYes[] = QT_TRANSLATE_NOOP("kt540", "はい");
inline constexpr char LogAnswerNo[] = QT_TRANSLATE_NOOP("kt540", "いいえ");
inline constexpr char LogAnswerCancelled[] = QT_TRANSLATE_NOOP("kt540", "キャンセル");
inline constexpr char LogNoticeEnded[] = QT_TRANSLATE_NOOP("kt540", "ボードが再起動しました");
inline constexpr char LogFileNotWritten[] =
    QT_TRANSLATE_NOOP("kt540", "ログファイル %1 に書き込めません (%2)。ログは画面にだけ残ります");
inline constexpr char LogStarted[] = QT_TRANSLATE_NOOP("kt540", "KT540 ARM CTRL %1 を起動しました (%2)");
inline constexpr char LogFolderItem[] = QT_TRANSLATE_NOOP("kt540", "ログのフォルダを開く");
inline constexpr char LogFolderNotOpened[] = QT_TRANSLATE_NOOP("kt540", "ログのフォルダ %1 を開けませんでした");
// Main window
inline constexpr char FileMenu[] = QT_TRANSLATE_NOOP("kt540", "ﾌｧｲﾙ(&F)");
inline constexpr char FileOpenItem[] = QT_TRANSLATE_NOOP("kt540", "開く");
inline constexpr char FileSaveItem[] = QT_TRANSLATE_NOOP("kt540", "名前を付けて保存");
inline constexpr char VersionItem[] = QT_TRANSLATE_NOOP("kt540", "ﾊﾞｰｼﾞｮﾝ情報(&A)");
// The language menu names itself in both languages, so either reader finds it; the language
// chosen (%1, named in itself) takes effect at the next start.
inline constexpr char LanguageMenu[] = QT_TRANSLATE_NOOP("kt540", "言語 / Language(&L)");
inline constexpr char LanguageAtNextStart[] = QT_TRANSLATE_NOOP("kt540", "次回の起動から切り替わります");
inline constexpr char LanguageChosenLog[] = QT_TRANSLATE_NOOP("kt540", "次回の起動から %1 で表示します");
inline constexpr char BalanceLineSeparator[] = QT_TRANSLATE_NOOP("kt540", "、");

} // namespace kt540::text
