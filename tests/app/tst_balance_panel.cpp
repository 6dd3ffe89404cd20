// The balance panel as the teacher reads it: the verdict and the line's part in words, the
// figures per joint, and 釣り合わせる as one edit that undo takes back whole.

#include "balance_panel.h"
#include "form1_fixture.h"
#include "program_editor.h"
#include "program_table_model.h"
#include "line_breaks.h"
#include "looks.h"
#include "step_file.h"
#include "wrapping_label.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QLabel>
#include <QTableView>
#include <QPushButton>
#include <QRegularExpression>
#include <QUndoStack>
#include <QSignalSpy>
#include <QTest>

using namespace kt540;

namespace {

StepProgram programOf(const QByteArray &fileBytes)
{
    return parseSteps(fileBytes, OverflowPolicy::Refuse).program;
}

QStringList durations(const StepProgram &program)
{
    QStringList texts;
    for (int i = 0; i < program.StepCount; ++i)
        texts.append(program.Steps[static_cast<std::size_t>(i)].duration);
    return texts;
}

QString shownText(const BalancePanel &panel, const char *name)
{
    return panel.findChild<QLabel *>(QLatin1String(name))->text();
}

const QString kComesHome = QStringLiteral("繰り返しても元の姿勢に戻ります");
const QString kLineNone = QStringLiteral("再生のずれはありません");
const QString kLineAdds = QStringLiteral("再生のずれ (1 回ごと): %1。再生では教えた時間より少し長く動き、"
                                         "その長さが向きによって違うためです。ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 にすると無くなります");
const QString kLineBasis =
    QStringLiteral("内訳: 待ち時間を 50 ms 単位に切り上げる分と、止めるコード 1 つの送受信 %1 ms (%2)");
const QByteArray kSevenUpSixDown = QByteArray("RCAUC1150\r\n").repeated(7) + QByteArray("RCADC1350\r\n").repeated(6);
const QString kCurePrecise = QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 にすると無くなります");

// A joint's drift as the verdict says it: the joint, the way driven longer, ms a pass, the cure.
QString drifts(const char *joint, const char *way, const char *ms, const QString &cure)
{
    return QStringLiteral("%1: 1 回ごとに「%2」が %3 ms 長く、その分ずれていきます。%4")
        .arg(QString::fromUtf8(joint), QString::fromUtf8(way), QLatin1String(ms), cure);
}

QString cureByRow(int row, const char *ms)
{
    return QStringLiteral("釣り合わせる で %1 行目を %2 ms にすると無くなります").arg(row).arg(QLatin1String(ms));
}

} // namespace

Q_DECLARE_METATYPE(kt540::ReplayMode)

class TestBalancePanel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void texts_data();
    void texts();
    void oneHundredAndOneBaseRowsAfterBalancing();
    void namesEachRowByTheJogButtonsJoint_data();
    void namesEachRowByTheJogButtonsJoint();
    void balancingIsOneUndoableEdit();
    void refusesWhereNoRowCanTakeTheDifference();
    void underTheEditorsTable();
    void startsAfreshWhenTheProgramIsReplaced_data();
    void startsAfreshWhenTheProgramIsReplaced();
    void linesPartFollowsTheMeasuredRoundTrip();
    void everyColumnHasAHeading();
    void figuresInTheFaceOfTheWords();
    void wrapsBetweenPhrasesAndShowsEveryLine_data();
    void wrapsBetweenPhrasesAndShowsEveryLine();
};

// The program puts its face's stand-in in place at start; so does this test.
void TestBalancePanel::initTestCase()
{
    looks::installFontSubstitutes();
}

