// The step program file format: the exact bytes written, how odd files read, the 101-row
// limit under both policies, and hostile inputs refused within bounds.

#include "step_file.h"
#include "step_test_support.h"
#include "texts.h"

#include <QTemporaryDir>
#include <QtTest/QtTest>

using namespace kt540;

namespace {

// Builds expected texts from UTF-8 literal bytes, so rows holding Japanese, kana or emoji compare,
// character for character, with what the reader decodes and what the writer encodes.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// 101 lines "RCFCC0" to "RCFCC100", and one more line when extraLine is given.
QByteArray numberedLines(const QByteArray &extraLine = {})
{
    // Row numbers run from 0 to kCapacity - 1, so the last line is "RCFCC100\r\n". Any extra line,
    // such as "RCFCC101\r\n" or a lone "\r\n", becomes a 102nd row.
    QByteArray bytes;
    for (int row = 0; row < StepProgram::kCapacity; ++row)
        bytes += "RCFCC" + QByteArray::number(row) + "\r\n";
    return bytes + extraLine;
}

// This is the program that reading numberedLines must give. The reader splits a line by position,
// so "RCFCC42" becomes code "RCFCC" and duration "42", which matches these appends.
StepProgram numberedProgram()
{
    StepProgram program;
    for (int row = 0; row < StepProgram::kCapacity; ++row)
        program.append(QStringLiteral("RCFCC"), QString::number(row));
    return program;
}

// Exactly 1024 * 1024 zero bytes: at the size cap, not over it. The size check therefore passes,
// and refusals expects the NUL reason here rather than the size reason.
const QByteArray kOneMiB(1024 * 1024, '\0');

} // namespace

// QtTest runs each test slot once for every row that its matching _data slot adds, and fetches
// that row's columns with QFETCH.
class TestStepFileFormat : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void writesTextsAsStored_data();
    void writesTextsAsStored();
    void reading_data();
    void reading();
    void readFileIsWrittenBackByteForByte_data();
    void readFileIsWrittenBackByteForByte();
    void changesAfterReading_data();
    void changesAfterReading();
    void overflow_data();
    void overflow();
    void refusals_data();
    void refusals();
    void largeButWithinCap_data();
    void largeButWithinCap();
};

