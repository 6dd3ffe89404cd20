// The duration texts: seconds as logged and listed, milliseconds as recorded, the time a button
// counts as held, and the number a replay reads from a row.
#include "duration_text.h"
#include "held_span.h"

#include <QTest>

using namespace kt540;

// Checks the duration texts against fixed cases: each slot runs once per row of its matching _data
// table.
class DurationText : public QObject {
    Q_OBJECT
private slots:
    void listingRoundsOnceFromTheNumberRead_data();
    void listingRoundsOnceFromTheNumberRead();
    void spanRoundsFromWholeMilliseconds_data();
    void spanRoundsFromWholeMilliseconds();
    void heldSpan_data();
    void heldSpan();
    void leadingNumber_data();
    void leadingNumber();
};

void DurationText::listingRoundsOnceFromTheNumberRead_data()
{
    QTest::addColumn<double>("milliseconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("1500") << 1500.0 << "1.5";
    QTest::newRow("0") << 0.0 << "0.0";
    QTest::newRow("midway rounds up") << 1450.0 << "1.5";
    QTest::newRow("50 is midway") << 50.0 << "0.1";
    // A single rounding of 0.0499996 s gives 0.0; rounding first to 50.000 ms and then to tenths
    // would wrongly give 0.1.
    QTest::newRow("just under 50, no second rounding") << 49.9996 << "0.0";
    QTest::newRow("just under 150, no second rounding") << 149.99997 << "0.1";
    QTest::newRow("negative midway rounds away from zero") << -50.0 << "-0.1";
    QTest::newRow("no grouping") << 12345600.0 << "12345.6";
    // 9960 ms is 9.96 s, which rounds up to 10.0 and so gains a whole-part digit.
    QTest::newRow("carry into the whole part") << 9960.0 << "10.0";
    QTest::newRow("out of range") << 1e300 << "0.0";
    QTest::newRow("not a number") << qQNaN() << "0.0";
}

void DurationText::listingRoundsOnceFromTheNumberRead()
{
    QFETCH(double, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(formatMillisecondsAsSeconds(milliseconds), text);
}

// The span arrives as whole milliseconds, and both texts come from the same tenth-of-a-second
// rounding: 1450 ms gives "1.5" and then "1500".
void DurationText::spanRoundsFromWholeMilliseconds_data()
{
    QTest::addColumn<qint64>("spanMs");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("recorded");
    QTest::newRow("1450") << qint64(1450) << "1.5" << "1500";
    QTest::newRow("1449") << qint64(1449) << "1.4" << "1400";
    // 49 ms rounds down to 0.0 s, so the recorded text is "0", not "49".
    QTest::newRow("49") << qint64(49) << "0.0" << "0";
    QTest::newRow("50") << qint64(50) << "0.1" << "100";
    QTest::newRow("16100") << qint64(16100) << "16.1" << "16100";
    QTest::newRow("negative span") << qint64(-1450) << "-1.5" << "-1500";
    // 31,536,000,000 ms does not fit in 32 bits, which is why the column is qint64.
    QTest::newRow("a year") << qint64(31'536'000'000) << "31536000.0" << "31536000000";
}

void DurationText::spanRoundsFromWholeMilliseconds()
{
    QFETCH(qint64, spanMs);
    QFETCH(QString, seconds);
    QFETCH(QString, recorded);
    QCOMPARE(formatSpanSeconds(spanMs), seconds);
    QCOMPARE(durationTextForSpan(spanMs), recorded);
}

// The rows imply this rule: a measure of 50 ms or more stands; below that, a longer input-event
// span replaces it, and a missing span keeps the measure.
void DurationText::heldSpan_data()
{
    QTest::addColumn<qint64>("measuredMs");
    QTest::addColumn<qint64>("inputEventSpanMs"); // -1: the release was made up
    QTest::addColumn<qint64>("heldMs");
    QTest::newRow("a measure stands") << qint64(1460) << qint64(1500) << qint64(1460);
    QTest::newRow("press and release handled together") << qint64(0) << qint64(700) << qint64(700);
    QTest::newRow("just under a recorded tenth") << qint64(49) << qint64(700) << qint64(700);
    QTest::newRow("a recorded tenth stands") << qint64(50) << qint64(700) << qint64(50);
    QTest::newRow("a real quick tap") << qint64(0) << qint64(30) << qint64(30);
    QTest::newRow("made-up release keeps the measure") << qint64(0) << qint64(-1) << qint64(0);
    QTest::newRow("input events no longer than the measure") << qint64(20) << qint64(10) << qint64(20);
}

void DurationText::heldSpan()
{
    QFETCH(qint64, measuredMs);
    QFETCH(qint64, inputEventSpanMs);
    QFETCH(qint64, heldMs);
    // A negative column value stands for "no input-event span" and becomes std::nullopt; any other
    // value is passed wrapped.
    const auto input = inputEventSpanMs < 0 ? std::nullopt : std::optional<std::int64_t>(inputEventSpanMs);
    QCOMPARE(qint64(heldSpanMs(measuredMs, input)), heldMs);
}

// Blanks anywhere are skipped and the number is read from the start of the text; text that cannot
// start a number, or that overflows, gives 0.
void DurationText::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("digits") << "1500" << 1500.0;
    QTest::newRow("blanks ignored") << " 1 500" << 1500.0;
    QTest::newRow("tab and line feed ignored") << "\t15\n00" << 1500.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("trailing letters") << "120ms" << 120.0;
    QTest::newRow("decimal point") << "99.5" << 99.5;
    QTest::newRow("comma is no decimal point") << "99,5" << 99.0;
    QTest::newRow("sign") << "-200" << -200.0;
    QTest::newRow("plus sign") << "+1500" << 1500.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    // A trailing "e" with no exponent digits is dropped rather than spoiling the 12.
    QTest::newRow("bare exponent letter") << "12e" << 12.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("full-width digits are not digits") << "１５００" << 0.0;
    QTest::newRow("overflow counts as nothing") << "1e999" << 0.0;
}

void DurationText::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // The namespace qualifier is needed because this slot's own name hides the free function.
    QCOMPARE(kt540::leadingNumber(text), value);
}

// The tests need no GUI, so a guiless application object is enough.
QTEST_GUILESS_MAIN(DurationText)
#include "tst_duration_text.moc"