// Elbow codes are motor A; at 9600 baud its down stop code comes one after its up stop code. A
// joint comes home when the replay chosen brings it back within a tenth of a degree's worth of
// driving each pass (the elbow 6.67 ms, the base 5, the gripper 10, the wrist 3.33).
void TestBalancePanel::texts_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ReplayMode>("mode");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("canBalance");

    const QString lineNone = kLineNone;
    // The taught times balance, yet the plain replay drives down 10.4 ms longer each pass.
    QTest::newRow("balanced") << QByteArray("RCAUC1500\r\nRCADC1500\r\n") << ReplayMode::Plain
                              << drifts("肘", "下げる", "10.4", kCurePrecise)
                              << kLineAdds.arg(QStringLiteral("肘 -10.4 ms"))
                              << false;
    QTest::newRow("balanced, precise") << QByteArray("RCAUC1500\r\nRCADC1500\r\n") << ReplayMode::Precise
                                       << kComesHome << lineNone << false;
    QTest::newRow("pauses only") << QByteArray("waitT500\r\n") << ReplayMode::Plain << kComesHome << lineNone
                                 << false;
    // 7 x 1150 up against 6 x 1350 down; the polls add 7 x 50 against 6 x 50: the plain replay
    // comes home, the precise one drifts by the taught difference.
    QTest::newRow("unbalanced, the line makes up for it") << kSevenUpSixDown << ReplayMode::Plain << kComesHome
                                                          << kLineAdds.arg(QStringLiteral("肘 +50 ms")) << true;
    QTest::newRow("unbalanced, precise") << kSevenUpSixDown << ReplayMode::Precise
                                         << drifts("肘", "下げる", "50", cureByRow(13, "1300")) << lineNone << true;
    QTest::newRow("two joints")
        << QByteArray("RCNRC300\r\nRCFOC200\r\nRCNLC250\r\nRCFCC120.5\r\n") << ReplayMode::Precise
        << drifts("指", "開く", "79.5", cureByRow(4, "200")) + QLatin1Char('\n')
               + drifts("手首", "右回転", "50", cureByRow(3, "300"))
        << lineNone << true;
    // Right 1000 against left 800; evened out, the plain replay still turns left 10.4 ms longer.
    QTest::newRow("taught and line imbalance")
        << QByteArray("RCRRC1000\r\nRCRLC800\r\n") << ReplayMode::Plain
        << drifts("土台", "右回転", "189.6",
                  QStringLiteral("釣り合わせる で 2 行目を 1000 ms にし、ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 にすると無くなります"))
        << kLineAdds.arg(QStringLiteral("土台 -10.4 ms")) << true;
    // 9 ms a pass is less than a tenth of a degree for the gripper, more for the wrist.
    QTest::newRow("9 ms, gripper") << QByteArray("RCFOC109\r\nRCFCC100\r\n") << ReplayMode::Precise << kComesHome
                                   << lineNone << true;
    QTest::newRow("9 ms, wrist") << QByteArray("RCNRC109\r\nRCNLC100\r\n") << ReplayMode::Precise
                                 << drifts("手首", "右回転", "9", cureByRow(2, "109")) << lineNone << true;
}

void TestBalancePanel::texts()
{
    QFETCH(QByteArray, file);
    QFETCH(ReplayMode, mode);
    QFETCH(QString, verdict);
    QFETCH(QString, line);
    QFETCH(bool, canBalance);

    StepProgram program = programOf(file);
    QUndoStack undo;
    BalancePanel panel(program, undo);
    panel.setReplay(mode, LineTiming::atBaud(9600));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(shownText(panel, "balanceVerdict"), verdict);
    QCOMPARE(shownText(panel, "balanceLine"), line);
    // Until the line is timed, its part is worked out from the rate.
    const QString workedOut = kLineBasis.arg(QStringLiteral("10.4"), QStringLiteral("9600 baud での計算値"));
    QCOMPARE(shownText(panel, "balanceLineBasis"), line == kLineNone ? QString() : workedOut);
    QCOMPARE(panel.findChild<QPushButton *>(QStringLiteral("balanceButton"))->isEnabled(), canBalance);
}

