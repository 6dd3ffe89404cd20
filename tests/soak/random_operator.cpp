// A random operator at the real main window, on the real clock, against the simulated board that
// answers ERROR now and then and has its stop switch pressed a little later. The operator runs
// and cancels the program, holds jog buttons, presses Esc, pauses and goes on, asks for the way
// back, ticks and unticks 繰り返し, tries rows from the program editor and stops them there, and answers every box that opens, with Return, Esc or a click,
// after a person's delay. Every action is input queued as the window system queues it, so it
// reaches the program whenever the program next takes in events, in a row's wait or in a box.
// Afterwards it checks that
// - every box took the answer given to it (the ERROR box after a cancel once took none),
// - the window kept taking events (nothing blocked longer than the link's longest wait),
// - and, once the operator has stopped, the run ended and no joint runs on the board.
//
//   random_operator [--seconds S] [--seed N]
//
// Exit status 0 when every check passed, 1 otherwise, 2 for a bad command line.

#include "app_main.h"
#include "board_trace.h"
#include "form1_fixture.h"
#include "program_editor.h"
#include "queued_input.h"
#include "widget_prompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QCommandLineParser>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTableView>
#include <QTimer>

#include <cstdio>

using namespace kt540;
using namespace kt540::test;

namespace {

SystemClock realTime;

// The link waits at most this long for an answer without taking events; the window may stand
// still that long, and a little more on a busy machine, but not for seconds on end.
constexpr int kReplyTimeoutMs = 1500;
constexpr qint64 kLongestStandstillMs = 4 * kReplyTimeoutMs;
// After an answer is given, a box that is still open this much later took no answer.
constexpr qint64 kBoxAnswerMs = 10000;

void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

class RandomOperator : public QObject {
public:
    RandomOperator(Form1Fixture &f, quint32 seed) : f_(f), random_(seed)
    {
        connect(&heartbeat_, &QTimer::timeout, this, &RandomOperator::beat);
        heartbeat_.start(20);
        sinceBeat_.start();
        connect(&boxWatch_, &QTimer::timeout, this, &RandomOperator::answerBoxes);
        boxWatch_.start(25);
        // Half the sessions begin with the program editor open beside the main window.
        if (between(0, 1) == 1)
            useEditor(nullptr);
        scheduleNext();
    }

    void stopActing() { acting_ = false; }
    bool boxOpen() const { return QApplication::activeModalWidget() != nullptr; }

    QStringList failures;
    QMap<QString, int> done; // what the operator did, and how often

private:
    int between(int low, int high) { return static_cast<int>(random_.bounded(low, high + 1)); }

    void scheduleNext()
    {
        QTimer::singleShot(between(40, 700), this, [this] {
            if (!acting_)
                return;
            act();
            scheduleNext();
        });
    }

    void act()
    {
        if (boxOpen())
            return; // the windows behind a box take no clicks or keys
        // Keys go to the window in front: the main window or the program editor.
        QWidget *front = QApplication::activeWindow() ? QApplication::activeWindow() : f_.form.get();
        auto *editor = f_.form->findChild<ProgramEditor *>();
        const bool editorInFront = editor && front == editor;
        const int roll = between(0, 99);
        if (roll < 20) {
            queueClick(f_.button("cmd")); // runs, or cancels the run
            ++done[QStringLiteral("実行 or キャンセル clicked")];
        } else if (roll < 45) {
            hold(static_cast<ArmButton>(between(0, kJogButtonCount - 1)));
        } else if (roll < 53) {
            queueKey(front, Qt::Key_Escape);
            ++done[editorInFront ? QStringLiteral("Esc pressed in the editor") : QStringLiteral("Esc pressed")];
        } else if (roll < 63) {
            queueShortcut(editorInFront ? editor->findChild<QAction *>(QStringLiteral("pauseRun"))
                                        : f_.form->findChild<QAction *>(QStringLiteral("mnuPause")));
            ++done[QStringLiteral("F6 pressed")];
        } else if (roll < 73) {
            useEditor(editor);
        } else if (roll < 80) {
            queueShortcut(f_.form->findChild<QAction *>(QStringLiteral("mnuGoHome")));
            ++done[QStringLiteral("開始位置に戻す chosen")];
        } else if (roll < 88) {
            queueClick(f_.child<QWidget>("chkLoop"));
            ++done[QStringLiteral("繰り返し clicked")];
        } else {
            hold(ArmButton::cmdWait);
        }
    }

