// The real boxes that a run, its cancel or a jog can open take the operator's answer: Return,
// Esc and a click reach them while the run's input gate holds the main window's input for the
// row's next event point. The board's ERROR after a cancel is the case an operator met: the box
// opened inside the row's wait and nothing could close it.
#include "app_main.h"
#include "event_points.h"
#include "form1_fixture.h"
#include "queued_input.h"
#include "stop_all_codes.h"
#include "texts.h"
#include "widget_prompts.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace kt540;
using namespace kt540::test;

namespace {

enum class Answer { Return, Escape, Click };

// Stands in for the operator at the screen: answers the first message box that opens, with a
// key or a click queued as a person's would be, once `ready` says so. If the answer never
// closes the box, the box is closed by the program after a while so the test can end and fail.
class Operator : public QObject {
public:
    Operator(Answer answer, std::function<bool()> ready) : answer_(answer), ready_(std::move(ready))
    {
        connect(&look_, &QTimer::timeout, this, &Operator::look);
        look_.start(20);
    }

    QStringList boxTexts; // every box that opened, in order
    bool answered = false; // the queued answer was given
    bool closedByForce = false;

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        if (box != box_) {
            box_ = box;
            boxTexts.append(box->text());
            waited_.start();
        }
        if (!answered && ready_()) {
            answered = true;
            given_.start();
            switch (answer_) {
            case Answer::Return:
                queueKey(box, Qt::Key_Return);
                break;
            case Answer::Escape:
                queueKey(box, Qt::Key_Escape);
                break;
            case Answer::Click:
                queueClick(box->findChild<QDialogButtonBox *>()->buttons().first());
                break;
            }
        } else if (answered && given_.elapsed() > 10000) {
            closedByForce = true;
            box->done(0);
        }
    }

    Answer answer_;
    std::function<bool()> ready_;
    QTimer look_;
    QPointer<QMessageBox> box_;
    QElapsedTimer waited_;
    QElapsedTimer given_;
};

} // namespace

class BoxesDuringRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void errorAfterACancelIsAnswered_data();
    void errorAfterACancelIsAnswered();
    void aQuestionHoldsTheCancelledRun_data();
    void aQuestionHoldsTheCancelledRun();
};

void BoxesDuringRun::errorAfterACancelIsAnswered_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("switchFirst"); // the stop switch pressed before the box is answered
    QTest::newRow("Return, stop switch after OK") << Answer::Return << false;
    QTest::newRow("Return, stop switch before OK") << Answer::Return << true;
    QTest::newRow("click, stop switch after OK") << Answer::Click << false;
    QTest::newRow("click, stop switch before OK") << Answer::Click << true;
    QTest::newRow("Esc, stop switch before OK") << Answer::Escape << true;
}

void BoxesDuringRun::errorAfterACancelIsAnswered()
{
    // A 4 s row; Cancel comes during its wait, and the board answers the cancel's first stop code
    // with ERROR. The box is answered, the stop switch pressed (before or after), and the cancel
    // goes on: every joint stopped, the run over, nothing more sent.
    QFETCH(Answer, answer);
    QFETCH(bool, switchFirst);
    WidgetPrompts realBoxes;
    auto f = Form1Fixture::withBoard({QStringLiteral("--error-on"), QStringLiteral("2"), QStringLiteral("--reset-after"),
                                      switchFirst ? QStringLiteral("100") : QStringLiteral("1500")},
                                     {1500, 50, 100}, [&](Form1Fixture &fixture) { fixture.promptsOverride = &realBoxes; });
    QVERIFY(f);
    f->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));
    f->form->program().append(QStringLiteral("RCFCC"), QStringLiteral("4000"));
    f->clock.onSleep = [&](int) {
        if (f->clock.sleeps.size() == 3)
            queueClick(f->button("cmd"));
    };
    BoardSimProcess &board = *f->board;
    Operator person(answer, [&] { return !switchFirst || board.trace().join(QLatin1Char('\n')).contains(QLatin1String("SWITCH")); });
    f->run();

    QVERIFY(person.answered);
    QVERIFY2(!person.closedByForce, "the box took no answer");
    QVERIFY(!person.boxTexts.isEmpty());
    QCOMPARE(person.boxTexts.first(), text::t(text::ErrorReturned));
    QVERIFY(board.waitForFrames(11));
    QTest::qWait(200); // nothing more arrives
    QCOMPARE(board.frames(), QStringList{"RCFCC"} + kStopAll);
    QCOMPARE(f->log().count(QString::fromUtf8("キャンセルしました")), 1);
    QCOMPARE(f->button("cmd")->text(), QString::fromUtf8("実　　行(&G)"));
    QCOMPARE(f->form->runClickCount(), qint16(0));
}

void BoxesDuringRun::aQuestionHoldsTheCancelledRun_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QByteArray>("saved"); // the auto-run file afterwards
    // The rows put in place differ from the auto-run file (created empty at start), so the
    // question is 保存 / 保存しない / キャンセル: Return and a click on the first button save.
    QTest::newRow("Esc: キャンセル, the window stays") << Answer::Escape << false << QByteArray();
    QTest::newRow("Return: 保存, then the end") << Answer::Return << true << QByteArray("RCFCC300\r\nRCFOC300\r\n");
    QTest::newRow("a click on 保存, then the end") << Answer::Click << true << QByteArray("RCFCC300\r\nRCFOC300\r\n");
}

// 終了 at a row's event point cancels the run, then asks. The cancelled run takes no step while the
// question waits for the operator, never from inside its wait: it ends once the question is
// answered, with the cancel's stop-all the last codes sent.
void BoxesDuringRun::aQuestionHoldsTheCancelledRun()
{
    QFETCH(Answer, answer);
    QFETCH(bool, ends);
    QFETCH(QByteArray, saved);
    WidgetPrompts realBoxes;
    auto f = Form1Fixture::withBoard({}, {1500, 50, 100}, [&](Form1Fixture &fixture) { fixture.promptsOverride = &realBoxes; });
    QVERIFY(f);
    f->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));
    f->form->program().append(QStringLiteral("RCFCC"), QStringLiteral("300"));
    f->form->program().append(QStringLiteral("RCFOC"), QStringLiteral("300"));
    bool runGoingWhileAsked = false;
    Operator person(answer, [&] {
        runGoingWhileAsked = f->form->engine().runActive();
        return true;
    });
    EventPoints points;
    points.at(1, [&] { f->button("End")->click(); });
    points.start();
    f->run();
    points.stop();

    QVERIFY(person.answered);
    QVERIFY2(!person.closedByForce, "the box took no answer");
    QCOMPARE(person.boxTexts.size(), 1);
    QVERIFY(runGoingWhileAsked);
    QCOMPARE(f->endCalls, ends ? 1 : 0);
    QFile file(f->autoRunPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), saved);
    QVERIFY(f->board->waitForFrames(11));
    QTest::qWait(200); // nothing more arrives
    QCOMPARE(f->board->frames(), QStringList{"RCFCC"} + kStopAll);
    QCOMPARE(f->log().last(), QString::fromUtf8("キャンセルしました"));
    QCOMPARE(f->button("cmd")->text(), QString::fromUtf8("実　　行(&G)"));
}

QTEST_MAIN(BoxesDuringRun)
#include "tst_boxes_during_run.moc"
