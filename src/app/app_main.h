#pragma once

#include "clock.h"
#include "form1.h"
#include "pad_finder.h"
#include "language.h"
#include "port_catalog.h"
#include "port_choice.h"
#include "serial_line.h"
#include "simulated_board.h"
#include "widget_prompts.h"

namespace kt540 {

// What every run of the windows sets once its QApplication exists, before the first window:
// the program's and the toolkit's texts in the language, the font stand-ins and a small pixmap cache (a replay gives
// highlighted buttons new palettes, and the style caches a drawing for each; a small cache
// keeps memory flat through long replays).
void prepareApplication(Language language = Language::Japanese);

// The log file's first line of a run: the version and the command line.
QString startLine();

// The machine's own seams for the main window: the real clock, serial port, port list, settings,
// message boxes and game controllers. The port at start is --port, or else the simulated board when it was the
// last choice, or else chosen from the system's ports.
class RealServices {
public:
    RealServices(const std::optional<QString> &commandLinePort, std::function<void()> endProgram);
    const Form1Services &services() const { return services_; }

private:
    SystemClock clock_;
    QtSerialLine line_;
    WidgetPrompts prompts_;
    LogFile logFile_;
    SystemPortCatalog ports_;
    PortMemory portMemory_;
    SimulatedBoard simulatedBoard_;
    GamepadFinder gamepads_; // opens nothing until the operator lets the controllers jog
    Form1Services services_;
};

// Parses the command line, builds the real seams and runs the windows until the program ends.
int runApplication(int argc, char *argv[]);

} // namespace kt540
