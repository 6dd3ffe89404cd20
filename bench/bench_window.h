#pragma once

// The real main window on the real seams (system clock, serial line on the simulated
// board's device), with a temporary auto-run file and counted message boxes.

#include "bench_common.h"
#include "clock.h"
#include "form1.h"
#include "pad_finder.h"
#include "port_choice.h"
#include "serial_line.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace kt540::bench {

struct BenchWindow {
    SystemClock clock;
    QtSerialLine line;
    CountingPrompts prompts;
    QTemporaryDir dir;
    SystemPortCatalog ports;
    PortMemory portMemory{dir.filePath(QStringLiteral("kt540-arm-ctrl.conf"))};
    SerialLine *lineInstead = nullptr; // set before open() to watch the line's writes, say
    GamepadFinder *gamepads = nullptr; // set before open() to hand in controllers
    std::unique_ptr<Form1> form;

    // Loads and shows the window on the device; false when the port did not open.
    bool open(const QString &device)
    {
        Form1Services services;
        services.line = lineInstead ? lineInstead : &line;
        services.gamepads = gamepads;
        services.clock = &clock;
        services.prompts = &prompts;
        services.ports = &ports;
        services.portMemory = &portMemory;
        services.device = device;
        services.autoRunPath = dir.filePath(QStringLiteral("auto_run.txt"));
        services.endProgram = [] {};
        form = std::make_unique<Form1>(services);
        form->Load();
        form->show();
        QCoreApplication::processEvents();
        return form->isLinkOpen();
    }

    // Starts the traced simulated board and opens the window on it; false, having said why,
    // when either fails.
    bool openOnBoard(TracedBoard &board)
    {
        if (!board.start())
            return false;
        if (open(board.device()))
            return true;
        std::fprintf(stderr, "the main window could not open %s\n", qPrintable(board.device()));
        return false;
    }

    // A run, start to end, started by a click as the operator starts it.
    void clickExecute()
    {
        form->findChild<QPushButton *>(QStringLiteral("cmd"))->click();
        playToEnd(*form);
    }

    // The run goes on from the event loop: lets it play to its end, and the window take back
    // the input kept for it.
    static void playToEnd(Form1 &window)
    {
        while (window.engine().runActive() || window.holdingInput())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

} // namespace kt540::bench
