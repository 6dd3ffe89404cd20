// Each joint's travel, where it stands and the limits that keep it off its end stops, against
// the simulated board on the real clock: the guided measurement against the board's own speeds
// and end stops, a jog held past the margin, a drifting loop, and the same with the limits off.
// The board's trace says where its arm really went (STOP, ANGLE, STALL).

#include "form1_fixture.h"
#include "stop_all_codes.h"
#include "joint_places_window.h"
#include "travel_dialog.h"

#include <QAccessible>
#include <QAction>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

namespace {

SystemClock realTime;

std::unique_ptr<Form1Fixture> onRealClock(const QStringList &boardOptions)
{
    return Form1Fixture::withBoard(boardOptions, {1500, 50, 100},
                                   [](Form1Fixture &f) { f.clockOverride = &realTime; });
}

int count(const QStringList &lines, const QString &text)
{
    return int(std::count_if(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.contains(text); }));
}

// Waits, letting the window's events run, until the board's trace holds `times` lines with the text.
bool waitForTraceCount(Form1Fixture &f, const QString &text, int times, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (count(f.board->trace(), text) < times) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(2);
    }
    return true;
}

void press(Form1Fixture &f, ArmButton b)
{
    QTest::mousePress(f.arm(b), Qt::LeftButton, Qt::NoModifier, f.arm(b)->rect().center());
}

void release(Form1Fixture &f, ArmButton b)
{
    QTest::mouseRelease(f.arm(b), Qt::LeftButton, Qt::NoModifier, f.arm(b)->rect().center());
}

// The elbow of the simulated board at 60 degrees a second: -120 to 60 degrees is 3000 ms either
// way, and its start pose, -15, lies 105 degrees above its lower end.
const QStringList kElbowAt60{QStringLiteral("--speed"), QStringLiteral("A=60")};
ArmTravel elbowAt60()
{
    ArmTravel travel{};
    travel[static_cast<std::size_t>(Joint::Elbow)] = {3000, 3000, 105.0 / 180.0};
    return travel;
}

// The gripper at 30 degrees a second: 0 to 30 degrees is 1000 ms, its start pose (15) halfway.
const QStringList kGripperAt30{QStringLiteral("--speed"), QStringLiteral("F=30")};
ArmTravel gripperAt30()
{
    ArmTravel travel{};
    travel[static_cast<std::size_t>(Joint::Gripper)] = {1000, 1000, 0.5};
    return travel;
}

void setLimits(Form1Fixture &f, bool on)
{
    f.form->findChild<QAction *>(QStringLiteral("mnuLimits"))->setChecked(on);
}

TravelDialog *openTravel(Form1Fixture &f)
{
    f.form->findChild<QAction *>(QStringLiteral("mnuTravel"))->trigger();
    return f.form->findChild<TravelDialog *>();
}

// As a person types over a box's figure: all of it selected, then the keys; what is not on the
// keys (full-width digits) comes as a Japanese input method commits it.
void type(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, char(c.unicode()));
            continue;
        }
        QInputMethodEvent committed;
        committed.setCommitString(c);
        QCoreApplication::sendEvent(box, &committed);
    }
}

} // namespace

class Travel : public QObject {
    Q_OBJECT

private slots:
    void measuredAgainstTheBoardsOwnSpeeds_data();
    void measuredAgainstTheBoardsOwnSpeeds();
    void jogHeldPastTheMarginIsStoppedBeforeTheEnd_data();
    void jogHeldPastTheMarginIsStoppedBeforeTheEnd();
    void rowPastTheMarginEndsThere_data();
    void rowPastTheMarginEndsThere();
    void driftingLoopStopsBeforeThePassThatWouldHitAnEnd_data();
    void driftingLoopStopsBeforeThePassThatWouldHitAnEnd();
    void placesReadByAScreenReader();
    void travelKeptForTheBoard();
    void typedFiguresTakenOnConfirmOnly_data();
    void typedFiguresTakenOnConfirmOnly();
    void measurementFarApartIsQuestioned_data();
    void measurementFarApartIsQuestioned();
    void escInTheseWindowsStopsARun_data();
    void escInTheseWindowsStopsARun();
};

