// The program editor's changes on a program without any window: what each change makes of the
// rows, what it refuses and why, and that undo gives back the rows it found and redo its own.
#include "program_edits.h"
#include "step_file.h"
#include "texts.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QTest>

using namespace kt540;

namespace {

// Rows written "CODE DURATION", a blank between: "RCFCC 300", "waitT 800".
StepProgram programOf(const QStringList &rows)
{
    // Each row is split at its first blanks; a missing part comes back from value() as an empty
    // string, so "RCFCC" alone gives a row with an empty duration.
    StepProgram program;
    for (const QString &row : rows) {
        const QStringList parts = row.split(QLatin1Char(' '));
        program.append(parts.value(0), parts.value(1));
    }
    return program;
}

// Reads only the first StepCount rows and joins code and duration with one blank, the same form
// programOf takes, so a result compares directly with a table's rows.
QStringList rowsOf(const StepProgram &program)
{
    QStringList rows;
    for (int i = 0; i < program.StepCount; ++i)
        rows.append(program.Steps[i].code + QLatin1Char(' ') + program.Steps[i].duration);
    return rows;
}

// Each row gets its own duration ("waitT 0" to "waitT 99" for 100 rows), so a moved or duplicated
// row can be told apart from its neighbours; the tables treat 100 rows as room for one more and
// 101 as full.
QStringList full(int rows)
{
    QStringList all;
    for (int i = 0; i < rows; ++i)
        all.append(QStringLiteral("waitT %1").arg(i));
    return all;
}

// Reads the bytes as UTF-8, so full-width and other-script digits reach the parser as the
// characters themselves.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Five rows with different codes and durations, so any change of order or any copy shows in the
// comparison.
const QStringList kFive{"RCFCC 300", "waitT 800", "RCAUC 1500", "RCSDC 200", "RCNLC 400"};

} // namespace

class ProgramEditsTest : public QObject {
    Q_OBJECT
private slots:
    void typedTimes_data();
    void typedTimes();
    void edits_data();
    void edits();
    void changedRowLosesItsFileBytesAndUndoBringsThemBack();
    void rowsGivenUpAreEmptied();
};

// Accepted only: ASCII or full-width digits, with blanks at either end, from 0 to 600000; the
// stored text drops the blanks and leading zeros and turns full-width digits into ASCII.
void ProgramEditsTest::typedTimes_data()
{
    QTest::addColumn<QString>("typed"); // a time, or for a move its direction
    QTest::addColumn<QString>("stored"); // empty: refused
    QTest::newRow("plain") << "1500" << "1500";
    QTest::newRow("zero") << "0" << "0";
    QTest::newRow("the longest") << "600000" << "600000";
    // The upper bound is inclusive: 600000 is stored, 600001 refused.
    QTest::newRow("one past the longest") << "600001" << "";
    QTest::newRow("blanks around") << " 250 " << "250";
    QTest::newRow("leading zeros") << "0070" << "70";
    QTest::newRow("full-width digits") << u("１５００") << "1500";
    QTest::newRow("negative") << "-5" << "";
    QTest::newRow("plus sign") << "+5" << "";
    QTest::newRow("decimal") << "1.5" << "";
    QTest::newRow("unit") << "1500ms" << "";
    QTest::newRow("blank inside") << "1 500" << "";
    QTest::newRow("empty") << "" << "";
    // Twenty digits are too many for a 64-bit integer; the entry is refused, never stored wrapped
    // or cut.
    QTest::newRow("many digits") << "99999999999999999999" << "";
    QTest::newRow("other script digits") << u("١٢") << "";
}

// A refusal is an empty optional; value_or turns it into the empty string the table uses for it.
void ProgramEditsTest::typedTimes()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const auto text = editedDurationText(typed);
    QCOMPARE(text.value_or(QString()), stored);
}

