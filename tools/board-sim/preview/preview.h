#pragma once

// The preview window beside the board loop. This header has no widget in it, so the
// executable's main stays free of Qt Widgets.

#include "board_loop.h"
#include "window_position.h"

#include <optional>

namespace kt540::boardsim {

// Whether a window can be opened: a display to show it on, or a Qt platform chosen by hand.
bool displayAvailable();

// Runs the loop on a thread of its own while the window shows what the board does; ends when
// the loop ends (a signal) or the window is closed, and gives how the loop ended. The window's
// frame goes to windowAt when given, otherwise where the window system puts it.
LoopEnd runWithPreview(int &argc, char **argv, BoardLoop &loop, int signalFd, const ArmSettings &settings,
                       Clock clock, std::optional<WindowPosition> windowAt);

} // namespace kt540::boardsim
