#pragma once

// A real main window wired to test seams: a clock that moves when told, scripted prompts,
// and either the simulated board on a pseudo-terminal or scripted reads.

#include "board_sim_process.h"
#include "fake_clock.h"
#include "form1.h"
#include "listed_ports.h"
#include "pad_finder.h"
#include "play_out.h"
#include "looks.h"
#include "port_choice.h"
#include "scripted_line.h"
#include "scripted_prompts.h"
#include "serial_line.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <QTest>
#include <memory>

namespace kt540::test {

struct Form1Fixture {
    FakeClock clock;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    ListedPorts ports;
    // Watches no folder: a test hands its recorded controllers in (RecordedPad).
    GamepadFinder gamepads{QString()};
    // A configuration folder of the test's own, so a restart can find what was remembered.
    PortMemory portMemory{dir.filePath(QStringLiteral("config/kt540-arm-ctrl/kt540-arm-ctrl.conf"))};
    std::unique_ptr<SerialLine> line;
    std::unique_ptr<BoardSimProcess> board;
    ScriptedLine *scripted = nullptr; // the line, when it is a scripted one
    // Runs after each frame the scripted line answers: input made at an exact moment on the line.
    std::function<void(const QString &code)> whenWritten;
    std::unique_ptr<Form1> form;
    int endCalls = 0;
    QString autoRunOverride; // set by a setup step to put the auto-run file elsewhere
    QString startupNote;     // the start-up choice's note, as the program passes it on
    Clock *clockOverride = nullptr; // set by a setup step to run on another clock, the real one say
    Prompts *promptsOverride = nullptr; // set by a setup step to ask through real boxes, say
    SimulatedBoard *simulatedBoard = nullptr; // set by a setup step to offer it in the port menu
    std::function<void()> whenEnding; // runs as the program ends, before anything after it
    LogFile *logFile = nullptr;       // set by a setup step to keep the log in a file
    std::function<bool(const QUrl &)> openUrl; // set by a setup step to see what the desktop is asked to open

    using Setup = std::function<void(Form1Fixture &)>;

    // With the simulated board, started with these options.
    static std::unique_ptr<Form1Fixture> withBoard(const QStringList &boardOptions = {},
                                                   LinkTimings timings = {1500, 50, 100},
                                                   const Setup &before = {})
    {
        auto f = std::make_unique<Form1Fixture>();
        if (before)
            before(*f);
        f->board = std::make_unique<BoardSimProcess>(boardOptions);
        if (!f->board->start())
            return nullptr;
        f->line = std::make_unique<QtSerialLine>();
        f->build(f->board->device(), timings);
        return f;
    }

    // With a scripted line that answers every frame "OK" at once, as a working board does. The
    // simulated board answers from another process; this one lets a test act between two frames.
    static std::unique_ptr<Form1Fixture> withAnsweringLine(LinkTimings timings = {1500, 50, 100})
    {
        auto f = std::make_unique<Form1Fixture>();
        auto line = std::make_unique<ScriptedLine>();
        f->scripted = line.get();
        Form1Fixture *fixture = f.get();
        line->afterWrite = [fixture](const QByteArray &frame) {
            fixture->scripted->feed(QByteArrayLiteral("OK\r\n"));
            if (fixture->whenWritten)
                fixture->whenWritten(QString::fromLatin1(frame.chopped(1)));
        };
        f->line = std::move(line);
        f->build(QStringLiteral("scripted"), timings);
        return f;
    }

    // The codes the scripted line was handed, in order, without their carriage returns.
    QStringList writtenCodes() const
    {
        QStringList codes;
        for (const QByteArray &frame : scripted->written)
            codes.append(QString::fromLatin1(frame.chopped(1)));
        return codes;
    }

    // With a device name that the real serial line cannot open.
    static std::unique_ptr<Form1Fixture> withMissingDevice(const Setup &before = {})
    {
        auto f = std::make_unique<Form1Fixture>();
        if (before)
            before(*f);
        f->line = std::make_unique<QtSerialLine>();
        f->build(f->dir.filePath(QStringLiteral("no-such-tty")), {});
        return f;
    }

    QString autoRunPath() const
    {
        return autoRunOverride.isEmpty() ? dir.filePath(QStringLiteral("KT540 ARM CTRL/auto_run.txt"))
                                         : autoRunOverride;
    }