// An edit that is refused or has nothing to do gives no command, so its "shown" is empty and its
// rows stay as they were.
void ProgramEditsTest::edits_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("typed"); // a time, or for a move its direction
    QTest::addColumn<QStringList>("after");   // the rows when done; == before when nothing is done
    QTest::addColumn<QString>("refusal");     // empty when done or when there is nothing to do
    QTest::addColumn<QList<int>>("shown");    // the rows the change shows, first and count

    // The refusal texts come from the text catalogue, so the table follows its wording; badTime
    // takes the quoted entry as %1.
    const QString full101 = text::t(text::ProgramFull);
    const QString badTime = text::t(text::EditTimeRefused);

    QTest::newRow("time") << kFive << "time" << 2 << 1 << "2000"
                          << QStringList{"RCFCC 300", "waitT 800", "RCAUC 2000", "RCSDC 200", "RCNLC 400"} << ""
                          << QList<int>{2, 1};
    QTest::newRow("time refused") << kFive << "time" << 2 << 1 << "2s" << kFive << badTime.arg("2s") << QList<int>{};
    // Typing the value a row already has is neither a change nor a refusal.
    QTest::newRow("time unchanged is nothing") << kFive << "time" << 2 << 1 << "1500" << kFive << "" << QList<int>{};
    // Row 5 of five does not exist; the request does nothing and says nothing.
    QTest::newRow("time past the last row") << kFive << "time" << 5 << 1 << "10" << kFive << "" << QList<int>{};
    // A deletion shows where the rows were, with a count of 0.
    QTest::newRow("delete one") << kFive << "delete" << 1 << 1 << ""
                                << QStringList{"RCFCC 300", "RCAUC 1500", "RCSDC 200", "RCNLC 400"} << ""
                                << QList<int>{1, 0};
    QTest::newRow("delete the last two") << kFive << "delete" << 3 << 2 << ""
                                         << QStringList{"RCFCC 300", "waitT 800", "RCAUC 1500"} << ""
                                         << QList<int>{3, 0};
    QTest::newRow("delete all") << kFive << "delete" << 0 << 5 << "" << QStringList{} << "" << QList<int>{0, 0};
    // Rows 4 and 5 reach past the last row, so none is deleted, not even row 4.
    QTest::newRow("delete past the end") << kFive << "delete" << 4 << 2 << "" << kFive << "" << QList<int>{};
    // A pause ignores the count column and goes in before the row at "first".
    QTest::newRow("pause before row 1") << kFive << "pause" << 0 << 0 << "700"
                                        << QStringList{"waitT 700", "RCFCC 300", "waitT 800", "RCAUC 1500",
                                                       "RCSDC 200", "RCNLC 400"}
                                        << "" << QList<int>{0, 1};
    QTest::newRow("pause at the end") << kFive << "pause" << 5 << 0 << "0"
                                      << (QStringList(kFive) << "waitT 0") << "" << QList<int>{5, 1};
    QTest::newRow("pause in an empty program") << QStringList{} << "pause" << 0 << 0 << "100"
                                               << QStringList{"waitT 100"} << "" << QList<int>{0, 1};
    QTest::newRow("pause with a bad time") << kFive << "pause" << 0 << 0 << "-1" << kFive << badTime.arg("-1")
                                           << QList<int>{};
    // A long or many-lined entry is quoted by its start, one character past the longest quoted whole.
    QTest::newRow("pause with 21 characters") << kFive << "pause" << 0 << 0 << "123456789012345678901" << kFive
                                              << badTime.arg(QString::fromUtf8("12345678901234567890…"))
                                              << QList<int>{};
    // A multi-line entry is quoted only up to its first line break, then an ellipsis.
    QTest::newRow("time with two lines") << kFive << "time" << 2 << 1 << "1500\r\n800" << kFive
                                         << badTime.arg(QString::fromUtf8("1500…")) << QList<int>{};
    QTest::newRow("pause into a full program") << full(101) << "pause" << 3 << 0 << "100" << full(101) << full101
                                               << QList<int>{};
    // 100 rows plus the new pause make 101, which is accepted.
    QTest::newRow("pause into the last free row") << full(100) << "pause" << 100 << 0 << "7"
                                                  << (full(100) << "waitT 7") << "" << QList<int>{100, 1};
    // A move shows the block at its new place: row 2 moved up is shown as 1.
    QTest::newRow("move up") << kFive << "move" << 2 << 1 << "-1"
                             << QStringList{"RCFCC 300", "RCAUC 1500", "waitT 800", "RCSDC 200", "RCNLC 400"} << ""
                             << QList<int>{1, 1};
    QTest::newRow("move two down") << kFive << "move" << 1 << 2 << "1"
                                   << QStringList{"RCFCC 300", "RCSDC 200", "waitT 800", "RCAUC 1500", "RCNLC 400"}
                                   << "" << QList<int>{2, 2};
    // A block already at the top or bottom cannot move; nothing is done.
    QTest::newRow("move the first up") << kFive << "move" << 0 << 1 << "-1" << kFive << "" << QList<int>{};
    QTest::newRow("move the last down") << kFive << "move" << 4 << 1 << "1" << kFive << "" << QList<int>{};
    QTest::newRow("duplicate one") << kFive << "duplicate" << 4 << 1 << ""
                                   << (QStringList(kFive) << "RCNLC 400") << "" << QList<int>{5, 1};
    // The copies go in right after the copied block, here at rows 2 and 3.
    QTest::newRow("duplicate two") << kFive << "duplicate" << 0 << 2 << ""
                                   << QStringList{"RCFCC 300", "waitT 800", "RCFCC 300", "waitT 800", "RCAUC 1500",
                                                  "RCSDC 200", "RCNLC 400"}
                                   << "" << QList<int>{2, 2};
    QTest::newRow("duplicate up to 101") << full(99) << "duplicate" << 97 << 2 << ""
                                         << (full(99) << "waitT 97" << "waitT 98") << "" << QList<int>{99, 2};
    // 100 plus 2 copies would make 102: the whole request is refused, not one copy made.
    QTest::newRow("duplicate past 101") << full(100) << "duplicate" << 0 << 2 << "" << full(100) << full101
                                        << QList<int>{};
}