// The writer ends every row with CR LF, empty rows included. For "two rows, 21 bytes", "RCFCC1500"
// is 9 + 2 bytes and "waitT500" is 8 + 2 bytes, giving 21.
void TestStepFileFormat::roundTrip_data()
{
    QTest::addColumn<StepProgram>("program");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty program is a 0-byte file") << StepProgram{} << QByteArray();
    QTest::newRow("two rows, 21 bytes") << programOf({{"RCFCC", "1500"}, {"waitT", "500"}})
                                        << QByteArray("RCFCC1500\r\nwaitT500\r\n");
    QTest::newRow("empty row in the middle")
        << programOf({{"RCFCC", "1500"}, {"", ""}, {"waitT", "500"}})
        << QByteArray("RCFCC1500\r\n\r\nwaitT500\r\n");
    QTest::newRow("empty row last") << programOf({{"RCFCC", "1500"}, {"", ""}})
                                    << QByteArray("RCFCC1500\r\n\r\n");
    QTest::newRow("only an empty row") << programOf({{"", ""}}) << QByteArray("\r\n");
    QTest::newRow("two empty rows") << programOf({{"", ""}, {"", ""}}) << QByteArray("\r\n\r\n");
    QTest::newRow("short code, no duration") << programOf({{"RCF", ""}, {"RCFC0", ""}})
                                             << QByteArray("RCF\r\nRCFC0\r\n");
    QTest::newRow("long duration text")
        << programOf({{"waitT", QString(5000, QLatin1Char('9'))}})
        << QByteArray("waitT") + QByteArray(5000, '9') + QByteArray("\r\n");
    QTest::newRow("Japanese code")
        << programOf({{utf8("あいうえお"), "1500"}})
        << QByteArray("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A" "1500\r\n");
    QTest::newRow("half-width katakana")
        << programOf({{utf8("ｸﾘｯｸ1"), "2"}})
        << QByteArray("\xEF\xBD\xB8\xEF\xBE\x98\xEF\xBD\xAF\xEF\xBD\xB8" "12\r\n");
    QTest::newRow("character outside the BMP")
        << programOf({{utf8("\xF0\x9F\x98\x80" "abcd"), "1"}})
        << QByteArray("\xF0\x9F\x98\x80" "abcd1\r\n");
    QTest::newRow("Latin-1 letters") << programOf({{utf8("étéRC"), "1500"}})
                                     << QByteArray("\xC3\xA9t\xC3\xA9RC1500\r\n");
    // Found by fuzz_step_file: a first character U+FEFF used to be written bare, then read back
    // as a byte-order mark and dropped. A mark in front of it keeps it.
    QTest::newRow("first code starting with U+FEFF")
        << programOf({{QChar(0xFEFF) + QStringLiteral("A"), ""}, {"C5>\x10", ""}})
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "A\r\nC5>\x10\r\n");

    // 50 pairs plus one row makes 101 rows, exactly kCapacity. A full table must still round-trip
    // under the Refuse policy.
    StepProgram full;
    for (int pair = 0; pair < 50; ++pair) {
        full.append(QStringLiteral("RCFCC"), QStringLiteral("1500"));
        full.append(QStringLiteral("waitT"), QStringLiteral("500"));
    }
    full.append(QStringLiteral("RCAUC"), QStringLiteral("100"));
    QTest::newRow("101 rows")
        << full
        << QByteArray("RCFCC1500\r\nwaitT500\r\n").repeated(50) + QByteArray("RCAUC100\r\n");
}

// Written, read back and written again through real files: same bytes, same rows.
void TestStepFileFormat::roundTrip()
{
    QFETCH(StepProgram, program);
    QFETCH(QByteArray, bytes);

    // The bytes are checked in memory first, so a serializer fault is told apart from a
    // file-writing fault.
    QCOMPARE(serializeSteps(program), bytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first.txt"));
    const QString second = dir.filePath(QStringLiteral("second.txt"));

    const FileResult written = writeStepFile(first, program);
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(fileBytes(first), bytes);

    // Refuse is enough here because every row stays within capacity, so nothing may be dropped.
    const ParseResult read = readStepFile(first, OverflowPolicy::Refuse);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.program, program);
    QCOMPARE(read.droppedRows, 0);

    // The second write starts from the parsed program, not the built one, so anything the parser
    // changes would show as different bytes.
    QVERIFY(writeStepFile(second, read.program).ok);
    QCOMPARE(fileBytes(second), bytes);
}

void TestStepFileFormat::writesTextsAsStored_data()
{
    QTest::addColumn<StepProgram>("program");
    QTest::addColumn<QByteArray>("bytes");

    // The serializer joins code and duration exactly as stored. Nothing is trimmed, quoted,
    // length-checked or parsed as a number.
    QTest::newRow("blanks kept") << programOf({{" RC ", " 15 "}}) << QByteArray(" RC  15 \r\n");
    QTest::newRow("comma and quotes written as they are")
        << programOf({{"\"a,b\"", "1"}}) << QByteArray("\"a,b\"1\r\n");
    QTest::newRow("code longer than five") << programOf({{"RCFCCX", "1"}})
                                           << QByteArray("RCFCCX1\r\n");
    QTest::newRow("no duration check") << programOf({{"RCFCC", "-1.5e3"}})
                                       << QByteArray("RCFCC-1.5e3\r\n");

    // StepCount alone decides how many rows are written; table entries past it are ignored even
    // when they hold text.
    StepProgram staleRows = programOf({{"RCFCC", "1"}, {"waitT", "2"}});
    staleRows.StepCount = 1;
    QTest::newRow("rows past StepCount not written") << staleRows << QByteArray("RCFCC1\r\n");

    StepProgram negative = programOf({{"RCFCC", "1"}});
    negative.StepCount = -1;
    QTest::newRow("negative StepCount writes nothing") << negative << QByteArray();

    // StepCount 200 is cut to the table's kCapacity rows: 101 × "RC1\r\n" is 505 bytes. No
    // out-of-range row is read.
    StepProgram tooLarge;
    for (int row = 0; row < StepProgram::kCapacity; ++row)
        tooLarge.append(QStringLiteral("RC"), QStringLiteral("1"));
    tooLarge.StepCount = 200;
    QTest::newRow("StepCount past the table stops at 101 rows")
        << tooLarge << QByteArray("RC1\r\n").repeated(101);
}

