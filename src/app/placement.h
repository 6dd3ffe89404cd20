#pragma once

#include <QRect>

class QPoint;
class QWidget;

namespace kt540 {

// Moves a top-level window so that its frame stands in the middle of its screen's available
// area. Before the window is shown its frame is not known, so its own size is centred then;
// once the window manager has framed the window it is centred again by its frame.
void centreOnScreen(QWidget *window);

// Moves a top-level window's frame to a place chosen for it; a centring still waiting for
// the window's frame is dropped, so it does not undo the move.
void moveFrameTo(QWidget *window, const QPoint &frameTopLeft);

// A window's frame brought inside an area: no larger than the area, and moved in just far
// enough that all of it shows. A frame already inside comes back as it was; so does any frame
// when the area is empty (no screen is known).
QRect frameInside(const QRect &frame, const QRect &area);

// Brings a top-level window's frame inside the available area of the screen it stands on: a
// remembered size or place may come from a larger screen, or from a window that once grew past
// its screen. Done at once by what is known of the frame, and again when the window manager has
// framed the window.
void keepOnScreen(QWidget *window);

// Keeps a top-level window off the task bar, where the window system lets a program say so.
// Called before the window is first shown.
void keepOffTaskBar(QWidget *window);

} // namespace kt540