void TestBalancePanel::balancingIsOneUndoableEdit()
{
    StepProgram program = programOf("RCNRC300\r\nRCFOC200\r\nRCNLC250\r\nRCFCC120.5\r\n" + kSevenUpSixDown);
    const QStringList taught = durations(program);
    QUndoStack undo;
    BalancePanel panel(program, undo);
    // Evened out, the precise replay comes home; the plain one keeps what the line adds.
    panel.setReplay(ReplayMode::Precise, LineTiming::atBaud(9600));
    QSignalSpy edited(&panel, &BalancePanel::programEdited);
    panel.show();

    QTest::mouseClick(panel.findChild<QPushButton *>(QStringLiteral("balanceButton")), Qt::LeftButton);
    QStringList balanced = taught;
    balanced[2] = QStringLiteral("300");   // the wrist's last row
    balanced[3] = QStringLiteral("200");   // the gripper's
    balanced[16] = QStringLiteral("1300"); // the elbow's
    QCOMPARE(durations(program), balanced);
    QCOMPARE(undo.count(), 1);
    QCOMPARE(undo.undoText(), QStringLiteral("釣り合わせる"));
    QCOMPARE(shownText(panel, "balanceVerdict"), kComesHome);
    QVERIFY(!panel.findChild<QPushButton *>(QStringLiteral("balanceButton"))->isEnabled());
    QCOMPARE(edited.count(), 1);

    undo.undo();
    QCOMPARE(durations(program), taught);
    QVERIFY(shownText(panel, "balanceVerdict").startsWith(QStringLiteral("指: ")));
    undo.redo();
    QCOMPARE(durations(program), balanced);
    QCOMPARE(edited.count(), 3);
}

// The gripper opens last by more than it closed: its last row cannot take the difference.
void TestBalancePanel::refusesWhereNoRowCanTakeTheDifference()
{
    StepProgram program = programOf("RCFCC100\r\nRCRRC700\r\nRCFOC500\r\nRCFOC100\r\nRCRLC300\r\n");
    QUndoStack undo;
    BalancePanel panel(program, undo);
    panel.show();
    QTest::mouseClick(panel.findChild<QPushButton *>(QStringLiteral("balanceButton")), Qt::LeftButton);
    QCOMPARE(durations(program), (QStringList{"100", "700", "500", "100", "700"}));
    QCOMPARE(undo.count(), 1);
    QCOMPARE(shownText(panel, "balanceRefusal"),
             QStringLiteral("指 は釣り合わせられません: 最後の行 (4 行目) が 0 ms を下回ります。"
                            "「閉じる」の行 (1 行目) を 500 ms 長くしてください"));
    // In the plain replay the opening rows also wait 70.8 ms longer: the closing row and the precise
    // replay; the base, evened out, still turns left 10.4 ms longer.
    QCOMPARE(shownText(panel, "balanceVerdict"),
             drifts("指", "開く", "570.8",
                    QStringLiteral("「閉じる」の行 (1 行目) を 500 ms 長くしてください。"
                                   "そのうえで ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 にすると無くなります"))
                 + QLatin1Char('\n') + drifts("土台", "左回転", "10.4", kCurePrecise));
    panel.setReplay(ReplayMode::Precise, LineTiming::atBaud(9600));
    QVERIFY(shownText(panel, "balanceVerdict").startsWith(QStringLiteral("指: 1 回ごとに「開く」が 500 ms 長く")));
    QCOMPARE(shownText(panel, "balanceVerdict"),
             drifts("指", "開く", "500", QStringLiteral("「閉じる」の行 (1 行目) を 500 ms 長くしてください")));

    // Nothing left that it can change: no edit at all.
    QTest::mouseClick(panel.findChild<QPushButton *>(QStringLiteral("balanceButton")), Qt::LeftButton);
    QCOMPARE(undo.count(), 1);
}