void TestStepFileFormat::writesTextsAsStored()
{
    QFETCH(StepProgram, program);
    QFETCH(QByteArray, bytes);
    QCOMPARE(serializeSteps(program), bytes);
}

// Each row's first five characters are its code and the rest of the row is its duration. So
// "RCFC1500" reads as "RCFC1" / "500", and a line of five characters or fewer is all code.
void TestStepFileFormat::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<StepProgram>("expected");

    QTest::newRow("0 bytes") << QByteArray() << StepProgram{};
    QTest::newRow("written example") << QByteArray("RCFCC1500\r\nwaitT500\r\n")
                                     << programOf({{"RCFCC", "1500"}, {"waitT", "500"}});
    QTest::newRow("last line without line end") << QByteArray("RCFCC1500\r\nwaitT500")
                                                << programOf({{"RCFCC", "1500"}, {"waitT", "500"}});

    // Position alone splits a field.
    QTest::newRow("short line is all code") << QByteArray("RCF\r\n") << programOf({{"RCF", ""}});
    QTest::newRow("exactly five characters") << QByteArray("RCFC0\r\n")
                                             << programOf({{"RCFC0", ""}});
    QTest::newRow("four-letter code takes a digit") << QByteArray("RCFC1500\r\n")
                                                    << programOf({{"RCFC1", "500"}});
    QTest::newRow("six characters") << QByteArray("waitT5") << programOf({{"waitT", "5"}});

    // Blank lines are rows; the end is tested before each field.
    QTest::newRow("blank line in the middle")
        << QByteArray("RCFCC1500\r\n\r\nwaitT500\r\n")
        << programOf({{"RCFCC", "1500"}, {"", ""}, {"waitT", "500"}});
    // One line end after the last row adds no row, but text or a further line end after it does.
    // "A\r\n\r\n" holds an empty field between the two line ends, so it gives two rows.
    QTest::newRow("blank line after the last") << QByteArray("RCFCC1500\r\n\r\n")
                                               << programOf({{"RCFCC", "1500"}, {"", ""}});
    QTest::newRow("A CR LF CR LF has two rows") << QByteArray("A\r\n\r\n")
                                                << programOf({{"A", ""}, {"", ""}});
    QTest::newRow("only a line end") << QByteArray("\r\n") << programOf({{"", ""}});

    // Commas end fields.
    QTest::newRow("one comma gives two steps")
        << QByteArray("RCFCC1500,waitT500\r\n")
        << programOf({{"RCFCC", "1500"}, {"waitT", "500"}});
    QTest::newRow("each part split after five")
        << QByteArray("RCFCC1500,RCAU\r\nwaitT500\r\n")
        << programOf({{"RCFCC", "1500"}, {"RCAU", ""}, {"waitT", "500"}});
    // A comma at the very end of the input gives no extra row. A comma before CR LF does, because
    // the empty field between them is still a field.
    QTest::newRow("comma at the very end") << QByteArray("RCFCC1500,")
                                           << programOf({{"RCFCC", "1500"}});
    QTest::newRow("comma before a line end") << QByteArray("RCFCC1500,\r\n")
                                             << programOf({{"RCFCC", "1500"}, {"", ""}});
    QTest::newRow("two commas") << QByteArray("a,,b") << programOf({{"a", ""}, {"", ""}, {"b", ""}});
    QTest::newRow("leading comma") << QByteArray(",RCFCC1500")
                                   << programOf({{"", ""}, {"RCFCC", "1500"}});

    // Quotes are ordinary characters.
    QTest::newRow("quoted fields kept literally")
        << QByteArray("\"RCFCC\",1500\r\n") << programOf({{"\"RCFC", "C\""}, {"1500", ""}});
    QTest::newRow("comma inside quotes still splits")
        << QByteArray("\"a,b\"\r\n") << programOf({{"\"a", ""}, {"b\"", ""}});
    QTest::newRow("unclosed quote swallows nothing")
        << QByteArray("\"RCFCC1500\r\nwaitT500\r\n")
        << programOf({{"\"RCFC", "C1500"}, {"waitT", "500"}});

    // Blanks are kept and counted.
    QTest::newRow("blanks around kept") << QByteArray(" RCFCC 1500 \r\n")
                                        << programOf({{" RCFC", "C 1500 "}});
    QTest::newRow("tab kept") << QByteArray("\tRCFCC1500") << programOf({{"\tRCFC", "C1500"}});
    QTest::newRow("line of blanks") << QByteArray("   \r\n") << programOf({{"   ", ""}});

    // Every kind of line end.
    QTest::newRow("lone CR") << QByteArray("RCFCC1500\rwaitT500\r")
                             << programOf({{"RCFCC", "1500"}, {"waitT", "500"}});
    QTest::newRow("lone LF") << QByteArray("RCFCC1500\nwaitT500\n")
                             << programOf({{"RCFCC", "1500"}, {"waitT", "500"}});
    QTest::newRow("LF CR is two line ends")
        << QByteArray("RCFCC1500\n\rwaitT500")
        << programOf({{"RCFCC", "1500"}, {"", ""}, {"waitT", "500"}});
    QTest::newRow("CR then CR LF") << QByteArray("A\r\r\nB") << programOf({{"A", ""}, {"", ""}, {"B", ""}});
    QTest::newRow("mixed line ends") << QByteArray("A\r\nB\nC\rD")
                                     << programOf({{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}});

    // Characters, not bytes.
    QTest::newRow("Japanese counted as characters")
        << QByteArray("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A" "1500\r\n")
        << programOf({{utf8("あいうえお"), "1500"}});
    QTest::newRow("half-width katakana")
        << QByteArray("\xEF\xBD\xB8\xEF\xBE\x98\xEF\xBD\xAF\xEF\xBD\xB8" "12")
        << programOf({{utf8("ｸﾘｯｸ1"), "2"}});
    QTest::newRow("surrogate pair is one character")
        << QByteArray("\xF0\x9F\x98\x80" "abcd1") << programOf({{utf8("\xF0\x9F\x98\x80" "abcd"), "1"}});
    // Only a leading UTF-8 mark is dropped. A second mark is read as the first character of the
    // code, which is why the writer puts a mark in front of such a code.
    QTest::newRow("UTF-8 byte-order mark skipped") << QByteArray("\xEF\xBB\xBF" "RCFCC1500\r\n")
                                                   << programOf({{"RCFCC", "1500"}});
    QTest::newRow("only the first of two marks skipped")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "A\rC5>\x10")
        << programOf({{QChar(0xFEFF) + QStringLiteral("A"), ""}, {"C5>\x10", ""}});

    // Each field decoded on its own: UTF-8, else Shift-JIS, else every byte one Latin-1 character.
    QTest::newRow("Latin-1 file") << QByteArray("d\xE9j\xE0" "1500\r\n")
                                  << programOf({{utf8("déjà1"), "500"}});
    QTest::newRow("Latin-1 bytes that are also Shift-JIS read as Shift-JIS")
        << QByteArray("\xE9t\xE9RC1500\r\n") << programOf({{utf8("騁餝C15"), "00"}});
    QTest::newRow("one bad byte makes only its own field Latin-1")
        << QByteArray("\xE3\x81\x82\xFF" "1\r\n\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A" "1500")
        << programOf({{QString::fromLatin1("\xE3\x81\x82\xFF" "1"), ""}, {utf8("あいうえお"), "1500"}});
    QTest::newRow("UTF-8 sequence cut off at the end, valid Shift-JIS")
        << QByteArray("RCFCC1500\r\n\xE3\x81") << programOf({{"RCFCC", "1500"}, {utf8("縺"), ""}});
    QTest::newRow("Shift-JIS bytes")
        << QByteArray("\x91\xD2\x8B\x40" "500\r\n") << programOf({{utf8("待機500"), ""}});
    QTest::newRow("Shift-JIS code takes a digit of the duration")
        << QByteArray("\x91\xD2\x8B\x40" "1500\r\n") << programOf({{utf8("待機150"), "0"}});
    QTest::newRow("Shift-JIS character never cut in half")
        << QByteArray("AB\x91\xD2\x8B\x40" "1\r\n") << programOf({{utf8("AB待機1"), ""}});
    QTest::newRow("Shift-JIS trail byte 5C is no backslash")
        << QByteArray("\x83\x5C" "RCFC1500") << programOf({{utf8("ソRCFC"), "1500"}});
    QTest::newRow("Shift-JIS half-width katakana, one byte each")
        << QByteArray("\xB8\xD8\xAF\xB8" "12") << programOf({{utf8("ｸﾘｯｸ1"), "2"}});
    QTest::newRow("UTF-8 and Shift-JIS lines in one file")
        << QByteArray("\xE3\x81\x82" "RCFC1500\r\n\x82\xA0" "RCFC1500\r\n")
        << programOf({{utf8("あRCFC"), "1500"}, {utf8("あRCFC"), "1500"}});
}

