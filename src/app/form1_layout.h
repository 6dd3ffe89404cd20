#pragma once

// Where every control of the main window stands, in twips inside its container's inner area,
// with its font and its place in the focus order, as the window was designed.

#include <QtGlobal>
#include <array>

namespace kt540::layout {

struct ControlPlace {
    const char *name;
    const char *caption; // UTF-8, marked for translation; empty for none
    int left, top, width, height;
    double points; // font size; 0 keeps the default font
    bool bold;
    int tab;       // place in the focus order
};

inline constexpr int kClientWidth = 9600;
inline constexpr int kClientHeight = 5760;

// Placed directly on the window.
inline constexpr std::array<ControlPlace, 12> kWindowControls{{
    {"Label2",        QT_TRANSLATE_NOOP("kt540", "受信データ"), 840,  120,  1200, 240,  12,    true,  2},
    {"List1",         "", 120,  480,  2655, 3120, 0,     false, 3},
    {"optMT",         QT_TRANSLATE_NOOP("kt540", "手動"), 720,  3840, 855,  360,  11.25, false, 5},
    {"optAT",         QT_TRANSLATE_NOOP("kt540", "自動"), 720,  4440, 855,  360,  11.25, false, 4},
    {"chkLoop",       QT_TRANSLATE_NOOP("kt540", "繰り返し"), 720,  5040, 1215, 360,  11.25, false, 8},
    {"Label1",        QT_TRANSLATE_NOOP("kt540", "キー操作"), 5400, 120,  1005, 240,  12,    true,  1},
    {"Picture1",      "", 2880, 480,  6600, 3120, 0,     false, 11},
    {"cmdSave_Start", QT_TRANSLATE_NOOP("kt540", "記録開始(&S)"), 3120, 3720, 1695, 495,  11.25, false, 6},
    {"cmdSave_End",   QT_TRANSLATE_NOOP("kt540", "記録終了(&E)"), 3120, 4440, 1695, 495,  11.25, false, 7},
    {"cmd",           "", 3120, 5160, 1695, 495,  11.25, false, 10},
    {"cmdCls",        QT_TRANSLATE_NOOP("kt540", "受信画面クリア(&D)"), 5040, 3720, 1695, 495,  9.75,  false, 9},
    {"End",           QT_TRANSLATE_NOOP("kt540", "終　　了(&E)"), 5040, 5160, 1695, 495,  11.25, false, 0},
}};

// Placed on the arm picture.
inline constexpr std::array<ControlPlace, 16> kPictureControls{{
    {"Label3",        QT_TRANSLATE_NOOP("kt540", "指"), 360,  120,  270,  240, 12,    true, 15},
    {"Gripper_open",  QT_TRANSLATE_NOOP("kt540", "開"), 240,  360,  495,  375, 14.25, true, 13},
    {"Gripper_close", QT_TRANSLATE_NOOP("kt540", "閉"), 240,  720,  495,  375, 14.25, true, 14},
    {"Label7",        QT_TRANSLATE_NOOP("kt540", "手首"), 1440, 120,  525,  240, 12,    true, 25},
    {"Wrist_right",   QT_TRANSLATE_NOOP("kt540", "右"), 1440, 360,  495,  375, 14.25, true, 26},
    {"Wrist_left",    QT_TRANSLATE_NOOP("kt540", "左"), 1440, 720,  495,  375, 14.25, true, 27},
    {"Label4",        QT_TRANSLATE_NOOP("kt540", "肘"), 3240, 120,  270,  240, 12,    true, 16},
    {"Elbow_up",      QT_TRANSLATE_NOOP("kt540", "上"), 3120, 360,  495,  375, 14.25, true, 17},
    {"Elbow_down",    QT_TRANSLATE_NOOP("kt540", "下"), 3120, 720,  495,  375, 14.25, true, 18},
    {"Label6",        QT_TRANSLATE_NOOP("kt540", "肩"), 5040, 480,  270,  240, 12,    true, 22},
    {"Shoulder_up",   QT_TRANSLATE_NOOP("kt540", "上"), 4920, 720,  495,  375, 14.25, true, 23},
    {"Shoulder_down", QT_TRANSLATE_NOOP("kt540", "下"), 4920, 1080, 495,  375, 14.25, true, 24},
    {"Label5",        QT_TRANSLATE_NOOP("kt540", "土台"), 4920, 2280, 525,  240, 12,    true, 19},
    {"Base_left",     QT_TRANSLATE_NOOP("kt540", "左"), 4680, 2520, 495,  375, 14.25, true, 21},
    {"Base_right",    QT_TRANSLATE_NOOP("kt540", "右"), 5160, 2520, 495,  375, 14.25, true, 20},
    {"cmdWait",       QT_TRANSLATE_NOOP("kt540", "一時停止"), 1320, 2520, 1815, 495, 12,    false, 12},
}};

// List1 during a replay: its left edge moves here and stays.
inline constexpr int kListReplayLeft = 1;

} // namespace kt540::layout