// In the program editor: the table shows what 釣り合わせる changed, the editor's undo takes it
// back, and the line's part follows the precise replay's check item.
void TestBalancePanel::underTheEditorsTable()
{
    const auto f = test::Form1Fixture::withBoard();
    QVERIFY(f);
    const StepProgram taught = programOf(kSevenUpSixDown);
    f->form->program() = taught;
    f->form->findChild<QAction *>(QStringLiteral("mnuProgramEdit"))->trigger();
    auto *editor = f->form->findChild<ProgramEditor *>();
    QVERIFY(editor);
    auto *panel = editor->findChild<BalancePanel *>();
    QVERIFY(panel);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QVERIFY(panel->isVisible());
    // The plain replay's line part makes up for the taught difference; evened out, it drifts.
    QCOMPARE(panel->verdictText(), kComesHome);

    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("balanceButton")), Qt::LeftButton);
    const QAbstractItemModel *table = editor->findChild<QTableView *>(QStringLiteral("steps"))->model();
    QCOMPARE(table->index(12, ProgramTableModel::Time).data().toString(), QStringLiteral("1300"));
    QCOMPARE(panel->verdictText(), drifts("肘", "上げる", "50", kCurePrecise));
    QVERIFY(editor->hasUnsavedEdits());

    editor->findChild<QAction *>(QStringLiteral("undo"))->trigger();
    QCOMPARE(f->form->program(), taught);
    QCOMPARE(table->index(12, ProgramTableModel::Time).data().toString(), QStringLiteral("1350"));
    QCOMPARE(panel->verdictText(), kComesHome);

    QVERIFY(panel->lineText().contains(QStringLiteral("肘 +50 ms")));
    f->form->findChild<QAction *>(QStringLiteral("mnuPreciseReplay"))->trigger();
    QCOMPARE(panel->lineText(), kLineNone);
    // The verdict follows the replay chosen: the precise one drifts by the taught difference.
    QCOMPARE(panel->verdictText(), drifts("肘", "下げる", "50", cureByRow(13, "1300")));
}

// The program of the report: 101 base rows, right and left in turn, evened out by 釣り合わせる. Its
// taught times balance, but the plain replay turns left 429.2 ms longer each pass (right 51 x (50
// + 4 stop codes), left 50 x (50 + 5)); only the precise replay brings it back.
void TestBalancePanel::oneHundredAndOneBaseRowsAfterBalancing()
{
    QByteArray file("RCRRC200\r\n");
    for (int pair = 0; pair < 50; ++pair)
        file += "RCRRC200\r\nRCRLC200\r\n";
    StepProgram program = programOf(file);
    QCOMPARE(program.StepCount, qint16(101));
    QUndoStack undo;
    BalancePanel panel(program, undo);
    panel.setReplay(ReplayMode::Plain, LineTiming::atBaud(9600));
    QTest::mouseClick(panel.findChild<QPushButton *>(QStringLiteral("balanceButton")), Qt::LeftButton);
    QCOMPARE(program.Steps[100].duration, QStringLiteral("400"));
    QVERIFY(!panel.findChild<QPushButton *>(QStringLiteral("balanceButton"))->isEnabled());

    QCOMPARE(panel.verdictText(), drifts("土台", "左回転", "429.2", kCurePrecise));
    QCOMPARE(panel.lineText(), kLineAdds.arg(QStringLiteral("土台 -429.2 ms")));
    panel.setReplay(ReplayMode::Precise, LineTiming::atBaud(9600));
    QCOMPARE(panel.verdictText(), kComesHome);
}

// One row of each jog button: the panel counts and names it under the joint of the button that
// sends its code, with that button's way ("肘を上げる": 肘, 上げる).
void TestBalancePanel::namesEachRowByTheJogButtonsJoint_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("jogLabel");
    for (const ManualMotion &motion : manualTable())
        QTest::newRow(motion.startCode) << QString::fromLatin1(motion.startCode) << QString::fromUtf8(motion.label);
}

