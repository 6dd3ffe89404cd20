#pragma once

// The texts of the splash window and the about box. Source files are UTF-8.

namespace kt540::text {

// Never displayed: the splash window has no title bar.
inline constexpr char SplashTitle[] = QT_TRANSLATE_NOOP("kt540", "Form2");

inline constexpr char AboutTitle[] = QT_TRANSLATE_NOOP("kt540", "ﾊﾞｰｼﾞｮﾝ情報");
inline constexpr char AboutOk[] = QT_TRANSLATE_NOOP("kt540", "OK");
inline constexpr char AboutProgramTitle[] = QT_TRANSLATE_NOOP("kt540", "KT-540 CTRL ﾌﾟﾛｸﾞﾗﾑ Version2.10");
// This program's own notice: what it is and what it does. It names no company, and no
// licence, because the program has no licence document yet.
inline constexpr char AboutDescription[] =
    QT_TRANSLATE_NOOP("kt540", "KT540 ARM CTRL — ロボットアーム制御プログラム\r\n"
                               "ジョグ操作・教示・再生を行います。");
// The telephone and web-address lines stay empty: this program has no help desk and no
// web site of its own to name, and inventing either would mislead the operator.
inline constexpr char AboutTelephone[] = "";
inline constexpr char AboutWebAddress[] = "";
inline constexpr char AboutDisclaimer[] =
    QT_TRANSLATE_NOOP("kt540", "当アプリケーションを利用した際に発生したいかなる損害についても、\r\n"
                               "当方は一切の責任を負いません。");

} // namespace kt540::text