void Travel::measuredAgainstTheBoardsOwnSpeeds_data()
{
    QTest::addColumn<QString>("speed");   // the board's option
    QTest::addColumn<int>("joint");       // Joint
    QTest::addColumn<int>("button");      // the jog button of its first way
    QTest::addColumn<int>("otherButton"); // and of its other way
    QTest::addColumn<double>("travelMs"); // end to end on the board, either way
    QTest::addColumn<double>("startShare");
    QTest::addColumn<double>("backMs");   // from the other end back to the start pose
    QTest::addColumn<QString>("logged");  // the log's line, the figures as \\d+

    // Elbow at 72 deg/s: 180 degrees in 2500 ms; start -15 is 105 above its lower end.
    QTest::newRow("elbow, down first")
        << "A=72" << int(Joint::Elbow) << int(ArmButton::Elbow_down) << int(ArmButton::Elbow_up) << 2500.0
        << 105.0 / 180.0 << 75.0 / 72 * 1000
        << "肘の可動範囲を測りました: 端から端まで「上」の向きに N ms、「下」の向きに N ms、開始位置は下の端から N.N %";
    // Base at 108 deg/s: 270 degrees in 2500 ms; start 0 halfway.
    QTest::newRow("base, right first")
        << "R=108" << int(Joint::Base) << int(ArmButton::Base_right) << int(ArmButton::Base_left) << 2500.0 << 0.5
        << 135.0 / 108 * 1000
        << "土台の可動範囲を測りました: 端から端まで「右」の向きに N ms、「左」の向きに N ms、開始位置は左の端から N.N %";
}

// The teacher drives the joint to one end and lets go when it stops there (the board's STALL),
// then to the other end, then back to the start pose, and confirms: the travel measured is the
// board's own within 2 %, and it is what the window shows and the limits use.
void Travel::measuredAgainstTheBoardsOwnSpeeds()
{
    QFETCH(QString, speed);
    QFETCH(int, joint);
    QFETCH(int, button);
    QFETCH(int, otherButton);
    QFETCH(double, travelMs);
    QFETCH(double, startShare);
    QFETCH(double, backMs);
    QFETCH(QString, logged);
    auto f = onRealClock({QStringLiteral("--speed"), speed});
    QVERIFY(f);
    TravelDialog *dialog = openTravel(*f);
    QVERIFY(dialog);
    const auto which = static_cast<Joint>(joint);
    QVERIFY(dialog->positiveBox(which)->text().isEmpty());
    QCOMPARE(dialog->positiveBox(which)->placeholderText(), QStringLiteral("未測定"));
    QVERIFY(!dialog->finishButton()->isEnabled());
    dialog->measureButton(which)->click();
    QCOMPARE(dialog->measuring(), std::optional<Joint>(which));
    const auto first = static_cast<ArmButton>(button);
    const auto other = static_cast<ArmButton>(otherButton);

    press(*f, first);
    QVERIFY(waitForTraceCount(*f, QStringLiteral("STALL"), 1));
    release(*f, first);
    QVERIFY(dialog->instruction().contains(QStringLiteral("反対の端")));
    press(*f, other);
    QVERIFY(waitForTraceCount(*f, QStringLiteral("STALL"), 2));
    release(*f, other);
    QVERIFY(dialog->instruction().contains(QStringLiteral("確定")));
    QVERIFY(!dialog->finishButton()->isEnabled());
    press(*f, first);
    QTest::qWait(int(backMs));
    release(*f, first);
    QVERIFY(dialog->finishButton()->isEnabled());
    dialog->finishButton()->click();
    QVERIFY(!dialog->measuring());

    const JointTravel measured = f->form->engine().travel()[static_cast<std::size_t>(joint)];
    const QString figures = QStringLiteral("%1 / %2 ms, start %3").arg(measured.positiveMs).arg(measured.negativeMs)
                                .arg(measured.startShare);
    QVERIFY2(std::abs(measured.positiveMs - travelMs) <= 0.02 * travelMs, qPrintable(figures));
    QVERIFY2(std::abs(measured.negativeMs - travelMs) <= 0.02 * travelMs, qPrintable(figures));
    QVERIFY2(std::abs(measured.startShare - startShare) <= 0.02, qPrintable(figures));
    QCOMPARE(dialog->positiveBox(which)->text(), QString::number(std::lround(measured.positiveMs)));
    // Each figure is a time end to end, said with the way it was driven, never with an end.
    QString pattern = QRegularExpression::escape(logged);
    pattern.replace(QStringLiteral("N\\.N"), QStringLiteral("\\d+\\.\\d")).replace(QLatin1Char('N'), QStringLiteral("\\d+"));
    QVERIFY2(QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(f->log().last()).hasMatch(),
             qPrintable(f->log().last()));
    // Measured, the joint is taken to stand in its start pose, and the limits are back on.
    QCOMPARE(*f->form->engine().jointPlaces().share(which, realTime.tickMs()), measured.startShare);
    QVERIFY(f->form->engine().travelLimits().enabled);
}