void TestBalancePanel::namesEachRowByTheJogButtonsJoint()
{
    QFETCH(QString, code);
    QFETCH(QString, jogLabel);
    StepProgram program;
    program.append(code, QStringLiteral("500"));
    QUndoStack undo;
    BalancePanel panel(program, undo);
    panel.setReplay(ReplayMode::Precise, LineTiming{});
    const QStringList jointAndWay = jogLabel.split(QStringLiteral("を"));
    QCOMPARE(jointAndWay.size(), 2);
    QCOMPARE(panel.verdictText(),
             QStringLiteral("%1: 1 回ごとに「%2」が 500 ms 長く、その分ずれていきます。%3")
                 .arg(jointAndWay[0], jointAndWay[1], cureByRow(1, "0")));
}

void TestBalancePanel::startsAfreshWhenTheProgramIsReplaced_data()
{
    QTest::addColumn<QString>("replacedBy");
    QTest::addColumn<QString>("title");
    QTest::newRow("a file opened") << "open" << QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ編集 - three-pauses.txt");
    QTest::newRow("記録開始") << "record" << QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ編集 - 新しい記録");
}

// What the panel, its messages, 実測 (前回) and the editor's status line said of one program is
// not shown beside the next: a file opened or 記録開始 starts them afresh.
void TestBalancePanel::startsAfreshWhenTheProgramIsReplaced()
{
    QFETCH(QString, replacedBy);
    QFETCH(QString, title);
    const auto f = test::Form1Fixture::withBoard({}, {}, [](test::Form1Fixture &g) {
        QDir().mkpath(QFileInfo(g.autoRunPath()).absolutePath());
        QFile file(g.autoRunPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RCFCC100\r\nRCRRC700\r\nRCFOC500\r\nRCFOC100\r\nRCRLC300\r\n");
    });
    QVERIFY(f);
    QCOMPARE(f->form->program().StepCount, qint16(5));
    f->run(); // one whole pass: measured
    f->form->findChild<QAction *>(QStringLiteral("mnuProgramEdit"))->trigger();
    auto *editor = f->form->findChild<ProgramEditor *>();
    QVERIFY(editor);
    auto *panel = editor->findChild<BalancePanel *>();
    QVERIFY(panel);
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("balanceButton")), Qt::LeftButton);
    editor->findChild<QAction *>(QStringLiteral("save"))->trigger();
    auto *status = editor->findChild<QLabel *>(QStringLiteral("reason"));
    // What there is to start afresh: a refusal, a measured pass, a save told.
    QVERIFY(shownText(*panel, "balanceRefusal").startsWith(QStringLiteral("指 は釣り合わせられません")));
    QVERIFY(panel->measuredText(0) != QStringLiteral("—"));
    QCOMPARE(status->text(), QStringLiteral("自動実行ファイルに保存しました"));

    if (replacedBy == QLatin1String("open")) {
        const QString path = f->dir.filePath(QStringLiteral("three-pauses.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("waitT100\r\nwaitT200\r\nwaitT300\r\n");
        file.close();
        f->prompts.fileAnswers = {path};
        f->form->findChild<QAction *>(QStringLiteral("mnuFileOpen"))->trigger();
    } else {
        f->button("cmdSave_Start")->click();
    }
    QCOMPARE(f->prompts.count(QStringLiteral("question")), 0); // the program was saved: nothing lost
    QCOMPARE(editor->windowTitle(), title);
    QCOMPARE(shownText(*panel, "balanceRefusal"), QString());
    QVERIFY(!panel->findChild<QLabel *>(QStringLiteral("balanceRefusal"))->isVisibleTo(panel));
    QCOMPARE(panel->verdictText(), kComesHome);
    for (int row = 0; row < kJointCount; ++row)
        QCOMPARE(panel->measuredText(row), QStringLiteral("—"));
    QCOMPARE(status->text(), QString());
}

// A board that answers 40 ms late, as a slow USB adapter would: once a replay has timed the line,
// the line's part is worked out from what one stop code really took, and the panel says so.
void TestBalancePanel::linesPartFollowsTheMeasuredRoundTrip()
{
    const auto f = test::Form1Fixture::withBoard(
        {QStringLiteral("--line-rate"), QStringLiteral("9600"), QStringLiteral("--delay"), QStringLiteral("40")});
    QVERIFY(f);
    f->form->program() = programOf("RCAUC1500\r\nRCADC1500\r\n");
    f->form->findChild<QAction *>(QStringLiteral("mnuProgramEdit"))->trigger();
    auto *panel = f->form->findChild<ProgramEditor *>()->findChild<BalancePanel *>();
    QVERIFY(panel);
    const QString lineAdds = kLineAdds.arg(QStringLiteral("肘 -%1 ms"));
    QCOMPARE(panel->lineText(), lineAdds.arg(QStringLiteral("10.4")));
    QVERIFY(panel->lineBasisText().contains(QStringLiteral("9600 baud での計算値")));

    f->run(); // two rows: two stop-alls, twenty stop codes answered
    QVERIFY(f->board->waitForFrames(22));
    // The elbow's down stop code comes one after its up one: one round trip on this line, the
    // 40 ms late answer in it.
    const QStringList around = lineAdds.split(QStringLiteral("%1"));
    const QRegularExpression shown(QRegularExpression::escape(around[0]) + QStringLiteral(R"((\d+(?:\.\d)?))")
                                   + QRegularExpression::escape(around[1]));
    const QRegularExpressionMatch match = shown.match(panel->lineText());
    QVERIFY2(match.hasMatch(), qPrintable(panel->lineText()));
    const double roundTrip = match.captured(1).toDouble();
    QVERIFY2(roundTrip >= 47.0 && roundTrip < 70.0, qPrintable(panel->lineText()));
    QCOMPARE(panel->lineBasisText(), kLineBasis.arg(match.captured(1), QStringLiteral("この回線での実測値")));
}

// Each column says what it holds; the two ways have theirs, and the drift the replay adds has its
// figures behind the heading.
void TestBalancePanel::everyColumnHasAHeading()
{
    StepProgram program = programOf("RCFOC300\r\nRCFCC100\r\n");
    QUndoStack undo;
    BalancePanel panel(program, undo);
    panel.show();
    const auto *grid = panel.findChild<QGridLayout *>();
    QVERIFY(grid);
    QStringList headings;
    for (int column = 0; column < grid->columnCount(); ++column)
        headings.append(qobject_cast<QLabel *>(grid->itemAtPosition(0, column)->widget())->text());
    QCOMPARE(headings, (QStringList{"関節", "一方の向き", "逆の向き", "差", "再生のずれ", "実測 (前回)"}));
    QCOMPARE(qobject_cast<QLabel *>(grid->itemAtPosition(1, 1)->widget())->text(), QStringLiteral("開く 300 ms"));
    QCOMPARE(qobject_cast<QLabel *>(grid->itemAtPosition(1, 2)->widget())->text(), QStringLiteral("閉じる 100 ms"));
    QCOMPARE(grid->itemAtPosition(0, 4)->widget()->toolTip(),
             kLineBasis.arg(QStringLiteral("10.4"), QStringLiteral("9600 baud での計算値")));
}

// The figures come from the same face as the words around them, in the cells ("開く 300 ms",
// "+200") and in the sentences: the glyphs as laid out in each label's font.
void TestBalancePanel::figuresInTheFaceOfTheWords()
{
    StepProgram program = programOf("RCFOC300\r\nRCNRC200\r\nRCFCC100\r\nRCRRC700\r\nRCRLC300\r\n");
    QUndoStack undo;
    BalancePanel panel(program, undo);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    std::map<QString, QStringList> textsByFace;
    for (const QLabel *label : panel.findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !label->isVisible())
            continue;
        QList<QGlyphRun> runs;
        if (const auto *wrapping = qobject_cast<const WrappingLabel *>(label)) {
            runs = WrappedText(wrapping->text(), wrapping->font(), wrapping->contentsRect().width()).glyphRuns();
        } else {
            QTextLayout layout(label->text(), label->font());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            runs = layout.glyphRuns();
        }
        // Only glyphs that draw something: the marks where a line may not break draw nothing.
        for (const QGlyphRun &run : runs) {
            const QList<quint32> glyphs = run.glyphIndexes();
            const QRawFont face = run.rawFont();
            if (std::any_of(glyphs.begin(), glyphs.end(), [&](quint32 glyph) { return !face.pathForGlyph(glyph).isEmpty(); }))
                textsByFace[face.familyName()].append(label->text());
        }
    }
    QStringList faces;
    for (const auto &[face, texts] : textsByFace)
        faces.append(face + QStringLiteral(": ") + texts.join(QStringLiteral(" / ")));
    QVERIFY2(textsByFace.size() == 1, qPrintable(faces.join(QLatin1Char('\n'))));
}

