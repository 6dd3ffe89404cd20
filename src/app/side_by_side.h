#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kt540 {

// Where a second window's frame goes beside the main window's frame, and where the main
// window's frame goes (it moves only when that makes room).
struct SideBySide {
    QPoint second;
    QPoint main;
};

// Beside the main window on the right where the area has room, else on the left, top aligned
// with it; both stay inside the area. When neither side has room but the two fit the area's
// width together, the main window moves over just far enough. When they cannot fit together,
// the second window goes to the area's edge on the side with more room, covering as little of
// the main window as it can.
SideBySide placeBeside(const QRect &mainFrame, const QSize &secondFrame, const QRect &area);

// The same for a window of `secondSize` (without its frame) beside the window `main` as it
// stands on its screen; both frames are taken to be alike.
SideBySide placeBesideWindow(const QWidget *main, const QSize &secondSize);

} // namespace kt540