void Travel::jogHeldPastTheMarginIsStoppedBeforeTheEnd_data()
{
    QTest::addColumn<bool>("limits");
    QTest::newRow("limits on") << true;
    QTest::newRow("limits off: the old behaviour") << false;
}

// Held for 2 s, the elbow would reach its upper end after 1250 ms; the limit stops it at 5 %
// of its travel before (1100 ms, at 51 degrees), once, and the release sends nothing more. The
// step recorded is what was driven. Turned off, the limits let it run into the end stop.
void Travel::jogHeldPastTheMarginIsStoppedBeforeTheEnd()
{
    QFETCH(bool, limits);
    auto f = onRealClock(kElbowAt60);
    QVERIFY(f);
    f->form->engine().setTravel(elbowAt60());
    f->form->engine().armAtStartPose();
    setLimits(*f, limits);
    f->setAutomatic(true);

    press(*f, ArmButton::Elbow_up);
    QTest::qWait(2000);
    release(*f, ArmButton::Elbow_up);
    QVERIFY(waitForTraceCount(*f, QStringLiteral("ANGLE A"), 1));
    QTest::qWait(100); // anything more would come now
    const QStringList trace = f->board->trace();
    QCOMPARE(f->board->frames(), (QStringList{"RCAUC", "RCAU0"}));
    if (!limits) {
        QCOMPARE(count(trace, QStringLiteral("STALL RCAUC")), 1);
        QCOMPARE(f->steps().size(), 1);
        QCOMPARE(f->steps()[0].duration, QStringLiteral("2000"));
        return;
    }
    QCOMPARE(count(trace, QStringLiteral("STALL")), 0);
    const QString angle = trace.filter(QStringLiteral("ANGLE A")).constFirst();
    const double degrees = angle.section(QLatin1Char(' '), -2, -2).toDouble();
    QVERIFY2(degrees > 48 && degrees < 54, qPrintable(angle));
    QVERIFY(f->log().contains(QStringLiteral("肘を上の端の手前で止めました (端まで可動範囲の 5 %)")));
    QCOMPARE(f->steps().size(), 1);
    QCOMPARE(f->steps()[0].code, QStringLiteral("RCAUC"));
    QCOMPARE(f->steps()[0].duration, QStringLiteral("1100"));

    // Standing at the margin, a press toward the end sends nothing and records nothing; the
    // other way still moves it.
    press(*f, ArmButton::Elbow_up);
    release(*f, ArmButton::Elbow_up);
    QCOMPARE(f->log().last(), QStringLiteral("肘は上の端の手前にあるため、動かしませんでした (端まで可動範囲の 5 %)"));
    press(*f, ArmButton::Elbow_down);
    QTest::qWait(200);
    release(*f, ArmButton::Elbow_down);
    QVERIFY(f->board->waitForFrames(4));
    QCOMPARE(f->board->frames(), (QStringList{"RCAUC", "RCAU0", "RCADC", "RCAD0"}));
    QCOMPARE(f->steps().size(), 2);
}

