// The duration texts: seconds as logged and listed, milliseconds as recorded, and the number
// a replay reads from a row.
#include "duration_text.h"

#include <QtTest>

using namespace kt540;

class DurationText : public QObject {
    Q_OBJECT
private slots:
    void formatSeconds_data();
    void formatSeconds();
    void spanRoundsFromWholeMilliseconds_data();
    void spanRoundsFromWholeMilliseconds();
    void leadingNumber_data();
    void leadingNumber();
};

void DurationText::formatSeconds_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.5") << 1.5 << "1.5";
    QTest::newRow("0.8") << 0.8 << "0.8";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("midway rounds up") << 1.45 << "1.5";
    QTest::newRow("midway below a whole") << 0.95 << "1.0";
    QTest::newRow("just under midway") << 1.4499 << "1.4";
    QTest::newRow("negative midway rounds away from zero") << -0.05 << "-0.1";
    QTest::newRow("no grouping") << 12345.6 << "12345.6";
    QTest::newRow("carry into the whole part") << 9.96 << "10.0";
    QTest::newRow("tiny") << 0.0001 << "0.0";
    QTest::newRow("not a number") << qQNaN() << "0.0";
}

void DurationText::formatSeconds()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(kt540::formatSeconds(seconds), text);
}

void DurationText::spanRoundsFromWholeMilliseconds_data()
{
    QTest::addColumn<qint64>("spanMs");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("recorded");
    QTest::newRow("1450") << qint64(1450) << "1.5" << "1500";
    QTest::newRow("1449") << qint64(1449) << "1.4" << "1400";
    QTest::newRow("49") << qint64(49) << "0.0" << "0";
    QTest::newRow("50") << qint64(50) << "0.1" << "100";
    QTest::newRow("16100") << qint64(16100) << "16.1" << "16100";
    QTest::newRow("negative span") << qint64(-1450) << "-1.5" << "-1500";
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
    QTest::newRow("bare exponent letter") << "12e" << 12.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("full-width digits are not digits") << "１５００" << 0.0;
    QTest::newRow("overflow counts as nothing") << "1e999" << 0.0;
}

void DurationText::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(kt540::leadingNumber(text), value);
}

QTEST_GUILESS_MAIN(DurationText)
#include "tst_duration_text.moc"