// Builds the request, checks it changed nothing, then runs its command through a stack: done,
// undone, redone and undone again, each time comparing the program's rows.
void ProgramEditsTest::edits()
{
    QFETCH(QStringList, before);
    QFETCH(QString, edit);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QString, typed);
    QFETCH(QStringList, after);
    QFETCH(QString, refusal);
    QFETCH(QList<int>, shown);

    StepProgram program = programOf(before);
    // The edits work on this program itself; the rows are read back from it after each push.
    ProgramEdits edits(program);
    // Made before the request, so a request that emitted edited would show up as a second
    // emission.
    QSignalSpy edited(&edits, &ProgramEdits::edited);
    EditRequest request;
    if (edit == "time")
        request = edits.changeDuration(first, typed);
    else if (edit == "delete")
        request = edits.deleteRows(first, count);
    else if (edit == "pause")
        request = edits.insertPause(first, typed);
    else if (edit == "move")
        request = edits.moveRows(first, count, typed.toInt());
    else
        request = edits.duplicateRows(first, count);

    QCOMPARE(request.refusal, refusal);
    // Asking alone changes nothing.
    QCOMPARE(rowsOf(program), before);
    // Without a command the table must expect the rows unchanged.
    if (!request.command) {
        QCOMPARE(after, before);
        return;
    }
    // A command never comes with a refusal.
    QVERIFY(refusal.isEmpty());

    QUndoStack stack;
    // The stack takes ownership of the command and runs its redo at once, which is what changes
    // the rows.
    stack.push(request.command.release());
    QCOMPARE(rowsOf(program), after);
    QCOMPARE(edited.size(), 1);
    // The first two arguments of the one edited signal are the first row and count shown.
    QCOMPARE((QList<int>{edited.at(0).at(0).toInt(), edited.at(0).at(1).toInt()}), shown);
    stack.undo();
    QCOMPARE(rowsOf(program), before);
    stack.redo();
    QCOMPARE(rowsOf(program), after);
    stack.undo();
    QCOMPARE(rowsOf(program), before);
}

void ProgramEditsTest::changedRowLosesItsFileBytesAndUndoBringsThemBack()
{
    // Read with a lone LF and a comma: a changed row is written as recorded (CR LF), the others
    // as they were read; undo brings the row's own bytes back.
    const QByteArray file = "RCFCC300\nwaitT800,RCAUC1500\r\n";
    // The program is read from the bytes so that each row keeps its own separator for
    // serializeSteps.
    ParseResult read = parseSteps(file, OverflowPolicy::Refuse);
    QVERIFY(read.ok);
    ProgramEdits edits(read.program);
    QUndoStack stack;
    stack.push(edits.changeDuration(1, "900").command.release());
    QCOMPARE(serializeSteps(read.program), QByteArray("RCFCC300\nwaitT900\r\nRCAUC1500\r\n"));
    stack.push(edits.moveRows(2, 1, -1).command.release());
    QCOMPARE(serializeSteps(read.program), QByteArray("RCFCC300\nRCAUC1500\r\nwaitT900\r\n"));
    // The copy of row 0 is a new row, so it is written with CR LF while its original keeps the
    // lone LF.
    stack.push(edits.duplicateRows(0, 1).command.release());
    QCOMPARE(serializeSteps(read.program), QByteArray("RCFCC300\nRCFCC300\r\nRCAUC1500\r\nwaitT900\r\n"));
    // Three undos, newest first, restore the bytes exactly, the lone LF and the comma included.
    stack.undo();
    stack.undo();
    stack.undo();
    QCOMPARE(serializeSteps(read.program), file);
}

// After deleting three of five rows, every slot from the new count up to kCapacity must equal a
// default Step, so no deleted row's contents are left behind in the fixed array.
void ProgramEditsTest::rowsGivenUpAreEmptied()
{
    StepProgram program = programOf(kFive);
    ProgramEdits edits(program);
    QUndoStack stack;
    stack.push(edits.deleteRows(1, 3).command.release());
    QCOMPARE(program.StepCount, qint16(2));
    for (int row = 2; row < StepProgram::kCapacity; ++row)
        QVERIFY2(program.Steps[row] == Step{}, qPrintable(QString::number(row)));
}

// Starts a core application without a GUI, which the signal spy's QObject machinery runs in.
QTEST_GUILESS_MAIN(ProgramEditsTest)
#include "tst_program_edits.moc"