void TestStepFileFormat::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(StepProgram, expected);

    // No row here reaches 101 rows, so both policies must give the same program, no dropped rows
    // and an empty error.
    for (const OverflowPolicy policy : {OverflowPolicy::Refuse, OverflowPolicy::KeepFirstRows}) {
        const ParseResult result = parseSteps(bytes, policy);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.program, expected);
        QCOMPARE(result.droppedRows, 0);
        QVERIFY(result.error.isEmpty());
    }
}

// None of these files is in the writer's own form of UTF-8 with CR LF. Saving them unedited must
// still reproduce every byte, so the read program carries what the writer needs to rebuild
// unchanged rows.
void TestStepFileFormat::readFileIsWrittenBackByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("UTF-8 Japanese")
        << QByteArray("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A" "1500\r\nRCFCC1500\r\n");
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF" "RCFCC1500\r\nwaitT500\r\n");
    QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("two byte-order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "A\r\n");
    QTest::newRow("Shift-JIS, 20 bytes") << QByteArray("\x91\xD2\x8B\x40" "1500\r\nwaitT500\r\n");
    QTest::newRow("Shift-JIS kana and trail byte 5C")
        << QByteArray("\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8" "1500\r\n\x83\x5C" "RCFC0\r\n");
    QTest::newRow("Latin-1") << QByteArray("d\xE9j\xE0" "1500\r\n\xFFwaitT\r\n");
    QTest::newRow("UTF-8 with one stray byte")
        << QByteArray("\xE3\x81\x82\xE3\x81\x84\xFF" "1500\r\n\xE3\x81\x86\xE3\x81\x88" "RCFCC\r\n");
    QTest::newRow("UTF-8 and Shift-JIS lines")
        << QByteArray("\xE3\x81\x82" "RCFC1500\r\n\x82\xA0" "RCFC1500\r\n");
    QTest::newRow("lone LF, no final line end") << QByteArray("RCFCC1500\nwaitT500");
    QTest::newRow("commas, lone CR, LF CR") << QByteArray("RCFCC1500,waitT500\rRCAUC100\n\r,\r\n");
    QTest::newRow("blank lines") << QByteArray("\r\n\r\n");
    // Exactly kCapacity rows of Shift-JIS, so the Refuse policy reads them all and must still
    // write back the original bytes.
    QTest::newRow("101 rows of Shift-JIS")
        << QByteArray("\x91\xD2\x8B\x40" "1500\r\n").repeated(StepProgram::kCapacity);
}