void Travel::rowPastTheMarginEndsThere_data()
{
    QTest::addColumn<bool>("precise");
    QTest::newRow("plain replay") << false;
    QTest::newRow("precise replay") << true;
}

// A row of 2000 ms up would take the elbow into its upper end after 1250 ms: its wait ends at the
// margin (1100 ms), its own stop code goes out first whatever the replay, and the log says why.
void Travel::rowPastTheMarginEndsThere()
{
    QFETCH(bool, precise);
    auto f = onRealClock(kElbowAt60);
    QVERIFY(f);
    f->form->engine().setTravel(elbowAt60());
    f->form->engine().armAtStartPose();
    f->form->findChild<QAction *>(QStringLiteral("mnuPreciseReplay"))->setChecked(precise);
    f->form->program().clear();
    f->form->program().append(QStringLiteral("RCAUC"), QStringLiteral("2000"));
    f->run();
    QVERIFY(f->board->waitForFrames(11));
    QVERIFY(waitForTraceCount(*f, QStringLiteral("ANGLE A"), 1));
    const QStringList trace = f->board->trace();
    QCOMPARE(count(trace, QStringLiteral("STALL")), 0);
    QCOMPARE(f->board->frames().mid(0, 2), (QStringList{"RCAUC", "RCAU0"}));
    const double degrees = trace.filter(QStringLiteral("ANGLE A")).constFirst().section(QLatin1Char(' '), -2, -2).toDouble();
    QVERIFY2(degrees > 48 && degrees < 54, qPrintable(QString::number(degrees)));
    QVERIFY(f->log().contains(QStringLiteral("肘を上の端の手前で止めました (端まで可動範囲の 5 %)")));
}

void Travel::driftingLoopStopsBeforeThePassThatWouldHitAnEnd_data()
{
    QTest::addColumn<bool>("limits");
    QTest::newRow("limits on") << true;
    QTest::newRow("limits off: the old behaviour") << false;
}

// Each pass opens the gripper 250 ms and closes it 100 ms of its 1000: from halfway it peaks at
// 0.75 and 0.9, and the third pass would take it to 1.05. The run stops before that pass and
// the log names the joint; with the limits off the third pass drives it into its end stop.
void Travel::driftingLoopStopsBeforeThePassThatWouldHitAnEnd()
{
    QFETCH(bool, limits);
    auto f = onRealClock(kGripperAt30);
    QVERIFY(f);
    f->form->engine().setTravel(gripperAt30());
    f->form->engine().armAtStartPose();
    setLimits(*f, limits);
    f->form->findChild<QAction *>(QStringLiteral("mnuPreciseReplay"))->setChecked(true);
    f->form->program().clear();
    f->form->program().append(QStringLiteral("RCFOC"), QStringLiteral("250"));
    f->form->program().append(QStringLiteral("waitT"), QStringLiteral("50"));
    f->form->program().append(QStringLiteral("RCFCC"), QStringLiteral("100"));
    f->child<QCheckBox>("chkLoop")->setChecked(true);
    f->form->engine().setPassCount(4); // the old behaviour ends too

    f->run();
    QTest::qWait(200);
    const QStringList trace = f->board->trace();
    if (!limits) {
        QCOMPARE(count(trace, QStringLiteral("START RCFOC")), 4);
        QVERIFY(count(trace, QStringLiteral("STALL RCFOC")) >= 1);
        return;
    }
    QCOMPARE(count(trace, QStringLiteral("START RCFOC")), 2);
    QCOMPARE(count(trace, QStringLiteral("STALL")), 0);
    QCOMPARE(f->log().last(),
             QStringLiteral("次の回で指が開いた端の手前 (端まで可動範囲の 5 %) を越えるため、繰り返しを止めました (1 行目)"));
}