    // Opens the editor, or in it: picks a row, plays it or from it, stops what plays.
    void useEditor(ProgramEditor *editor)
    {
        if (!editor || !editor->isVisible()) {
            queueShortcut(f_.form->findChild<QAction *>(QStringLiteral("mnuProgramEdit")));
            ++done[QStringLiteral("editor opened")];
            return;
        }
        auto *table = editor->findChild<QTableView *>(QStringLiteral("steps"));
        const int roll = between(0, 4);
        if (roll == 4) {
            // A click on its title bar: the window manager's doing, not input to the program.
            (editor->isActiveWindow() ? static_cast<QWidget *>(f_.form.get()) : editor)->activateWindow();
            ++done[QStringLiteral("the other window brought to the front")];
            return;
        }
        if (roll == 0 && table && table->model()->rowCount() > 0) {
            const int row = between(0, table->model()->rowCount() - 1);
            const QPoint at = table->visualRect(table->model()->index(row, 0)).center();
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
                QCoreApplication::postEvent(table->viewport(),
                                            new QMouseEvent(type, at, table->viewport()->mapToGlobal(at),
                                                            Qt::LeftButton, buttons, Qt::NoModifier));
            }
            ++done[QStringLiteral("a row picked in the editor")];
            return;
        }
        const char *button = roll == 1 ? "playRowButton" : roll == 2 ? "runFromButton" : "stopRunButton";
        if (auto *clicked = editor->findChild<QAbstractButton *>(QLatin1String(button))) {
            queueClick(clicked);
            ++done[QStringLiteral("editor's ") + QLatin1String(button) + QStringLiteral(" clicked")];
        }
    }

    // A button pressed and let go a person's while later; a hold that has begun always ends.
    void hold(ArmButton button)
    {
        QWidget *widget = f_.arm(button);
        if (held_.contains(widget))
            return;
        held_.insert(widget);
        queueMouse(widget, QEvent::MouseButtonPress);
        QTimer::singleShot(between(50, 1500), this, [this, widget] {
            queueMouse(widget, QEvent::MouseButtonRelease);
            held_.remove(widget);
        });
        ++done[QStringLiteral("a button held")];
    }

    static void queueMouse(QWidget *widget, QEvent::Type type)
    {
        const QPointF at = QRectF(widget->rect()).center();
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QCoreApplication::postEvent(widget, new QMouseEvent(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                                                            buttons, Qt::NoModifier));
    }

    void answerBoxes()
    {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box) {
            box_ = nullptr;
            return;
        }
        if (box != box_) {
            box_ = box;
            answerDue_ = between(100, 1500);
            shownFor_.start();
            answeredAt_.reset();
            ++done[QStringLiteral("boxes answered")];
        }
        if (!answeredAt_ && shownFor_.elapsed() >= answerDue_) {
            answeredAt_ = shownFor_.elapsed();
            const auto *buttons = box->findChild<QDialogButtonBox *>();
            switch (between(0, 2)) {
            case 0:
                queueKey(box, Qt::Key_Return);
                break;
            case 1:
                queueKey(box, Qt::Key_Escape);
                break;
            default:
                if (buttons && !buttons->buttons().isEmpty())
                    queueClick(buttons->buttons().first());
                else
                    queueKey(box, Qt::Key_Return);
                break;
            }
        } else if (answeredAt_ && shownFor_.elapsed() - *answeredAt_ > kBoxAnswerMs) {
            failures.append(QStringLiteral("a box took no answer for %1 s: \"%2\"")
                                .arg(kBoxAnswerMs / 1000)
                                .arg(box->windowTitle()));
            box->done(0); // so the session can end and report
        }
    }

    void beat()
    {
        const qint64 gap = sinceBeat_.restart();
        if (gap > kLongestStandstillMs)
            failures.append(QStringLiteral("the window took no events for %1 ms").arg(gap));
    }

    Form1Fixture &f_;
    QRandomGenerator random_;
    bool acting_ = true;
    QSet<QWidget *> held_;
    QTimer heartbeat_;
    QElapsedTimer sinceBeat_;
    QTimer boxWatch_;
    QPointer<QDialog> box_;
    int answerDue_ = 0;
    QElapsedTimer shownFor_;
    std::optional<qint64> answeredAt_;
};