// Through real files: read, then saved to a new file and over itself, unchanged.
void TestStepFileFormat::readFileIsWrittenBackByteForByte()
{
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString original = dir.filePath(QStringLiteral("original.txt"));
    const QString copy = dir.filePath(QStringLiteral("copy.txt"));
    QVERIFY(putFileBytes(original, bytes));

    const ParseResult read = readStepFile(original, OverflowPolicy::Refuse);
    QVERIFY2(read.ok, qPrintable(read.error));
    const FileResult savedAs = writeStepFile(copy, read.program);
    QVERIFY2(savedAs.ok, qPrintable(savedAs.error));
    QCOMPARE(fileBytes(copy), bytes);
    // Saving over the file that was read must give the same result as saving to a new path.
    const FileResult savedOver = writeStepFile(original, read.program);
    QVERIFY2(savedOver.ok, qPrintable(savedOver.error));
    QCOMPARE(fileBytes(original), bytes);
}

// The change kind travels through the data table as an int and is cast back in the switch.
enum class Change { AppendRecordedRow, ChangeDuration, Clear };

void TestStepFileFormat::changesAfterReading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("change");
    QTest::addColumn<QByteArray>("written");

    const int append = int(Change::AppendRecordedRow);
    // Untouched rows keep their original bytes, and the appended row is written in UTF-8 with CR
    // LF. If the last line had no line end, CR LF is added before the new row.
    QTest::newRow("row recorded after a Shift-JIS program")
        << QByteArray("\x91\xD2\x8B\x40" "1500\r\nwaitT500\r\n") << append
        << QByteArray("\x91\xD2\x8B\x40" "1500\r\nwaitT500\r\nRCFCC1500\r\n");
    QTest::newRow("row recorded after a last line without line end")
        << QByteArray("\x91\xD2\x8B\x40" "1500") << append
        << QByteArray("\x91\xD2\x8B\x40" "1500\r\nRCFCC1500\r\n");
    QTest::newRow("row recorded after a marked file with lone LF")
        << QByteArray("\xEF\xBB\xBF" "A\n") << append << QByteArray("\xEF\xBB\xBF" "A\nRCFCC1500\r\n");
    QTest::newRow("row recorded after only a mark")
        << QByteArray("\xEF\xBB\xBF") << append << QByteArray("\xEF\xBB\xBF" "RCFCC1500\r\n");
    // A row changed after reading is written from its text, never from its stale bytes.
    QTest::newRow("first row's duration changed")
        << QByteArray("\x91\xD2\x8B\x40" "1500,waitT5") << int(Change::ChangeDuration)
        << QByteArray("\xE5\xBE\x85\xE6\xA9\x9F" "1509\r\nwaitT5");
    // A cleared program writes 0 bytes; the mark of the file that was read is not kept.
    QTest::newRow("cleared program with a mark") << QByteArray("\xEF\xBB\xBF" "A\r\n") << int(Change::Clear)
                                                 << QByteArray();
}

