#pragma once

// The application shell with its three real windows, wired to test seams: scripted board
// reads, scripted prompts, a clock that moves when told, and a short splash time.

#include "app_shell.h"
#include "fake_clock.h"
#include "listed_ports.h"
#include "port_choice.h"
#include "scripted_line.h"
#include "scripted_prompts.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

namespace kt540::test {

// A scripted line that lets the test look around at the moment the main window's load
// sequence opens the port.
class ObservedLine final : public SerialLine {
public:
    OpenResult open(const QString &device) override
    {
        if (whileOpening)
            whileOpening();
        return scripted.open(device);
    }
    void close() override { scripted.close(); }
    bool isOpen() const override { return scripted.isOpen(); }
    bool write(const QByteArray &frame) override { return scripted.write(frame); }
    QByteArray readAvailable() override { return scripted.readAvailable(); }
    void waitForInput(int ms) override { scripted.waitForInput(ms); }
    bool lost() const override { return scripted.lost(); }

    ScriptedLine scripted;
    std::function<void()> whileOpening;
};

struct ShellFixture {
    static constexpr int kSplashMs = 20;

    FakeClock clock;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    ObservedLine line;
    ListedPorts ports;
    PortMemory portMemory{dir.filePath(QStringLiteral("kt540-arm-ctrl.conf"))};
    int endCalls = 0;
    std::unique_ptr<AppShell> shell;

    explicit ShellFixture(int splashMs = kSplashMs)
    {
        Form1Services services;
        services.line = &line;
        services.clock = &clock;
        services.prompts = &prompts;
        services.ports = &ports;
        services.portMemory = &portMemory;
        services.device = QStringLiteral("/dev/ttyS0");
        services.autoRunPath = dir.filePath(QStringLiteral("KT540 ARM CTRL/auto_run.txt"));
        services.endProgram = [this] { ++endCalls; };
        shell = std::make_unique<AppShell>(services, splashMs);
    }

    // Starts the program and waits, in the test's own event loop, for the main window.
    bool startAndWaitForMainWindow()
    {
        QSignalSpy shown(shell.get(), &AppShell::mainWindowShown);
        shell->start();
        return shown.wait(5000);
    }

    Form1 *form() const { return shell->mainWindow(); }
    QAction *versionItem() const { return form()->findChild<QAction *>(QStringLiteral("Version")); }

    QStringList log() const
    {
        QStringList lines;
        const auto *list = form()->findChild<QListWidget *>(QStringLiteral("List1"));
        for (int i = 0; i < list->count(); ++i)
            lines.append(list->item(i)->text());
        return lines;
    }
};

// The program's top-level windows that are on screen now, by object name.
inline QStringList visibleWindows()
{
    QStringList names;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            names.append(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                   : w->objectName());
    }
    names.sort();
    return names;
}

template <typename T> int countTopLevel()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<T *>(w) ? 1 : 0;
    return n;
}

} // namespace kt540::test