    void build(const QString &device, LinkTimings timings)
    {
        Form1Services services;
        services.line = line.get();
        services.clock = clockOverride ? clockOverride : &clock;
        services.prompts = promptsOverride ? promptsOverride : &prompts;
        services.ports = &ports;
        services.portMemory = &portMemory;
        services.device = device;
        services.startupNote = startupNote;
        services.autoRunPath = autoRunPath();
        services.timings = timings;
        services.endProgram = [this] {
            ++endCalls;
            if (whenEnding)
                whenEnding();
        };
        services.simulatedBoard = simulatedBoard;
        services.gamepads = &gamepads;
        services.logFile = logFile;
        services.openUrl = openUrl;
        form = std::make_unique<Form1>(services);
        form->Load();
    }

    template <typename T> T *child(const char *name) const
    {
        return form->findChild<T *>(QLatin1String(name));
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    QWidget *arm(ArmButton b) const { return form->armButton(b); }

    // The run goes on from the event loop: lets it play to its end, and the window take back
    // the input kept for it.
    bool playOut() const
    {
        return test::playOut([this] { return form->engine().runActive() || form->holdingInput(); });
    }
    // The run button clicked, and the run it starts played to its end.
    void run() const
    {
        button("cmd")->click();
        playOut();
    }

    QStringList log() const
    {
        QStringList lines;
        const auto *list = child<QListWidget>("List1");
        for (int i = 0; i < list->count(); ++i)
            lines.append(list->item(i)->text());
        return lines;
    }

    // Shows the window and makes it the active one, as the operator's click on it does.
    bool showActive()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        return QTest::qWaitForWindowActive(form.get());
    }

    bool automatic() const { return child<QRadioButton>("optAT")->isChecked(); }
    void setAutomatic(bool on) { child<QRadioButton>(on ? "optAT" : "optMT")->setChecked(true); }

    // Holds a jog or pause button for `heldMs` on the test clock.
    void hold(ArmButton b, qint64 heldMs, Qt::MouseButton mouse = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *w = arm(b);
        QTest::mousePress(w, mouse, modifiers, w->rect().center());
        clock.advance(heldMs);
        QTest::mouseRelease(w, mouse, modifiers, w->rect().center());
    }

    QList<Step> steps() const
    {
        const StepProgram &p = form->program();
        return QList<Step>(p.Steps.begin(), p.Steps.begin() + p.StepCount);
    }
};

// Takes the main window's input away while a jog is held, as another window activated or a
// modal box does, and gives it back: the held joint's release may never reach the window.
class InputTakenAway {
public:
    static constexpr char kOtherWindow[] = "activate another window";
    static constexpr char kModalBox[] = "modal box";
    static bool names(const QString &how) { return how == QLatin1String(kOtherWindow) || how == QLatin1String(kModalBox); }

    explicit InputTakenAway(Form1Fixture &f)
        : f_(f), box_(QMessageBox::Information, QStringLiteral("box"), QStringLiteral("box"), QMessageBox::Ok, f.form.get())
    {
    }
    bool take(const QString &how)
    {
        how_ = how;
        if (how == QLatin1String(kModalBox)) {
            box_.setWindowModality(Qt::ApplicationModal);
            box_.show();
            return true;
        }
        other_.show();
        other_.activateWindow();
        return QTest::qWaitForWindowActive(&other_);
    }
    bool giveBack()
    {
        box_.hide();
        if (how_ != QLatin1String(kOtherWindow))
            return true;
        f_.form->activateWindow();
        return QTest::qWaitForWindowActive(f_.form.get());
    }

private:
    Form1Fixture &f_;
    QWidget other_;
    QMessageBox box_;
    QString how_;
};

// The colour a button's face shows, as painted: grabbed from the widget, down a column just
// inside its border, left of the caption. Invalid when that column is not one flat colour.
inline QColor shownFaceColour(QWidget *button)
{
    const QImage image = button->grab().toImage();
    constexpr int kInset = 3;
    const QColor first = image.pixelColor(kInset, kInset);
    for (int y = kInset; y < image.height() - kInset; ++y) {
        if (image.pixelColor(kInset, y) != first)
            return {};
    }
    return first;
}

// Whether a dark frame runs all the way round the button, the lit row's mark: every pixel of
// its outer band, three pixels wide, is dark (a grey of 64 or less of 255).
inline bool darkFrameShown(QWidget *button)
{
    const QImage image = button->grab().toImage();
    constexpr int kBand = 3;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inBand = x < kBand || y < kBand || x >= image.width() - kBand || y >= image.height() - kBand;
            if (inBand && qGray(image.pixel(x, y)) > 64)
                return false;
        }
    }
    return true;
}

// What the system paints as a button's face: the colour of a normal, unlit graphical button.
inline QColor systemButtonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

inline bool operator==(const QList<Step> &a, const QList<std::pair<QString, QString>> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].code != b[i].first || a[i].duration != b[i].second)
            return false;
    }
    return true;
}

} // namespace kt540::test
