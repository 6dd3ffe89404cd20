<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>ArmJoints</name>
    <message>
        <location filename="../arm_model.cpp" line="24"/>
        <source>gripper</source>
        <translation>指</translation>
    </message>
    <message>
        <location filename="../arm_model.cpp" line="25"/>
        <source>elbow</source>
        <translation>肘</translation>
    </message>
    <message>
        <location filename="../arm_model.cpp" line="26"/>
        <source>base</source>
        <translation>土台</translation>
    </message>
    <message>
        <location filename="../arm_model.cpp" line="27"/>
        <source>shoulder</source>
        <translation>肩</translation>
    </message>
    <message>
        <location filename="../arm_model.cpp" line="28"/>
        <source>wrist</source>
        <translation>手首</translation>
    </message>
</context>
<context>
    <name>ProgramCheck</name>
    <message>
        <location filename="../main.cpp" line="317"/>
        <source>%1 rows after the 101st left out, as the program&apos;s start-up does.</source>
        <translation>101 行目より後の %1 行は、本体の起動時と同じく外しました。</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="22"/>
        <source>open</source>
        <translation>開く</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="22"/>
        <source>close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="23"/>
        <location filename="../program_check.cpp" line="25"/>
        <source>up</source>
        <translation>上げる</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="23"/>
        <location filename="../program_check.cpp" line="25"/>
        <source>down</source>
        <translation>下げる</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="24"/>
        <location filename="../program_check.cpp" line="26"/>
        <source>right</source>
        <translation>右回転</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="24"/>
        <location filename="../program_check.cpp" line="26"/>
        <source>left</source>
        <translation>左回転</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="46"/>
        <source>at %1 baud</source>
        <translation>%1 bps の回線で</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="46"/>
        <source>on an ideal line</source>
        <translation>理想的な回線で</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="65"/>
        <source>net</source>
        <translation>差</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="71"/>
        <source>upper end stop (%1 deg)</source>
        <translation>上の端（%1 度）</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="71"/>
        <source>lower end stop (%1 deg)</source>
        <translation>下の端（%1 度）</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="120"/>
        <source>%1 is driven %2 %3 ms (%4 deg) more than %5 every pass</source>
        <translation>%1は 1 回ごとに「%2」が「%5」より %3 ms（%4 度）長く動きます</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="126"/>
        <source>; change row %1 from %2 to %3 ms</source>
        <translation>。%1 行目を %2 から %3 ms に変えてください</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="131"/>
        <source>; row %1 cannot take the difference (it would go below 0 ms): change the rows %2 by hand</source>
        <translation>。%1 行目では差を吸収できません（0 ms を下回ります）。「%2」の行を手で直してください</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="176"/>
        <source>%1: %2 motion rows, %3 pause rows
</source>
        <translation>%1: 動作 %2 行、一時停止 %3 行
</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="178"/>
        <source>Skipped, not in the playback table: row %1
</source>
        <translation>再生の表にないため飛ばす行: %1
</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="180"/>
        <source>Set aside, time not a number of ms from 0 to 600000: row %1
</source>
        <translation>時間が 0 から 600000 ms までの数でないため再生しない行: %1
</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="182"/>
        <source>Taught times each pass (what the teacher can change):</source>
        <translation>教えた時間（1 回ごと。先生が変えられる部分）:</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="191"/>
        <source>What the replay adds each pass %1 (the wait ends at a whole 50 ms poll; each stop code sent before the joint&apos;s own keeps it running):</source>
        <translation>再生が加える時間（1 回ごと、%1。待ちは 50 ms の区切りで終わり、その関節の停止コードより前に送る停止コードの分だけ動き続けます）:</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="213"/>
        <source>%1 reaches its %2 within the first pass</source>
        <translation>%1は最初の 1 回のうちに%2に当たります</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="215"/>
        <source>%1 drifts %2 deg every pass; it reaches its %3 in pass %4</source>
        <translation>%1は 1 回ごとに %2 度ずれ、%4 回目に%3に当たります</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="221"/>
        <source>%1: the replay adds %2 ms every pass %3; the precise replay removes it</source>
        <translation>%1: 再生が 1 回ごとに %2 ms 加えます（%3）。正確な再生にすると無くなります</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="77"/>
        <source>in the precise replay</source>
        <translation>正確な再生をすると</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="78"/>
        <source>in the plain replay %1</source>
        <translation>%1通常の再生をすると</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="88"/>
        <source>changing row %1 from %2 to %3 ms</source>
        <translation>%1 行目を %2 から %3 ms に変える</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="92"/>
        <source>adding a row %1 of %2 ms</source>
        <translation>「%1」の行を %2 ms 加える</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="96"/>
        <source>lengthening the rows %1 (%2) by %3 ms together</source>
        <translation>「%1」の行（%2 行目）を合わせて %3 ms 長くする</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="102"/>
        <source>%1 removes it</source>
        <translation>%1と無くなります</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="105"/>
        <source>the precise replay removes it</source>
        <translation>正確な再生にすると無くなります</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="108"/>
        <source>%1 and the precise replay remove it</source>
        <translation>%1ことと、正確な再生にすることで無くなります</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="111"/>
        <source>%1 drifts %2 ms (%3 deg) every pass %4; %5</source>
        <translation>%1は%4 1 回ごとに %2 ms（%3 度）ずれます。%5</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="189"/>
        <source>What the precise replay adds each pass (it waits each row&apos;s time and stops the row&apos;s own joint first):</source>
        <translation>正確な再生が加える時間（1 回ごと。各行の時間だけ待ち、その行の関節を最初に止めます）:</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="228"/>
        <source>Repeated %1, the arm comes back to its start pose: every joint within %2 deg a pass.</source>
        <translation>%1、繰り返しても元の姿勢に戻ります（どの関節も 1 回ごとのずれは %2 度以内）。</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="232"/>
        <source>DRIFTS: %1</source>
        <translation>ずれる: %1</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="234"/>
        <source>CHANGE: %1</source>
        <translation>要修正: %1</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="236"/>
        <source>END STOP: %1</source>
        <translation>端に当たる: %1</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="238"/>
        <source>REPEATED: %1</source>
        <translation>繰り返すと: %1</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="240"/>
        <source>LINE: %1</source>
        <translation>回線: %1</translation>
    </message>
    <message>
        <location filename="../program_check.cpp" line="241"/>
        <source>(Settings: start pose, speeds and end stops of the simulator; see --help.)</source>
        <translation>（設定: 模擬ボードの開始姿勢・速さ・端の角度。--help を参照）</translation>
    </message>