// The places window: one bar per joint between its two ends, its name, ends and value read as
// a screen reader reads them; a joint without travel tells its net time since the start pose.
void Travel::placesReadByAScreenReader()
{
    auto f = Form1Fixture::withAnsweringLine();
    f->form->engine().setTravel(elbowAt60());
    f->form->engine().armAtStartPose();
    f->form->findChild<QAction *>(QStringLiteral("mnuJointPlaces"))->trigger();
    auto *window = f->form->findChild<JointPlacesWindow *>();
    QVERIFY(window);
    f->hold(ArmButton::Elbow_up, 300);   // 0.5833 + 0.1
    f->hold(ArmButton::Shoulder_up, 200);
    window->refresh();

    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(window->bar(Joint::Elbow));
    QVERIFY(bar);
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("肘の位置"));
    QCOMPARE(bar->text(QAccessible::Description), QStringLiteral("下の端 0 % から 上の端 100 %"));
    // Read as a number in whole percent; the window shows the tenth too.
    QCOMPARE(bar->text(QAccessible::Value), QStringLiteral("68"));
    QVERIFY(bar->valueInterface());
    QCOMPARE(bar->valueInterface()->currentValue().toInt(), 68);
    QCOMPARE(bar->valueInterface()->maximumValue().toInt(), 100);
    QCOMPARE(window->placeText(Joint::Elbow), QStringLiteral("68.3 %"));
    QCOMPARE(window->placeText(Joint::Shoulder), QStringLiteral("開始位置から +0.2 秒 (可動範囲は未測定)"));
    QVERIFY(!window->bar(Joint::Shoulder)->isEnabled());

    window->findChild<QPushButton *>(QStringLiteral("atStartPose"))->click();
    QCOMPARE(window->placeText(Joint::Elbow), QStringLiteral("58.3 %"));
    QCOMPARE(window->placeText(Joint::Shoulder), QStringLiteral("開始位置から 0.0 秒 (可動範囲は未測定)"));
}

// Typed into the window and confirmed, the travel is kept under the board's lasting name, where
// the next start on the same port reads it, and the margin with it; another board's stays apart.
void Travel::travelKeptForTheBoard()
{
    auto f = Form1Fixture::withAnsweringLine();
    TravelDialog *dialog = openTravel(*f);
    type(dialog->positiveBox(Joint::Base), QStringLiteral("13500"));
    type(dialog->negativeBox(Joint::Base), QStringLiteral("12000"));
    type(dialog->startBox(Joint::Base), QStringLiteral("40"));
    type(dialog->marginBox(), QStringLiteral("8"));
    dialog->finishButton()->click();
    QVERIFY(dialog->refusal().isEmpty());
    QCOMPARE(f->form->engine().travel()[size_t(Joint::Base)].negativeMs, 12000.0);

    const QString settings = f->portMemory.settingsPath();
    const ArmTravel kept = rememberedTravel(settings, QStringLiteral("/dev/scripted"));
    QCOMPARE(kept[size_t(Joint::Base)].positiveMs, 13500.0);
    QCOMPARE(kept[size_t(Joint::Base)].startShare, 0.4);
    QCOMPARE(rememberedTravelLimits(settings).marginShare, 0.08);
    QVERIFY(rememberedTravel(settings, QStringLiteral("simulated-board"))[size_t(Joint::Base)].positiveMs == 0);
}