// Waits, taking events, until done() or the deadline; the operator has stopped by then, so this
// is a wait for the machine: the rows are short and the stop switch presses itself.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A random operator at the main window against a board that "
                                                    "answers ERROR now and then."));
    parser.addHelpOption();
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("How long the operator acts."),
                                           QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("The operator's seed."),
                                        QStringLiteral("N"), QStringLiteral("1"));
    parser.addOptions({secondsOption, seedOption});
    parser.process(app);
    bool secondsOk = false;
    bool seedOk = false;
    const int seconds = parser.value(secondsOption).toInt(&secondsOk);
    const quint32 seed = parser.value(seedOption).toUInt(&seedOk);
    if (!secondsOk || seconds < 1 || !seedOk) {
        std::fprintf(stderr, "random_operator: --seconds takes a whole number from 1, --seed a whole number\n");
        return 2;
    }

    WidgetPrompts realBoxes;
    // Every 37th frame is answered ERROR; the stop switch is pressed 0.8 s after it.
    auto f = Form1Fixture::withBoard({QStringLiteral("--error-every"), QStringLiteral("37"),
                                      QStringLiteral("--reset-after"), QStringLiteral("800")},
                                     {kReplyTimeoutMs, 50, 100}, [&](Form1Fixture &fixture) {
                                         fixture.clockOverride = &realTime;
                                         fixture.promptsOverride = &realBoxes;
                                     });
    if (!f) {
        std::fprintf(stderr, "random_operator: the simulated board did not start\n");
        return 1;
    }
    f->form->show();
    for (const auto &[code, ms] : {std::pair{"RCFCC", "300"}, {"waitT", "200"}, {"RCAUC", "400"}, {"RCFOC", "300"},
                                   {"RCADC", "400"}, {"RCNRC", "250"}, {"RCNLC", "250"}})
        f->form->program().append(QLatin1String(code), QLatin1String(ms));

    say(QStringLiteral("random operator: seed %1, %2 s").arg(seed).arg(seconds));
    RandomOperator person(*f, seed);
    QTest::qWait(seconds * 1000);
    person.stopActing();

    // The operator has stopped: what is open is answered, a run still going is cancelled.
    const bool settled = waitUntil(
        [&] {
            if (!person.boxOpen() && f->form->engine().runActive()) {
                // Keys go to the window in front: with none in front, the operator first clicks
                // the main window.
                if (!QApplication::activeWindow())
                    QApplication::setActiveWindow(f->form.get());
                queueKey(f->form.get(), Qt::Key_Escape);
            }
            return !person.boxOpen() && !f->form->engine().runActive();
        },
        60000);
    if (!settled)
        person.failures.append(QStringLiteral("the run did not end after the operator stopped: state %1, log ends %2")
                                   .arg(static_cast<int>(f->form->engine().state()))
                                   .arg(f->log().mid(f->log().size() - 3).join(QLatin1String(" | "))));
    QTest::qWait(2000); // the last holds let go, the board's last trace lines

    QList<QByteArray> trace;
    for (const QString &line : f->board->trace())
        trace.append(line.toUtf8());
    const TraceFindings found = traceFindings(trace);
    person.failures += found.problems.mid(0, 10);
    for (auto it = found.runningAtEnd.cbegin(); it != found.runningAtEnd.cend(); ++it)
        person.failures.append(QStringLiteral("a joint still runs: ") + QString::fromLatin1(it.value()));

    for (auto it = person.done.cbegin(); it != person.done.cend(); ++it)
        say(QStringLiteral("  %1: %2").arg(it.key()).arg(it.value()));
    say(QStringLiteral("  board: %1 frames, %2 starts, %3 stops, %4 ERROR answers")
            .arg(found.received)
            .arg(found.starts)
            .arg(found.stops)
            .arg(found.refused.size()));
    for (const QString &failure : person.failures)
        say(QStringLiteral("FAIL: ") + failure);
    say(person.failures.isEmpty() ? QStringLiteral("PASS") : QStringLiteral("FAILED"));
    return person.failures.isEmpty() ? 0 : 1;
}