</context>
<context>
    <name>kt540::boardsim::ArmView</name>
    <message>
        <location filename="../preview/arm_view.cpp" line="189"/>
        <source>top view</source>
        <translation>上から見た図</translation>
    </message>
</context>
<context>
    <name>kt540::boardsim::PreviewWindow</name>
    <message>
        <location filename="../preview/preview_window.cpp" line="33"/>
        <source>still</source>
        <translation>停止中</translation>
    </message>
    <message>
        <location filename="../preview/preview_window.cpp" line="35"/>
        <source>%1 at end stop</source>
        <translation>%1 端で停止</translation>
    </message>
    <message>
        <location filename="../preview/preview_window.cpp" line="35"/>
        <source>%1 running</source>
        <translation>%1 動作中</translation>
    </message>
    <message>
        <location filename="../preview/preview_window.cpp" line="44"/>
        <source>Stop &amp;switch</source>
        <translation>停止スイッチ(&amp;S)</translation>
    </message>
    <message>
        <location filename="../preview/preview_window.cpp" line="45"/>
        <source>Start &amp;pose</source>
        <translation>開始姿勢(&amp;P)</translation>
    </message>
    <message>
        <location filename="../preview/preview_window.cpp" line="51"/>
        <source>Joints</source>
        <translation>関節</translation>
    </message>
    <message>
        <location filename="../preview/preview_window.cpp" line="53"/>
        <source>Joint</source>
        <translation>関節</translation>
    </message>
    <message>
        <location filename="../preview/preview_window.cpp" line="53"/>
        <source>Motor</source>
        <translation>モーター</translation>
    </message>
    <message>
        <location filename="../preview/preview_window.cpp" line="53"/>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <location filename="../preview/preview_window.cpp" line="54"/>
        <source>From run start</source>
        <translation>再生開始から</translation>
    </message>
    <message>
        <location filename="../preview/preview_window.cpp" line="79"/>
        <source>Last frames received</source>
        <translation>最近受け取ったフレーム</translation>
    </message>
    <message>
        <location filename="../preview/preview_window.cpp" line="88"/>
        <source>Board</source>
        <translation>ボード</translation>
    </message>
    <message>
        <location filename="../preview/preview_window.cpp" line="120"/>
        <source>(none yet)</source>
        <translation>（まだありません）</translation>
    </message>
    <message>
        <location filename="../preview/preview_window.cpp" line="122"/>
        <source>&lt;b style=&apos;color:#c00000&apos;&gt;ERROR&lt;/b&gt; sent: frames are ignored until the stop switch is pressed</source>
        <translation>&lt;b style=&apos;color:#c00000&apos;&gt;ERROR&lt;/b&gt; を送信: 停止スイッチが押されるまでフレームを無視します</translation>
    </message>
    <message>
        <location filename="../preview/preview_window.cpp" line="125"/>
        <source>Answering &lt;b&gt;OK&lt;/b&gt;; the stop switch stops every motor and sends the banner</source>
        <translation>&lt;b&gt;OK&lt;/b&gt; と応答中。停止スイッチですべてのモーターが止まり、バナーを送ります</translation>
    </message>
</context>
</TS>