void Travel::typedFiguresTakenOnConfirmOnly_data()
{
    QTest::addColumn<QString>("box");     // the base's "positive", "negative" or "start", or "margin"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // empty: taken
    QTest::addColumn<double>("taken");    // the figure in effect after 確定, in the box's unit

    const auto refusedTime = [](const char *way, const char *typed) {
        return QStringLiteral("土台 「%1」の時間「%2」は使えません。0 (未測定) から 600000 までの整数 (ms) を入力してください")
            .arg(QString::fromUtf8(way), QString::fromUtf8(typed));
    };
    const auto refusedStart = [](const char *typed) {
        return QStringLiteral("土台 開始位置「%1」は使えません。0 から 100 までの数 (%、小数点以下 1 桁まで) を入力してください")
            .arg(QString::fromUtf8(typed));
    };
    // Typed key by key, each of these once became another figure without a word.
    QTest::newRow("letters and an exponent") << "positive" << "abc-1e9" << refusedTime("右", "abc-1e9") << 0.0;
    QTest::newRow("150 %") << "start" << "150" << refusedStart("150") << 0.0;
    QTest::newRow("margin 99 %") << "margin" << "99" << QStringLiteral("余裕「99」は使えません。0 から 45 までの整数 (%) を入力してください")
                                 << 0.0;
    QTest::newRow("a negative time") << "negative" << "-5" << refusedTime("左", "-5") << 0.0;
    QTest::newRow("past ten minutes") << "positive" << "600001" << refusedTime("右", "600001") << 0.0;
    QTest::newRow("a fraction of a millisecond") << "positive" << "12.5" << refusedTime("右", "12.5") << 0.0;
    QTest::newRow("start with two decimals") << "start" << "33.33" << refusedStart("33.33") << 0.0;
    QTest::newRow("start emptied") << "start" << "" << refusedStart("") << 0.0;
    QTest::newRow("one way emptied")
        << "negative" << ""
        << QStringLiteral("土台: 片方の向きの時間だけでは使えません。両方の向きを入力するか、両方を空にしてください") << 0.0;
    QTest::newRow("time") << "positive" << "9000" << QString() << 9000.0;
    QTest::newRow("time at the top") << "negative" << "600000" << QString() << 600000.0;
    QTest::newRow("full-width digits, spaces around") << "positive" << " １２３４５ " << QString() << 12345.0;
    QTest::newRow("start with a tenth") << "start" << "12.5" << QString() << 12.5;
    QTest::newRow("start at the upper end") << "start" << "100" << QString() << 100.0;
    QTest::newRow("no margin") << "margin" << "0" << QString() << 0.0;
    QTest::newRow("widest margin") << "margin" << "45" << QString() << 45.0;
}

