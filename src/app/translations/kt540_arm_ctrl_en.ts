<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ja_JP">
<context>
    <name>kt540</name>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>KT-540 CTRL ﾌﾟﾛｸﾞﾗﾑ Version2.10</source>
        <translation>KT-540 CTRL program, version 2.10</translation>
    </message>
    <message>
        <source>KT540 ARM CTRL — ロボットアーム制御プログラム<byte value="xd"/>
ジョグ操作・教示・再生を行います。</source>
        <translation>KT540 ARM CTRL — control program for the robot arm<byte value="xd"/>
Jog the arm by hand, teach it a motion and play it back.</translation>
    </message>
    <message>
        <source>当アプリケーションを利用した際に発生したいかなる損害についても、<byte value="xd"/>
当方は一切の責任を負いません。</source>
        <translation>We accept no liability for any damage arising<byte value="xd"/>
from the use of this program.</translation>
    </message>
    <message>
        <source>受信データ</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>手動</source>
        <translation>Hand</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>繰り返し</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>キー操作</source>
        <translation>Arm buttons</translation>
    </message>
    <message>
        <source>記録開始(&amp;S)</source>
        <translation>&amp;Start recording</translation>
    </message>
    <message>
        <source>記録終了(&amp;E)</source>
        <translation>&amp;End recording</translation>
    </message>
    <message>
        <source>受信画面クリア(&amp;D)</source>
        <translation>Clear the log (&amp;D)</translation>
    </message>
    <message>
        <source>終&#x3000;&#x3000;了(&amp;E)</source>
        <translation>&amp;Exit</translation>
    </message>
    <message>
        <source>指</source>
        <translation>Gripper</translation>
    </message>
    <message>
        <source>開</source>
        <translation>Op</translation>
    </message>
    <message>
        <source>閉</source>
        <translation>Cl</translation>
    </message>
    <message>
        <source>手首</source>
        <translation>Wrist</translation>
    </message>
    <message>
        <source>右</source>
        <translation>R</translation>
    </message>
    <message>
        <source>左</source>
        <translation>L</translation>
    </message>
    <message>
        <source>肘</source>
        <translation>Elbow</translation>
    </message>
    <message>
        <source>上</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下</source>
        <translation>Dn</translation>
    </message>
    <message>
        <source>肩</source>
        <translation>Shoulder</translation>
    </message>
    <message>
        <source>土台</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>指を閉じる</source>
        <translation>Close the gripper</translation>
    </message>
    <message>
        <source>指を開く</source>
        <translation>Open the gripper</translation>
    </message>
    <message>
        <source>肘を上げる</source>
        <translation>Raise the elbow</translation>
    </message>
    <message>
        <source>肘を下げる</source>
        <translation>Lower the elbow</translation>
    </message>
    <message>
        <source>土台を右回転</source>
        <translation>Turn the base right</translation>
    </message>
    <message>
        <source>土台を左回転</source>
        <translation>Turn the base left</translation>
    </message>
    <message>
        <source>肩を上げる</source>
        <translation>Raise the shoulder</translation>
    </message>
    <message>
        <source>肩を下げる</source>
        <translation>Lower the shoulder</translation>
    </message>
    <message>
        <source>手首を右回転</source>
        <translation>Turn the wrist right</translation>
    </message>
    <message>
        <source>手首を左回転</source>
        <translation>Turn the wrist left</translation>
    </message>
    <message>
        <source>Port Open</source>
        <translation>Port Open</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>エラーが返ってきました。<byte value="xd"/>
ボードのストップスイッチを押してから[ＯＫ]をｸﾘｯｸしてください</source>
        <translation>The board answered with an error.<byte value="xd"/>
Press the stop switch on the board, then click [OK].</translation>
    </message>
    <message>
        <source>ポートを開けません: %1 (%2)</source>
        <translation>Cannot open the port: %1 (%2)</translation>
    </message>
    <message>
        <source>ポート %1 を開けませんでした。<byte value="xd"/>
%2</source>
        <translation>The port %1 could not be opened.<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source><byte value="xd"/>
シリアルポートを使う権限がありません。次のコマンドでデバイスの所有グループ %1 に参加してから、ログインし直してください:<byte value="xd"/>
sudo usermod -aG %1 $USER</source>
        <translation><byte value="xd"/>
You are not allowed to use the serial port. Join the device&apos;s group %1 with this command, then log out and in again:<byte value="xd"/>
sudo usermod -aG %1 $USER</translation>
    </message>
    <message>
        <source><byte value="xd"/>
シリアルポートを使う権限がありません。シリアルポートを使えるユーザーで起動してください</source>
        <translation><byte value="xd"/>
You are not allowed to use the serial port. Start the program as a user who may use it.</translation>
    </message>
    <message>
        <source>他のプログラムがこのポートを使っています</source>
        <translation>another program is using this port</translation>
    </message>
    <message>
        <source>そのデバイスはありません</source>
        <translation>there is no such device</translation>
    </message>
    <message>
        <source>%1 は端末の装置で、ボードのシリアルポートではありません</source>
        <translation>%1 is a terminal, not the board&apos;s serial port</translation>
    </message>
    <message>
        <source>ロックファイル %1 が残っています。作ったプロセス (%2) はもう終了しています。このファイルを削除してから、もう一度操作してください</source>
        <translation>the lock file %1 is left over from a program (%2) that has already ended. Delete that file, then try again</translation>
    </message>
    <message>
        <source><byte value="xd"/>
そのプログラムを終了してから、もう一度操作してください。ﾎﾟｰﾄ(P) メニューで別のポートも選べます</source>
        <translation><byte value="xd"/>
Close that program, then try again. You can also pick another port in the Port menu.</translation>
    </message>
    <message>
        <source>ボードの再起動を待っています。<byte value="xd"/>
ボードのストップスイッチを押してください</source>
        <translation>Waiting for the board to restart.<byte value="xd"/>
Press the stop switch on the board.</translation>
    </message>
    <message>
        <source>待つのをやめる(&amp;C)</source>
        <translation>&amp;Stop waiting</translation>
    </message>
    <message>
        <source>ボードの再起動を待つのをやめました</source>
        <translation>Stopped waiting for the board to restart</translation>
    </message>
    <message>
        <source>ボードから応答がありません (ポート %1)</source>
        <translation>No answer from the board (port %1)</translation>
    </message>
    <message>
        <source>ポート %1 のボードから応答がありません。<byte value="xd"/>