// However narrow the panel, its sentences break between phrases, never inside a word, a menu
// path or a figure with its unit, and each label is tall enough for all its lines.
void TestBalancePanel::wrapsBetweenPhrasesAndShowsEveryLine_data()
{
    QTest::addColumn<int>("extraWidth"); // beyond the narrowest the panel can be
    for (const int extra : {0, 40, 120, 200, 400})
        QTest::newRow(qPrintable(QStringLiteral("+%1 px").arg(extra))) << extra;
}

void TestBalancePanel::wrapsBetweenPhrasesAndShowsEveryLine()
{
    QFETCH(int, extraWidth);
    StepProgram program = programOf("RCFCC100\r\nRCRRC700\r\nRCFOC500\r\nRCFOC100\r\nRCRLC300\r\nRCAUC1500\r\nRCADC1500\r\n");
    QUndoStack undo;
    BalancePanel panel(program, undo);
    // Sized for the texts after 釣り合わせる, the longest the panel shows for this program.
    panel.findChild<QPushButton *>(QStringLiteral("balanceButton"))->click();
    const int width = panel.minimumSizeHint().width() + extraWidth;
    panel.resize(width, panel.heightForWidth(width) > 0 ? panel.heightForWidth(width) : 600);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QStringList whole{"無くなります", "ﾌﾟﾛｸﾞﾗﾑ → 正確な再生", "ずれていきます", "釣り合わせられません",
                            "長くしてください", "10.4 ms", "500 ms", "「閉じる」の", "繰り返しても"};
    for (const char *name : {"balanceVerdict", "balanceLine", "balanceLineBasis", "balanceRefusal"}) {
        const auto *label = panel.findChild<WrappingLabel *>(QLatin1String(name));
        QVERIFY2(label && label->isVisible(), name);
        const QStringList lines = label->shownLines();
        const QString text = QString(label->text()).remove(QLatin1Char('\n'));
        QCOMPARE(lines.join(QString()), text);
        for (const QString &word : whole) {
            if (text.contains(word))
                QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(word); }),
                         qPrintable(QStringLiteral("%1 split: %2").arg(word, lines.join(QLatin1Char('|')))));
        }
        const QSizeF needed = WrappedText(label->text(), label->font(), label->contentsRect().width()).size();
        QVERIFY2(label->contentsRect().height() >= needed.height(),
                 qPrintable(QStringLiteral("%1: %2 px for %3 px of lines").arg(name).arg(label->height()).arg(needed.height())));
        // Nothing runs off the label's right edge, and the label stays inside the panel.
        for (const QString &line : lines)
            QVERIFY2(QFontMetricsF(label->font()).horizontalAdvance(line.trimmed()) <= label->contentsRect().width() + 1,
                     qPrintable(line));
        QVERIFY(label->geometry().right() < panel.width());
    }
}

QTEST_MAIN(TestBalancePanel)
#include "tst_balance_panel.moc"