void TestStepFileFormat::changesAfterReading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, change);
    QFETCH(QByteArray, written);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("program.txt"));
    QVERIFY(putFileBytes(path, bytes));
    ParseResult read = readStepFile(path, OverflowPolicy::Refuse);
    QVERIFY2(read.ok, qPrintable(read.error));

    // This takes a reference, so each change edits read.program, the program that is then saved.
    StepProgram &program = read.program;
    switch (Change(change)) {
    case Change::AppendRecordedRow:
        QVERIFY(program.append(QStringLiteral("RCFCC"), QStringLiteral("1500")));
        break;
    case Change::ChangeDuration:
        program.Steps[0].duration = QStringLiteral("9");
        break;
    case Change::Clear:
        program.clear();
        break;
    }
    const FileResult saved = writeStepFile(path, program);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(fileBytes(path), written);
}

void TestStepFileFormat::overflow_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<OverflowPolicy>("policy");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("droppedRows");

    const QByteArray lines101 = numberedLines();
    const QByteArray lines102 = numberedLines("RCFCC101\r\n");
    // A blank line after row 101 is a 102nd row, just as a blank line after the last row is in
    // reading_data.
    const QByteArray blankAfter101 = numberedLines("\r\n");

    QTest::newRow("101 lines, refuse") << lines101 << OverflowPolicy::Refuse << true << 0;
    QTest::newRow("101 lines, keep") << lines101 << OverflowPolicy::KeepFirstRows << true << 0;
    // Refuse fails the whole read and reports droppedRows 0. KeepFirstRows keeps rows 0 to 100 and
    // counts the rest.
    QTest::newRow("102 lines, refuse") << lines102 << OverflowPolicy::Refuse << false << 0;
    QTest::newRow("102 lines, keep") << lines102 << OverflowPolicy::KeepFirstRows << true << 1;
    QTest::newRow("blank line after 101, refuse") << blankAfter101 << OverflowPolicy::Refuse << false << 0;
    QTest::newRow("blank line after 101, keep") << blankAfter101 << OverflowPolicy::KeepFirstRows << true << 1;
    QTest::newRow("comma in line 101, refuse")
        << numberedLines().replace("RCFCC100\r\n", "RCFCC100,waitT5\r\n") << OverflowPolicy::Refuse
        << false << 0;
    QTest::newRow("150 extra lines, keep")
        << numberedLines(QByteArray("waitT500\r\n").repeated(150)) << OverflowPolicy::KeepFirstRows
        << true << 150;
}

