#pragma once

class QWidget;

namespace kt540 {

// Moves a top-level window so that it stands in the middle of its screen's available area.
// Called before the window is shown: its frame is not known yet, so the window's own size
// is centred and the frame the window manager adds later is not counted.
void centreOnScreen(QWidget *window);

} // namespace kt540