// A figure typed stays as typed and changes nothing until 確定; a bad one is refused with what
// the box takes, and やめる puts back the figures in effect. The base was set to 13500 / 12000 ms,
// its start pose at 40 %, the margin at 5 %.
void Travel::typedFiguresTakenOnConfirmOnly()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(double, taken);
    auto f = Form1Fixture::withAnsweringLine();
    ArmTravel travel{};
    travel[size_t(Joint::Base)] = {13500, 12000, 0.4};
    f->form->engine().setTravel(travel);
    TravelDialog *dialog = openTravel(*f);
    QVERIFY(dialog);
    QLineEdit *edit = box == QLatin1String("positive") ? dialog->positiveBox(Joint::Base)
                      : box == QLatin1String("negative") ? dialog->negativeBox(Joint::Base)
                      : box == QLatin1String("start")    ? dialog->startBox(Joint::Base)
                                                         : dialog->marginBox();
    const QString shown = edit->text();
    const auto inEffect = [&] {
        const JointTravel &base = f->form->engine().travel()[size_t(Joint::Base)];
        return QList<double>{base.positiveMs, base.negativeMs, base.startShare * 100,
                             f->form->engine().travelLimits().marginShare * 100};
    };
    const QList<double> before = inEffect();
    QCOMPARE(before, (QList<double>{13500, 12000, 40, 5}));
    const QString settings = f->portMemory.settingsPath();

    type(edit, typed);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(inEffect(), before);
    QVERIFY(dialog->finishButton()->isEnabled());
    QVERIFY(dialog->abandonButton()->isEnabled());
    dialog->finishButton()->click();
    QCOMPARE(dialog->refusal(), refusal);
    if (!refusal.isEmpty()) {
        QCOMPARE(inEffect(), before);
        QCOMPARE(edit->text(), typed); // as typed, for the operator to mend
        QCOMPARE(rememberedTravel(settings, QStringLiteral("/dev/scripted"))[size_t(Joint::Base)].positiveMs, 0.0);
        dialog->abandonButton()->click();
        QCOMPARE(edit->text(), shown);
        QVERIFY(dialog->refusal().isEmpty());
        QVERIFY(!dialog->finishButton()->isEnabled());
        QCOMPARE(inEffect(), before);
        return;
    }
    QList<double> after = before;
    after[box == QLatin1String("positive") ? 0 : box == QLatin1String("negative") ? 1 : box == QLatin1String("start") ? 2 : 3] = taken;
    QCOMPARE(inEffect(), after);
    // Kept for the next start: what changed, and only that.
    const JointTravel kept = rememberedTravel(settings, QStringLiteral("/dev/scripted"))[size_t(Joint::Base)];
    if (box == QLatin1String("margin"))
        QCOMPARE(kept.positiveMs, 0.0);
    else
        QCOMPARE((QList<double>{kept.positiveMs, kept.negativeMs, kept.startShare * 100}), after.mid(0, 3));
    QCOMPARE(rememberedTravelLimits(settings).marginShare * 100, after[3]);
    // Taken, the box shows the figure as the window writes it.
    QCOMPARE(edit->text(), box == QLatin1String("start") ? QString::number(taken, 'f', 1) : QString::number(taken));
    QVERIFY(!dialog->finishButton()->isEnabled());
}

void Travel::measurementFarApartIsQuestioned_data()
{
    QTest::addColumn<QList<int>>("holds"); // ms held: up (to its end), down (across), up (back)
    QTest::addColumn<QString>("answer");   // to the question; empty when none is put
    QTest::addColumn<JointTravel>("taken"); // the elbow's travel in effect afterwards

    const JointTravel none{};
    // 1350 ms up, 19 down: the down drive never reached its end.
    const QList<int> farApart{1250, 19, 100};
    QTest::newRow("far apart, used") << farApart << "use" << JointTravel{1350, 19, 100.0 / 1350};
    QTest::newRow("far apart, measured again") << farApart << "again" << none;
    QTest::newRow("far apart, やめる") << farApart << "abandon" << none;
    // 500 ms and 1000 ms: half, not more than half, apart.
    QTest::newRow("half apart: no question") << QList<int>{400, 1000, 100} << QString() << JointTravel{500, 1000, 0.2};
    QTest::newRow("just over half apart") << QList<int>{399, 1000, 100} << "use" << JointTravel{499, 1000, 100.0 / 499};
}