void TestStepFileFormat::overflow()
{
    QFETCH(QByteArray, bytes);
    QFETCH(OverflowPolicy, policy);
    QFETCH(bool, ok);
    QFETCH(int, droppedRows);

    const ParseResult result = parseSteps(bytes, policy);
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.droppedRows, droppedRows);
    // Whenever rows were kept, they are exactly the first 101. A refusal leaves an empty program,
    // never a partial one.
    if (ok) {
        QCOMPARE(result.program, numberedProgram());
        QVERIFY(result.error.isEmpty());
    } else {
        QCOMPARE(result.program, StepProgram{});
        QCOMPARE(result.error, utf8("ステップが多すぎます (最大101ステップ)"));
    }
}

void TestStepFileFormat::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    // The cap is 1024 * 1024 = 1048576 bytes. "2 million short lines" is 3 × 2,000,000 = 6,000,000
    // bytes, so it is refused for its size before its rows are counted.
    const QString tooLarge = utf8("ファイルが大きすぎます (最大 1048576 バイト)");
    const QString hasNul = utf8("テキストファイルではありません (NUL 文字があります)");

    QTest::newRow("one byte over 1 MiB") << QByteArray(1024 * 1024 + 1, '1') << tooLarge;
    QTest::newRow("5 MB without a line end") << QByteArray(5 * 1000 * 1000, 'R') << tooLarge;
    QTest::newRow("2 million short lines") << QByteArray("1\r\n").repeated(2000 * 1000) << tooLarge;
    // The length is given because the literal holds a NUL: "RCFCC" (5) + NUL (1) + "1500" (4) + CR
    // LF (2) = 12 bytes.
    QTest::newRow("NUL in a line") << QByteArray("RCFCC\0" "1500\r\n", 12) << hasNul;
    QTest::newRow("only NUL bytes") << QByteArray(64, '\0') << hasNul;
    // A UTF-16 file has a zero byte after every ASCII character. Mark 2 + 8 characters × 2 = 18
    // bytes, and it is refused as holding NUL.
    QTest::newRow("UTF-16 with byte-order mark")
        << QByteArray("\xFF\xFER\0C\0F\0C\0C\0" "1\0\r\0\n\0", 18) << hasNul;
    QTest::newRow("a MiB of NUL bytes") << kOneMiB << hasNul;
}