ケーブルとボードの電源を確認してください</source>
        <translation>The board on port %1 does not answer.<byte value="xd"/>
Check the cable and that the board is switched on.</translation>
    </message>
    <message>
        <source>ポートが切断されました: %1</source>
        <translation>The port was disconnected: %1</translation>
    </message>
    <message>
        <source>ポート %1 が切断されました。<byte value="xd"/>
ケーブルを確認してください。次の操作で再接続します</source>
        <translation>The port %1 was disconnected.<byte value="xd"/>
Check the cable. The program connects again at your next action.</translation>
    </message>
    <message>
        <source>ポート %1 が切断されました。<byte value="xd"/>
このデバイスには再接続しません。ﾎﾟｰﾄ(P) メニューでポートを選び直してください</source>
        <translation>The port %1 was disconnected.<byte value="xd"/>
The program will not connect to this device again. Choose the port again in the Port menu.</translation>
    </message>
    <message>
        <source>ポート %1 を使い続けます</source>
        <translation>Still using the port %1</translation>
    </message>
    <message>
        <source><byte value="xd"/>
ポート %1 を使い続けます</source>
        <translation><byte value="xd"/>
The program goes on using the port %1.</translation>
    </message>
    <message>
        <source>前回のポート %1 が見つかりません。代わりに %2 を使います</source>
        <translation>The port used last time, %1, is not there. Using %2 instead</translation>
    </message>
    <message>
        <source>設定ファイル %1 が大きすぎるため (%2 バイト)、%3 に移して使わずに起動しました</source>
        <translation>The settings file %1 was too large (%2 bytes): it was moved to %3 and the program started without it</translation>
    </message>
    <message>
        <source>設定ファイル %1 を読み込めません。前回のポートを使わずに起動しました</source>
        <translation>Cannot read the settings file %1. Started without the port used last time</translation>
    </message>
    <message>
        <source>設定ファイル %1 に書き込めません。選んだポートは次回の起動に残りません</source>
        <translation>Cannot write the settings file %1. Your choice will not be kept for the next start</translation>
    </message>
    <message>
        <source>ポートを再接続しました: %1</source>
        <translation>Connected to the port again: %1</translation>
    </message>
    <message>
        <source>ﾎﾟｰﾄ(&amp;P)</source>
        <translation>&amp;Port</translation>
    </message>
    <message>
        <source>%1  %2</source>
        <translation>%1  %2</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>S/N %1</source>
        <translation>S/N %1</translation>
    </message>
    <message>
        <source>(ｼﾘｱﾙﾎﾟｰﾄが見つかりません)</source>
        <translation>(no serial port found)</translation>
    </message>
    <message>
        <source>ﾃﾞﾊﾞｲｽ名を入力...</source>
        <translation>Type a device name...</translation>
    </message>
    <message>
        <source>ﾎﾟｰﾄ</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>模擬ボード(&amp;S)</source>
        <translation>&amp;Simulated board</translation>
    </message>
    <message>
        <source>模擬ボード %1 が見つかりません。プログラムと同じフォルダに置いてください。</source>
        <translation>The simulated board %1 is missing. Put it in the same folder as this program.</translation>
    </message>
    <message>
        <source>模擬ボード %1 を起動できませんでした: %2</source>
        <translation>The simulated board %1 could not be started: %2</translation>
    </message>
    <message>
        <source>模擬ボードが終了しました</source>
        <translation>The simulated board has ended</translation>
    </message>
    <message>
        <source>模擬ボードが終了しました。<byte value="xd"/>
もう一度起動しますか？</source>
        <translation>The simulated board has ended.<byte value="xd"/>