// A measurement whose two ways differ by more than half is taken only when the teacher says so,
// in the window itself; measured again, or abandoned, it leaves the figures as they were.
void Travel::measurementFarApartIsQuestioned()
{
    QFETCH(QList<int>, holds);
    QFETCH(QString, answer);
    QFETCH(JointTravel, taken);
    auto f = Form1Fixture::withAnsweringLine();
    TravelDialog *dialog = openTravel(*f);
    dialog->measureButton(Joint::Elbow)->click();
    f->hold(ArmButton::Elbow_up, holds[0]);
    f->hold(ArmButton::Elbow_down, holds[1]);
    f->hold(ArmButton::Elbow_up, holds[2]);
    dialog->finishButton()->click();
    const auto inEffect = [&] { return f->form->engine().travel()[size_t(Joint::Elbow)]; };
    const auto same = [](const JointTravel &a, const JointTravel &b) {
        return qFuzzyCompare(1 + a.positiveMs, 1 + b.positiveMs) && qFuzzyCompare(1 + a.negativeMs, 1 + b.negativeMs)
               && qFuzzyCompare(1 + a.startShare, 1 + b.startShare);
    };
    const QString measuredLog = QStringLiteral("肘の可動範囲を測りました");
    if (answer.isEmpty()) {
        QVERIFY(dialog->doubt()->isHidden());
        QVERIFY(same(inEffect(), taken));
        QVERIFY(f->log().last().startsWith(measuredLog));
        return;
    }
    QVERIFY(!dialog->doubt()->isHidden());
    const QString question = dialog->doubt()->findChild<QLabel *>()->text();
    QVERIFY2(question.startsWith(QStringLiteral("肘: 「上」の向きは %1 ms、「下」の向きは %2 ms で、半分以上違います。")
                                     .arg(std::lround(taken.positiveMs ? taken.positiveMs : 1350))
                                     .arg(std::lround(taken.negativeMs ? taken.negativeMs : 19))),
             qPrintable(question));
    // Nothing is taken while the question stands, and 確定 waits for its answer.
    QVERIFY(same(inEffect(), {}));
    QVERIFY(!dialog->finishButton()->isEnabled());
    QVERIFY(!f->log().last().startsWith(measuredLog));
    if (answer == QLatin1String("use"))
        dialog->useDoubtedButton()->click();
    else if (answer == QLatin1String("again"))
        dialog->measureAgainButton()->click();
    else
        dialog->abandonButton()->click();
    QVERIFY(dialog->doubt()->isHidden());
    QVERIFY2(same(inEffect(), taken), qPrintable(QStringLiteral("%1 / %2, %3").arg(inEffect().positiveMs)
                                                     .arg(inEffect().negativeMs).arg(inEffect().startShare)));
    QCOMPARE(f->log().last().startsWith(measuredLog), answer == QLatin1String("use"));
    QCOMPARE(dialog->measuring(), answer == QLatin1String("again") ? std::optional<Joint>(Joint::Elbow) : std::nullopt);
    // The limits held off for the measurement are back unless it goes on.
    QCOMPARE(f->form->engine().travelLimits().enabled, answer != QLatin1String("again"));
}

void Travel::escInTheseWindowsStopsARun_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("関節の位置") << QStringLiteral("mnuJointPlaces");
    QTest::newRow("関節の可動範囲") << QStringLiteral("mnuTravel");
}

// The operator may watch a replay from where the joints stand and have that window in front:
// Esc there stops the arm as Esc in the main window does, at the poll of the row's wait that
// sees it, not at the next row.
void Travel::escInTheseWindowsStopsARun()
{
    QFETCH(QString, item);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->form->show();
    f->form->findChild<QAction *>(item)->trigger();
    QWidget *window = QApplication::activeWindow();
    QVERIFY(QTest::qWaitFor([&] {
        window = QApplication::activeWindow();
        return window && window != f->form.get();
    }));
    f->form->program().append(QStringLiteral("RCRRC"), QStringLiteral("5000"));
    f->clock.onSleep = [&](int) {
        if (f->clock.sleeps.size() != 3)
            return;
        // Queued as the window system queues keys pressed while the program is busy.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(window, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
    };
    f->run();
    QCOMPARE(int(f->clock.sleeps.size()), 3);
    QVERIFY(f->board->waitForFrames(11));
    QTest::qWait(100); // nothing more arrives
    QCOMPARE(f->board->frames(), QStringList{"RCRRC"} + ownStopFirst("RCRR0")); // the moving joint first
    QCOMPARE(f->log().last(), QString::fromUtf8("キャンセルしました"));
    QVERIFY(window->isVisible()); // the Esc stopped the arm; it did not close the window
}

QTEST_MAIN(Travel)
#include "tst_travel.moc"
