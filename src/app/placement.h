#pragma once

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

// Keeps a top-level window off the task bar, where the window system lets a program say so.
// Called before the window is first shown.
void keepOffTaskBar(QWidget *window);

} // namespace kt540