Start it again?</translation>
    </message>
    <message>
        <source>ボードのシリアルデバイス名を入力してください (例: /dev/ttyUSB0):</source>
        <translation>The board&apos;s serial device (for example /dev/ttyUSB0):</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>名前を付けて保存</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>言語 / Language(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>次回の起動から切り替わります</source>
        <translation>Takes effect at the next start</translation>
    </message>
    <message>
        <source>次回の起動から %1 で表示します</source>
        <translation>From the next start the program speaks %1</translation>
    </message>
    <message>
        <source>KT540 ARM CTRL</source>
        <translation>KT540 ARM CTRL</translation>
    </message>
    <message>
        <source>KT540 CTRL</source>
        <translation>KT540 CTRL</translation>
    </message>
    <message>
        <source>終了しますか？</source>
        <translation>Exit the program?</translation>
    </message>
    <message>
        <source>自動実行ファイル %1</source>
        <translation>the auto-run file %1</translation>
    </message>
    <message>
        <source>実&#x3000;&#x3000;&#x3000;行(&amp;G)</source>
        <translation>&amp;Go</translation>
    </message>
    <message>
        <source>実&#x3000;&#x3000;行(&amp;G)</source>
        <translation>&amp;Go</translation>
    </message>
    <message>
        <source>キャンセル(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>キャンセルしました</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>ポート %1 が開いていないため、「%2」は行いませんでした</source>
        <translation>The port %1 is not open, so &quot;%2&quot; was not done</translation>
    </message>
    <message>
        <source>ポート %1 が開いていないため、再生しませんでした</source>
        <translation>The port %1 is not open, so nothing was played</translation>
    </message>
    <message>
        <source>ボードが ERROR を返しました。ボードのストップスイッチを押してください</source>
        <translation>The board answered ERROR. Press the stop switch on the board.</translation>
    </message>
    <message>
        <source>%1 には再生できる行がありません</source>
        <translation>%1 has no row that can be played</translation>
    </message>
    <message>
        <source>%1 回再生しました</source>
        <translation>Played %1 times</translation>
    </message>
    <message>
        <source>正確な再生(&amp;A)</source>
        <translation>Precise repl&amp;ay</translation>
    </message>
    <message>
        <source>中断(&amp;P)</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>再開(&amp;P)</source>
        <translation>Resume &amp;playing</translation>
    </message>
    <message>
        <source>%1 行目で中断しました。再開 (F6) で続きを再生します。キャンセルで終わります</source>
        <translation>Paused at row %1. Resume (F6) plays on from there; Cancel ends the run</translation>
    </message>
    <message>
        <source>再開します: %1 行目の残りの時間を再生します</source>
        <translation>Resuming: playing the rest of row %1</translation>
    </message>
    <message>
        <source>1 行ずつ再生(&amp;O)</source>
        <translation>&amp;One row at a time</translation>
    </message>
    <message>
        <source>次の行(&amp;T)</source>
        <translation>Nex&amp;t row</translation>
    </message>
    <message>
        <source>次は %1 行目です。次の行 (F10) で再生します</source>
        <translation>Row %1 is next. Next row (F10) plays it</translation>
    </message>
    <message>
        <source>再生の途中で止まっているため、関節は動かせません。動かすと、プログラムの続きが教えた位置からずれます</source>
        <translation>The run is stopped halfway, so the joints cannot be moved: the rest of the program would no longer start where it was taught</translation>
    </message>
    <message>
        <source>再生の途中で止まっているため、記録を始められません。キャンセルで再生を終えてから記録してください</source>
        <translation>The run is stopped halfway, so recording cannot start. End the run with Cancel first, then record</translation>
    </message>
    <message>
        <source>繰り返しの回数: %1(&amp;N)...</source>
        <translation>&amp;Number of passes: %1...</translation>
    </message>
    <message>
        <source>%1 回</source>
        <translation>%1 times</translation>
    </message>
    <message>
        <source>キャンセルするまで</source>
        <translation>until cancelled</translation>
    </message>
    <message>
        <source>繰り返しの回数</source>
        <translation>Number of passes</translation>
    </message>
    <message>
        <source>繰り返し にチェックしたときの再生の回数 (1 から 9999。0 または空欄: キャンセルするまで):</source>
        <translation>How many times to play the program when Repeat is ticked (1 to 9999; 0 or empty: until cancelled):</translation>
    </message>
    <message>
        <source>回数は 0 から 9999 までの整数で入力してください。</source>
        <translation>Please type a whole number from 0 to 9999.</translation>
    </message>
    <message>
        <source>繰り返し: %1 (ﾌﾟﾛｸﾞﾗﾑ → 繰り返しの回数)</source>
        <translation>Repeat: %1 (Program → Number of passes)</translation>
    </message>
    <message>
        <source>キーボードで動かす(&amp;K)</source>
        <translation>Jog from the &amp;keyboard</translation>
    </message>
    <message>
        <source>%1 キーを押している間も動きます</source>
        <translation>Also moves while you hold down the %1 key</translation>
    </message>
    <message>
        <source>%1 キー (ﾌﾟﾛｸﾞﾗﾑ → キーボードで動かす にチェックすると使えます)</source>
        <translation>The %1 key (works once Program → Jog from the keyboard is ticked)</translation>
    </message>
    <message>
        <source>開始位置に戻す(&amp;H)</source>
        <translation>Back to the start pose (&amp;H)</translation>
    </message>
    <message>
        <source>開始位置に戻します</source>
        <translation>Going back to the start pose</translation>
    </message>
    <message>
        <source>開始位置に戻しました</source>
        <translation>Back at the start pose</translation>
    </message>
    <message>
        <source>ボードにつなぎ直したため、前の実行の開始位置には戻せません。次の実行から使えます</source>
        <translation>The board was connected again, so the arm cannot go back to the last run&apos;s start pose. This works again from the next run</translation>
    </message>
    <message>
        <source>ボードが再起動したため、前の実行の開始位置には戻せません。次の実行から使えます</source>
        <translation>The board restarted, so the arm cannot go back to the last run&apos;s start pose. This works again from the next run</translation>
    </message>
    <message>
        <source>開いた端</source>
        <translation>open end</translation>
    </message>
    <message>
        <source>閉じた端</source>
        <translation>closed end</translation>
    </message>
    <message>
        <source>上の端</source>
        <translation>top end</translation>
    </message>
    <message>
        <source>下の端</source>
        <translation>bottom end</translation>
    </message>
    <message>
        <source>右の端</source>
        <translation>right end</translation>
    </message>
    <message>
        <source>左の端</source>
        <translation>left end</translation>
    </message>
    <message>
        <source>%1を%2の手前で止めました (端まで可動範囲の %3 %)</source>
        <translation>Stopped the %1 short of its %2 (%3 % of its travel from the end)</translation>
    </message>
    <message>
        <source>%1は%2の手前にあるため、動かしませんでした (端まで可動範囲の %3 %)</source>
        <translation>Did not move the %1: it is already close to its %2 (%3 % of its travel from the end)</translation>
    </message>
    <message>
        <source>次の回で%1が%2の手前 (端まで可動範囲の %3 %) を越えるため、繰り返しを止めました (%4 行目)</source>
        <translation>Stopped repeating: the next pass would take the %1 past the margin before its %2 (%3 % of its travel) at row %4</translation>
    </message>
    <message>
        <source>関節の可動範囲(&amp;M)...</source>
        <translation>&amp;Measure the joints&apos; travel...</translation>
    </message>
    <message>
        <source>関節の位置(&amp;W)...</source>
        <translation>&amp;Where the joints are...</translation>
    </message>
    <message>
        <source>端の手前で止める(&amp;L)</source>
        <translation>Stop short of the &amp;limits</translation>
    </message>
    <message>
        <source>関節の可動範囲</source>
        <translation>The joints&apos; travel</translation>
    </message>
    <message>
        <source>関節ごとに「測る」を押し、ボタンを押し続けて関節を動かしてください: 開始位置から一方の端まで、次に反対の端まで、最後に開始位置まで。端に着いたらボタンを離します。</source>
        <translation>For each joint, press &quot;Measure&quot;, then hold its button to move it: from the start pose to one end, then to the other end, and last back to the start pose. Let go of the button when the joint reaches an end.</translation>
    </message>
    <message>
        <source>関節</source>
        <translation>Joint</translation>
    </message>
    <message>
        <source>開始位置 (%)</source>
        <translation>Start pose (%)</translation>
    </message>
    <message>
        <source>測る</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>確定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>やめる(&amp;Q)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>端の手前で止める余裕 (可動範囲の %)</source>
        <translation>Stop this far short of each end (% of the travel)</translation>
    </message>
    <message>
        <source>未測定</source>
        <translation>not measured</translation>
    </message>
    <message>
        <source>%1: 開始位置から、どちらかの端 (%2) まで動かしてください</source>
        <translation>%1: move it from the start pose to either end (%2)</translation>
    </message>
    <message>
        <source>%1: 端に着いたら、反対の端 (%2) まで動かしてください</source>
        <translation>%1: now move it to the other end (%2)</translation>
    </message>
    <message>
        <source>%1: 反対の端に着いたら、開始位置まで戻し、「確定」を押してください</source>
        <translation>%1: now bring it back to the start pose and press &quot;OK&quot;</translation>
    </message>
    <message>
        <source>%1か%2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>測る関節の「測る」を押してください</source>
        <translation>Press &quot;Measure&quot; beside the joint to measure</translation>
    </message>
    <message>
        <source>関節の位置</source>
        <translation>Where the joints are</translation>
    </message>
    <message>
        <source>いま開始位置にある(&amp;S)</source>
        <translation>At the &amp;start pose now</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>%1の位置</source>
        <translation>Where the %1 is</translation>
    </message>
    <message>
        <source>%1 0 % から %2 100 %</source>
        <translation>from %1 0 % to %2 100 %</translation>
    </message>
    <message>
        <source>開始位置から %1 秒 (可動範囲は未測定)</source>
        <translation>%1 s from the start pose (travel not measured)</translation>
    </message>
    <message>
        <source>釣り合い (1 回の再生ごと)</source>
        <translation>Balance (per pass)</translation>
    </message>
    <message>
        <source>一方の向き</source>
        <translation>One way</translation>
    </message>
    <message>
        <source>逆の向き</source>
        <translation>Other way</translation>
    </message>
    <message>
        <source>差</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>再生のずれ</source>
        <translation>Replay drift</translation>
    </message>
    <message>
        <source>実測 (前回)</source>
        <translation>Measured (last pass)</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>右回転</source>
        <translation>turn right</translation>
    </message>
    <message>
        <source>左回転</source>
        <translation>turn left</translation>
    </message>
    <message>
        <source>上げる</source>
        <translation>raise</translation>
    </message>
    <message>
        <source>下げる</source>
        <translation>lower</translation>
    </message>
    <message>
        <source>%1 %2 ms</source>
        <translation>%1 %2 ms</translation>
    </message>
    <message>
        <source>繰り返しても元の姿勢に戻ります</source>
        <translation>The arm comes back to where it started, pass after pass</translation>
    </message>
    <message>
        <source>%1: 1 回ごとに「%2」が %3 ms 長く、その分ずれていきます。%4</source>
        <translation>%1: each pass drives &quot;%2&quot; %3 ms longer, so the arm drifts by that much. %4</translation>
    </message>
    <message>
        <source>釣り合わせる で %1 行目を %2 ms にすると無くなります</source>
        <translation>Balance sets row %1 to %2 ms to remove it</translation>
    </message>
    <message>
        <source>釣り合わせる で %1 行目を %2 ms にし、ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 にすると無くなります</source>
        <translation>Balance sets row %1 to %2 ms; with Program → Precise replay on as well, it is gone</translation>
    </message>
    <message>
        <source>ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 にすると無くなります</source>
        <translation>Program → Precise replay removes it</translation>
    </message>
    <message>
        <source>%1。そのうえで ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 にすると無くなります</source>
        <translation>%1. Then Program → Precise replay removes the rest</translation>
    </message>
    <message>
        <source>再生のずれ (1 回ごと): %1。再生では教えた時間より少し長く動き、その長さが向きによって違うためです。ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 にすると無くなります</source>
        <translation>Replay drift (per pass): %1. The replay drives each row a little longer than taught, and by a different amount each way. Program → Precise replay removes it</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>再生のずれはありません</source>
        <translation>The replay adds no drift</translation>
    </message>
    <message>
        <source>内訳: 待ち時間を %1 ms 単位に切り上げる分と、止めるコード 1 つの送受信 %2 ms (%3)</source>
        <translation>Where it comes from: the wait rounded up to whole %1 ms, and %2 ms to send one stop code and hear its answer (%3)</translation>
    </message>
    <message>
        <source>%1 baud での計算値</source>
        <translation>worked out for %1 baud</translation>
    </message>
    <message>
        <source>この回線での実測値</source>
        <translation>measured on this line</translation>
    </message>
    <message>
        <source>釣り合わせる(&amp;B)</source>
        <translation>&amp;Balance</translation>
    </message>
    <message>
        <source>釣り合わせる</source>
        <translation>Balance</translation>
    </message>
    <message>
        <source>%1 は釣り合わせられません: 最後の行 (%2 行目) が 0 ms を下回ります。%3</source>
        <translation>Cannot balance the %1: its last row (row %2) would fall below 0 ms. %3</translation>
    </message>
    <message>
        <source>「%1」の行 (%2 行目) を %3 ms 長くしてください</source>
        <translation>Make the &quot;%1&quot; row (row %2) %3 ms longer</translation>
    </message>
    <message>
        <source>「%1」の行 (%2 行目) を合わせて %3 ms 長くしてください</source>
        <translation>Make the &quot;%1&quot; rows (rows %2) %3 ms longer in all</translation>
    </message>
    <message>
        <source>「%1」の行を %2 ms 加えてください</source>
        <translation>Add a &quot;%1&quot; row of %2 ms</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>記録開始</source>
        <translation>Recording started</translation>
    </message>
    <message>
        <source>記録終了</source>
        <translation>Recording ended</translation>
    </message>
    <message>
        <source>ステップが一杯です (最大101ステップ)。この動作は記録されません</source>
        <translation>The program is full (101 steps at most). This motion is not recorded</translation>
    </message>
    <message>
        <source>ファイルを読み込めません: %1 (%2)</source>
        <translation>Cannot read the file: %1 (%2)</translation>
    </message>
    <message>
        <source>ファイルに書き込めません: %1 (%2)</source>
        <translation>Cannot write the file: %1 (%2)</translation>
    </message>
    <message>
        <source>ファイルを作成できません: %1 (%2)</source>
        <translation>Cannot create the file: %1 (%2)</translation>
    </message>
    <message>
        <source>フォルダーを作成できません: %1</source>
        <translation>Cannot create the folder: %1</translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます (最大 %1 バイト)</source>
        <translation>the file is too large (%1 bytes at most)</translation>
    </message>
    <message>
        <source>テキストファイルではありません (NUL 文字があります)</source>
        <translation>not a text file (it holds a NUL character)</translation>
    </message>
    <message>
        <source>ステップが多すぎます (最大101ステップ)</source>
        <translation>too many steps (101 at most)</translation>
    </message>
    <message>
        <source><byte value="xd"/>
元のファイルは変更されていません</source>
        <translation><byte value="xd"/>
The file as it was is unchanged.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
元のファイルを元に戻せませんでした。ファイルの中身を確認してください</source>
        <translation><byte value="xd"/>
The file could not be put back as it was. Please check what it holds.</translation>
    </message>
    <message>
        <source>自動実行ファイルの先頭101ステップを読み込みました (%1ステップを読み捨てました)</source>
        <translation>Read the first 101 steps of the auto-run file (%1 steps left out)</translation>
    </message>
    <message>
        <source>すべてのファイル (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>テキスト ファイル (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>自動実行ファイルを使えません。空のプログラムで起動しました: %1</source>
        <translation>The auto-run file cannot be used. Started with an empty program: %1</translation>
    </message>
    <message>
        <source>使えなかった自動実行ファイルを %1 に残しました</source>
        <translation>Kept the auto-run file that could not be used as %1</translation>
    </message>
    <message>
        <source>使えなかった元のファイルを残せません (%1)</source>
        <translation>Cannot keep the file that could not be used (%1)</translation>
    </message>
    <message>
        <source>101ステップを超える自動実行ファイルを %1 に残しました</source>
        <translation>Kept the auto-run file of more than 101 steps as %1</translation>
    </message>
    <message>
        <source>前の自動実行ファイルを %1 に残せません (%2)</source>
        <translation>Cannot keep the previous auto-run file as %1 (%2)</translation>
    </message>
    <message>
        <source>記録したステップがありません。自動実行ファイルを空にしますか？</source>
        <translation>No steps were recorded. Empty the auto-run file?</translation>
    </message>
    <message>
        <source>プログラムにステップがありません。%1 を空にしますか？</source>
        <translation>The program has no steps. Empty %1?</translation>
    </message>
    <message>
        <source>「%1」の保存していない変更</source>
        <translation>unsaved changes to &quot;%1&quot;</translation>
    </message>
    <message>
        <source>保存していない記録 (%1 ステップ)</source>
        <translation>an unsaved recording (%1 steps)</translation>
    </message>
    <message>
        <source>ﾌﾟﾛｸﾞﾗﾑ(&amp;R)</source>
        <translation>P&amp;rogram</translation>
    </message>
    <message>
        <source>編集(&amp;E)...</source>
        <translation>&amp;Edit...</translation>
    </message>
    <message>
        <source>ﾌﾟﾛｸﾞﾗﾑ編集</source>
        <translation>Program editor</translation>
    </message>
    <message>
        <source>ﾌﾟﾛｸﾞﾗﾑ編集 - %1</source>
        <translation>Program editor - %1</translation>
    </message>
    <message>
        <source>自動実行ファイル</source>
        <translation>auto-run file</translation>
    </message>
    <message>
        <source>新しい記録</source>
        <translation>new recording</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>ステップの一覧</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>動作</source>
        <translation>Motion</translation>
    </message>
    <message>
        <source>ボタン</source>
        <translation>Button</translation>
    </message>
    <message>
        <source>時間 (ms)</source>
        <translation>Time (ms)</translation>
    </message>
    <message>
        <source>コード</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>再生されません (不明なコード &quot;%1&quot;)</source>
        <translation>not played (unknown code &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>%1 (%2 ms)</source>
        <translation>%1 (%2 ms)</translation>
    </message>
    <message>
        <source>%1 (再生されません)</source>
        <translation>%1 (not played)</translation>
    </message>
    <message>
        <source>%1, %2, %3</source>
        <translation>%1, %2, %3</translation>
    </message>
    <message>
        <source>指 閉</source>
        <translation>Gripper close</translation>
    </message>
    <message>
        <source>指 開</source>
        <translation>Gripper open</translation>
    </message>
    <message>
        <source>肘 上</source>
        <translation>Elbow up</translation>
    </message>
    <message>
        <source>肘 下</source>
        <translation>Elbow down</translation>
    </message>
    <message>
        <source>土台 右</source>
        <translation>Base right</translation>
    </message>
    <message>
        <source>土台 左</source>
        <translation>Base left</translation>
    </message>
    <message>
        <source>肩 上</source>
        <translation>Shoulder up</translation>
    </message>
    <message>
        <source>肩 下</source>
        <translation>Shoulder down</translation>
    </message>
    <message>
        <source>手首 右</source>
        <translation>Wrist right</translation>
    </message>
    <message>
        <source>手首 左</source>
        <translation>Wrist left</translation>
    </message>
    <message>
        <source>削除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>一時停止を挿入(&amp;I)</source>
        <translation>&amp;Insert a pause</translation>
    </message>
    <message>
        <source>上へ(&amp;U)</source>
        <translation>Move &amp;up</translation>
    </message>
    <message>
        <source>下へ(&amp;W)</source>
        <translation>Move do&amp;wn</translation>
    </message>
    <message>
        <source>複製(&amp;C)</source>
        <translation>Dupli&amp;cate</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>やり直し</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>この行を再生(&amp;P)</source>
        <translation>&amp;Play this row</translation>
    </message>
    <message>
        <source>ここから再生(&amp;F)</source>
        <translation>Play &amp;from here</translation>
    </message>
    <message>
        <source>中断</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>再開</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>一時停止を挿入</source>
        <translation>Insert a pause</translation>
    </message>
    <message>
        <source>一時停止の時間 (ms, 0 から 600000):</source>
        <translation>Length of the pause (ms, 0 to 600000):</translation>
    </message>
    <message>
        <source>1000</source>
        <translation>1000</translation>
    </message>
    <message>
        <source>自動実行ファイルに保存しました</source>
        <translation>Saved to the auto-run file</translation>
    </message>
    <message>
        <source>%1 に保存しました</source>
        <translation>Saved to %1</translation>
    </message>
    <message>
        <source>再生中は変更できません</source>
        <translation>No changes while the program plays</translation>
    </message>
    <message>
        <source>時間の変更</source>
        <translation>time change</translation>
    </message>
    <message>
        <source>行の削除</source>
        <translation>row deletion</translation>
    </message>
    <message>
        <source>一時停止の挿入</source>
        <translation>pause insertion</translation>
    </message>
    <message>
        <source>行の移動</source>
        <translation>row move</translation>
    </message>
    <message>
        <source>行の複製</source>
        <translation>row duplication</translation>
    </message>
    <message>
        <source>時間は 0 から 600000 までの整数 (ミリ秒) で入力してください: &quot;%1&quot;</source>
        <translation>Please type the time as a whole number of milliseconds from 0 to 600000: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>…</source>
        <translation>…</translation>
    </message>
    <message>
        <source>%1 (プロセス %2) がこのポートを使っています</source>
        <translation>%1 (process %2) is using this port</translation>
    </message>
    <message>
        <source><byte value="xd"/>
点字ディスプレイ用のサービス brltty が動いています。brltty は CH340 や CP210x の USB シリアル変換器を点字ディスプレイとみなして取り上げるため、差し込んだ直後にデバイスが消えます。点字ディスプレイを使わないなら、次のコマンドで brltty を削除してから、変換器を差し直してください:<byte value="xd"/>
sudo apt remove brltty</source>
        <translation><byte value="xd"/>
The braille display service brltty is running. It takes CH340 and CP210x USB serial adapters for braille displays, so the device disappears a second after you plug it in. If nobody here uses a braille display, remove brltty with this command, then plug the adapter in again:<byte value="xd"/>
sudo apt remove brltty</translation>
    </message>
    <message>
        <source><byte value="xd"/>
ModemManager はモデムを探すために新しいシリアルポートを開きます。モデムを使わないなら、次のコマンドで ModemManager を止めてから、もう一度操作してください:<byte value="xd"/>
sudo systemctl disable --now ModemManager</source>
        <translation><byte value="xd"/>
ModemManager opens new serial ports to look for modems. If this computer needs no modem, stop ModemManager with this command, then try again:<byte value="xd"/>
sudo systemctl disable --now ModemManager</translation>
    </message>
    <message>
        <source><byte value="xd"/>
このプログラムの送ったコードより前に、ModemManager がモデムのコマンドを送った可能性があります。ボードは知らないコードに ERROR を返します。モデムを使わないなら、次のコマンドで ModemManager を止めてください:<byte value="xd"/>
sudo systemctl disable --now ModemManager</source>
        <translation><byte value="xd"/>
ModemManager has probably sent modem commands to the board before this program did; the board answers codes it does not know with ERROR. If this computer needs no modem, stop ModemManager with this command:<byte value="xd"/>
sudo systemctl disable --now ModemManager</translation>
    </message>
    <message>
        <source>ボックス「%1」: %2</source>
        <translation>Box &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>開くダイアログ: %1</source>
        <translation>Open dialog: %1</translation>
    </message>
    <message>
        <source>保存ダイアログ: %1</source>
        <translation>Save dialog: %1</translation>
    </message>
    <message>
        <source>操作者の回答: %1</source>
        <translation>Operator&apos;s answer: %1</translation>
    </message>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ボードが再起動しました</source>
        <translation>the board restarted</translation>
    </message>
    <message>
        <source>ログファイル %1 に書き込めません (%2)。ログは画面にだけ残ります</source>
        <translation>Cannot write the log file %1 (%2). The log stays on the screen only</translation>
    </message>
    <message>
        <source>KT540 ARM CTRL %1 を起動しました (%2)</source>
        <translation>KT540 ARM CTRL %1 started (%2)</translation>
    </message>
    <message>
        <source>ログのフォルダを開く</source>
        <translation>Open the log folder</translation>
    </message>
    <message>
        <source>ログのフォルダ %1 を開けませんでした</source>
        <translation>Could not open the log folder %1</translation>
    </message>
    <message>
        <source>Form2</source>
        <translation>Form2</translation>
    </message>
    <message>
        <source><byte value="xd"/>
「保存」を選ぶと、プログラムを %1 に保存してから終了します</source>
        <translation><byte value="xd"/>
&quot;Save&quot; saves the program to %1, then exits.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
「保存」を選ぶと、%1 のプログラムを自動実行ファイル %2 に書き込んでから終了します</source>
        <translation><byte value="xd"/>
&quot;Save&quot; writes the program of %1 into the auto-run file %2, then exits.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
記録したステップがありません。「保存」を選ぶと、自動実行ファイル %1 を空にしてから終了します。「保存しない」を選ぶと、自動実行ファイルを変えずに終了します</source>
        <translation><byte value="xd"/>
No steps were recorded. &quot;Save&quot; empties the auto-run file %1, then exits. &quot;Don't Save&quot; exits and leaves the auto-run file as it is.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
プログラムにステップがありません。「保存」を選ぶと、%1 を空にしてから終了します。「保存しない」を選ぶと、ファイルを変えずに終了します</source>
        <translation><byte value="xd"/>
The program has no steps. &quot;Save&quot; empties %1, then exits. &quot;Don't Save&quot; exits and leaves the file as it is.</translation>
    </message>
    <message>
        <source>%1 行目で中断しました (Ctrl+Z)。fg で続きを再生します。Ctrl+C で終わります</source>
        <translation>Paused at row %1 (Ctrl+Z). fg plays on from there; Ctrl+C ends the run</translation>
    </message>
    <message>
        <source>ボードが再起動しました。続きを再生します</source>
        <translation>The board restarted. Playing on</translation>
    </message>
    <message>
        <source>ポート %1 が切断されました。<byte value="xd"/>
ケーブルを確認してください。再生を終えます</source>
        <translation>Port %1 was disconnected.<byte value="xd"/>
Check the cable. The run ends</translation>
    </message>
    <message>
        <source><byte value="xd"/>
そのプログラムを終了してから、もう一度実行してください。別のポートは --port で選べます</source>
        <translation><byte value="xd"/>
Close that program, then run this again. --port chooses another port</translation>
    </message>
    <message>
        <source>中断中のため、次の行 (F10) は使えません。再開 (F6) で続きを再生します</source>
        <translation>The run is paused, so Next row (F10) does nothing. Resume (F6) plays on</translation>
    </message>
    <message>
        <source>次の行を待っていて関節は止まっているため、中断 (F6) は使えません。次の行 (F10) で再生します</source>
        <translation>The run is waiting for the next row with every joint stopped, so Pause (F6) does nothing. Next row (F10) plays it</translation>
    </message>
    <message>
        <source>ボードが ERROR を返したため、関節は動いていません。この操作は記録しません</source>
        <translation>The board answered ERROR, so the joint did not move. This press is not recorded</translation>
    </message>
    <message>
        <source>関節のボタンを押している間は再生できません。ボタンを離してから、もう一度操作してください</source>
        <translation>A joint button is held, so the program cannot play. Let go of the button, then try again</translation>
    </message>
    <message>
        <source>ゲームパッドで動かす(&amp;J)</source>
        <translation>&amp;Jog with a game controller</translation>
    </message>
    <message>
        <source>ゲームパッドの割り当て(&amp;B)...</source>
        <translation>Game controller &amp;buttons...</translation>
    </message>
    <message>
        <source>ゲームパッドの割り当て</source>
        <translation>Game controller buttons</translation>
    </message>
    <message>
        <source>ゲームパッドが見つかりません。つなぐと、ここに名前が出ます</source>
        <translation>No game controller found. Plug one in and its name appears here</translation>
    </message>
    <message>
        <source>ゲームパッド: %1</source>
        <translation>Game controller: %1</translation>
    </message>
    <message>
        <source>動き</source>
        <translation>Movement</translation>
    </message>
    <message>
        <source>ボタン・スティック</source>
        <translation>Button or stick</translation>
    </message>
    <message>
        <source>割り当てる</source>
        <translation>Assign</translation>
    </message>
    <message>
        <source>割り当てるボタンを押してください…</source>
        <translation>Press the button to assign...</translation>
    </message>
    <message>
        <source>(なし)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>押されている: %1</source>
        <translation>Held: %1</translation>
    </message>
    <message>
        <source>押されている: なし</source>
        <translation>Held: nothing</translation>
    </message>
    <message>
        <source>Start ボタンでプログラムを実行する(&amp;S)</source>
        <translation>The &amp;Start button plays the program</translation>
    </message>
    <message>
        <source>標準の割り当てに戻す(&amp;D)</source>
        <translation>Back to the &amp;default buttons</translation>
    </message>
    <message>
        <source>停止 (実行・開始位置に戻すを取り消し、すべての関節を止める)</source>
        <translation>Stop (cancels a run or the way back, stops every joint)</translation>
    </message>
    <message>
        <source>実行</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>ゲームパッド %1 を読む権限がありません。次のコマンドで input グループに参加してから、ログインし直してください: sudo usermod -aG input $USER</source>
        <translation>Not allowed to read the game controller %1. Join the input group with this command, then log in again: sudo usermod -aG input $USER</translation>
    </message>
    <message>
        <source>ゲームパッドをつなぎました: %1</source>
        <translation>Game controller plugged in: %1</translation>
    </message>
    <message>
        <source>ゲームパッドが外れました: %1</source>
        <translation>Game controller unplugged: %1</translation>
    </message>
    <message>
        <source>下のボタン (A/×)</source>
        <translation>Bottom button (A/×)</translation>
    </message>
    <message>
        <source>右のボタン (B/○)</source>
        <translation>Right button (B/○)</translation>
    </message>
    <message>
        <source>上のボタン (Y/△)</source>
        <translation>Top button (Y/△)</translation>
    </message>
    <message>
        <source>左のボタン (X/□)</source>
        <translation>Left button (X/□)</translation>
    </message>
    <message>
        <source>L1/LB</source>
        <translation>L1/LB</translation>
    </message>
    <message>
        <source>R1/RB</source>
        <translation>R1/RB</translation>
    </message>
    <message>
        <source>L2/LT</source>
        <translation>L2/LT</translation>
    </message>
    <message>
        <source>R2/RT</source>
        <translation>R2/RT</translation>
    </message>
    <message>
        <source>Back/Select</source>
        <translation>Back/Select</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>ホームボタン</source>
        <translation>Home button</translation>
    </message>
    <message>
        <source>左スティック押し込み</source>
        <translation>Left stick pressed in</translation>
    </message>
    <message>
        <source>右スティック押し込み</source>
        <translation>Right stick pressed in</translation>
    </message>
    <message>
        <source>十字キー ↑</source>
        <translation>D-pad ↑</translation>
    </message>
    <message>
        <source>十字キー ↓</source>
        <translation>D-pad ↓</translation>
    </message>
    <message>
        <source>十字キー ←</source>
        <translation>D-pad ←</translation>
    </message>
    <message>
        <source>十字キー →</source>
        <translation>D-pad →</translation>
    </message>
    <message>
        <source>左スティック ←</source>
        <translation>Left stick ←</translation>
    </message>
    <message>
        <source>左スティック →</source>
        <translation>Left stick →</translation>
    </message>
    <message>
        <source>左スティック ↑</source>
        <translation>Left stick ↑</translation>
    </message>
    <message>
        <source>左スティック ↓</source>
        <translation>Left stick ↓</translation>
    </message>
    <message>
        <source>右スティック ←</source>
        <translation>Right stick ←</translation>
    </message>
    <message>
        <source>右スティック →</source>
        <translation>Right stick →</translation>
    </message>
    <message>
        <source>右スティック ↑</source>
        <translation>Right stick ↑</translation>
    </message>
    <message>
        <source>右スティック ↓</source>
        <translation>Right stick ↓</translation>
    </message>
    <message>
        <source>L2/LT (アナログ)</source>
        <translation>L2/LT (analogue)</translation>
    </message>
    <message>
        <source>R2/RT (アナログ)</source>
        <translation>R2/RT (analogue)</translation>
    </message>
    <message>
        <source>ボタン %1</source>
        <translation>Button %1</translation>
    </message>
    <message>
        <source>軸 %1 −</source>
        <translation>Axis %1 −</translation>
    </message>
    <message>
        <source>軸 %1 ＋</source>
        <translation>Axis %1 +</translation>
    </message>
    <message>
        <source>端から端までの時間 (ms)</source>
        <translation>End to end (ms)</translation>
    </message>
    <message>
        <source>「%1」</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1から</source>
        <translation>from the %1</translation>
    </message>
    <message>
        <source>%1 「%2」の向き 端から端までの時間 (ms)</source>
        <translation>%1, &quot;%2&quot; way, end to end (ms)</translation>
    </message>
    <message>
        <source>%1 開始位置 %2から (%)</source>
        <translation>%1, start pose from the %2 (%)</translation>
    </message>
    <message>
        <source>%1 「%2」の時間「%3」は使えません。0 (未測定) から 600000 までの整数 (ms) を入力してください</source>
        <translation>%1, &quot;%2&quot;: the time &quot;%3&quot; cannot be used. Type a whole number of ms from 0 (not measured) to 600000</translation>
    </message>
    <message>
        <source>%1 開始位置「%2」は使えません。0 から 100 までの数 (%、小数点以下 1 桁まで) を入力してください</source>
        <translation>%1, start pose &quot;%2&quot; cannot be used. Type a number from 0 to 100 (%, at most one decimal)</translation>
    </message>
    <message>
        <source>%1: 片方の向きの時間だけでは使えません。両方の向きを入力するか、両方を空にしてください</source>
        <translation>%1: a time for one way alone cannot be used. Type both ways, or leave both empty</translation>
    </message>
    <message>
        <source>余裕「%1」は使えません。0 から 45 までの整数 (%) を入力してください</source>
        <translation>The margin &quot;%1&quot; cannot be used. Type a whole number from 0 to 45 (%)</translation>
    </message>
    <message>
        <source>%1: 「%2」の向きは %3 ms、「%4」の向きは %5 ms で、半分以上違います。どちらかの向きで端まで届かなかったか、途中でボタンを離したのかもしれません。この値を使いますか？</source>
        <translation>%1: the &quot;%2&quot; way took %3 ms and the &quot;%4&quot; way %5 ms, more than half apart. Perhaps one drive did not reach its end, or the button was let go on the way. Use these figures?</translation>
    </message>
    <message>
        <source>この値を使う(&amp;U)</source>
        <translation>&amp;Use these figures</translation>
    </message>
    <message>
        <source>測り直す(&amp;R)</source>
        <translation>&amp;Measure again</translation>
    </message>
    <message>
        <source>%1の可動範囲を測りました: 端から端まで「%2」の向きに %3 ms、「%4」の向きに %5 ms、開始位置は%6から %7 %</source>
        <translation>Measured the travel of the %1: end to end %3 ms the &quot;%2&quot; way and %5 ms the &quot;%4&quot; way; start pose %7 % from the %6</translation>
    </message>
    <message>
        <source>%1 を開きました (%2 行)</source>
        <translation>Opened %1 (%2 rows)</translation>
    </message>
    <message>
        <source>%1 行目は再生しません: 時間が 0 から 600000 ミリ秒 (10 分) までの数ではありません</source>
        <translation>Rows %1 are not played: their time is not a number from 0 to 600000 ms (10 minutes)</translation>
    </message>
    <message>
        <source>%1があります。記録を開始すると失われます。<byte value="xd"/>
「保存」を選ぶと、プログラムを %2 に保存してから記録を開始します</source>
        <translation>There are %1. Starting a recording loses them.<byte value="xd"/>
&quot;Save&quot; saves the program to %2, then starts recording</translation>
    </message>
    <message>
        <source>%1があります。%2 を開くと失われます。<byte value="xd"/>
「保存」を選ぶと、プログラムを %3 に保存してから開きます</source>
        <translation>There are %1. Opening %2 loses them.<byte value="xd"/>
&quot;Save&quot; saves the program to %3, then opens it</translation>
    </message>
    <message>
        <source>保存しない(&amp;N)</source>
        <translation>Do&amp;n't Save</translation>
    </message>
    <message>
        <source><byte value="xd"/>
保存できなかったため、終了しませんでした</source>
        <translation><byte value="xd"/>
The program could not be saved, so it did not exit</translation>
    </message>
    <message>
        <source><byte value="xd"/>
保存できなかったため、記録を開始しませんでした</source>
        <translation><byte value="xd"/>
The program could not be saved, so the recording did not start</translation>
    </message>
    <message>
        <source><byte value="xd"/>
保存できなかったため、ファイルを開きませんでした</source>
        <translation><byte value="xd"/>
The program could not be saved, so the file was not opened</translation>
    </message>
    <message>
        <source>その名前は自動実行ファイルか開いたファイルを指しています</source>
        <translation>that name leads to the auto-run file or to the file that is open</translation>
    </message>
    <message>
        <source>保存していないステップを残せませんでした: %1</source>
        <translation>The steps no save had written could not be kept: %1</translation>
    </message>
    <message>
        <source>前回の終了 (ログアウトなど) の時に保存されていなかった %1 ステップが %2 に残っています。<byte value="xd"/>
「はい」を選ぶと、このステップをプログラムにします (保存はまだしません)。「いいえ」を選ぶと、このステップを捨てます。どちらの場合もこのファイルは削除されます</source>
        <translation>%1 steps that were not saved when the program last ended (a log-out, say) are kept in %2.<byte value="xd"/>
&quot;Yes&quot; makes them the program (not saved yet). &quot;No&quot; throws them away. Either way the file is removed</translation>
    </message>
    <message>
        <source>前回保存されていなかった %1 ステップをプログラムにしました</source>
        <translation>The %1 steps not saved last time are now the program</translation>
    </message>
    <message>
        <source>前回保存されていなかったステップを捨てました</source>
        <translation>Threw away the steps not saved last time</translation>
    </message>
    <message>
        <source>前回保存されていなかったステップのファイル %1 を読めません: %2</source>
        <translation>Cannot read %1, the steps not saved last time: %2</translation>
    </message>
    <message>
        <source>ファイル %1 を削除できません</source>
        <translation>Cannot remove the file %1</translation>
    </message>
</context>
</TS>