void TestStepFileFormat::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    // Refusals for size or NUL come before any row is counted, so both policies give the same
    // reason and an empty program.
    for (const OverflowPolicy policy : {OverflowPolicy::Refuse, OverflowPolicy::KeepFirstRows}) {
        const ParseResult result = parseSteps(bytes, policy);
        QVERIFY(!result.ok);
        QCOMPARE(result.error, error);
        QCOMPARE(result.program, StepProgram{});
    }

    // Through a file the reason names it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("hostile.txt"));
    QVERIFY(putFileBytes(path, bytes));
    const ParseResult read = readStepFile(path, OverflowPolicy::KeepFirstRows);
    QVERIFY(!read.ok);
    // readStepFile wraps the parser's reason in its own message, with the file path as %1 and the
    // reason as %2.
    QCOMPARE(read.error, utf8("ファイルを読み込めません: %1 (%2)").arg(path, error));
    QCOMPARE(read.program, StepProgram{});
}

void TestStepFileFormat::largeButWithinCap_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<OverflowPolicy>("policy");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("droppedRows");
    QTest::addColumn<int>("firstDurationLength");

    // 5 + (1048576 - 5) bytes is exactly the cap, so the read is accepted. The whole rest of the
    // line, 1048571 characters, is one duration.
    const QByteArray longLine = QByteArray("RCFCC") + QByteArray(1024 * 1024 - 5, '7');
    // Every LF ends one empty row, so 1048576 LFs give 1048576 rows. KeepFirstRows keeps 101 and
    // drops 1048576 - 101 = 1048475; Refuse fails and reports 0 dropped.
    const QByteArray manyLines(1024 * 1024, '\n');
    QTest::newRow("exactly 1 MiB in one line") << longLine << OverflowPolicy::Refuse << true << 0
                                               << 1024 * 1024 - 5;
    QTest::newRow("a MiB of blank lines, keep")
        << manyLines << OverflowPolicy::KeepFirstRows << true << 1024 * 1024 - 101 << 0;
    QTest::newRow("a MiB of blank lines, refuse")
        << manyLines << OverflowPolicy::Refuse << false << 0 << 0;
}

// Big inputs under the cap are read, or refused for their rows, and counted exactly.
void TestStepFileFormat::largeButWithinCap()
{
    QFETCH(QByteArray, bytes);
    QFETCH(OverflowPolicy, policy);
    QFETCH(bool, ok);
    QFETCH(int, droppedRows);
    QFETCH(int, firstDurationLength);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large.txt"));
    QVERIFY(putFileBytes(path, bytes));

    // This reads through a real file, so the size check on the file path is exercised as well as
    // parseSteps.
    const ParseResult result = readStepFile(path, policy);
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.droppedRows, droppedRows);
    if (ok) {
        QVERIFY(result.program.StepCount > 0);
        QCOMPARE(result.program.Steps[0].duration.size(), qsizetype(firstDurationLength));
    } else {
        // The expected value is cast because StepCount is a qint16 and QCOMPARE needs both sides
        // to be the same type.
        QCOMPARE(result.program.StepCount, qint16(0));
    }
}

// This runs the tests under a QCoreApplication. The moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestStepFileFormat)
#include "tst_step_file_format.moc"
