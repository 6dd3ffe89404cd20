// Where the program's texts may break onto a new line: between Japanese phrases, never inside a
// word, a path, a menu path or a figure with its unit, as the labels and the log lay them out.

#include "line_breaks.h"
#include "looks.h"

#include <QFontMetricsF>
#include <QTest>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <set>

using namespace kt540;

namespace {

// The places, as indexes into the text as given, where the marked text lets a line break.
std::set<int> breakOpportunities(const QString &text)
{
    const QString marked = withLineBreaksMarked(text);
    std::set<int> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, marked);
    for (int at = finder.toNextBoundary(); at > 0 && at < marked.size(); at = finder.toNextBoundary()) {
        // Back to the text as given: the marks are word joiners and zero-width spaces.
        const QString before = marked.left(at);
        breaks.insert(at - static_cast<int>(before.count(QChar(0x2060)) + before.count(QChar(0x200B))));
    }
    return breaks;
}

QString shownWithBreaks(const QString &text, const std::set<int> &breaks)
{
    QString shown = text;
    for (auto at = breaks.rbegin(); at != breaks.rend(); ++at)
        shown.insert(*at, QLatin1Char('|'));
    return shown;
}

} // namespace

class TestLineBreaks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void breaks_data();
    void breaks();
    void marksTakeNoRoom();
    void aLongPathBreaksOnlyWhereTheLineIsFull();
};

void TestLineBreaks::initTestCase()
{
    looks::installFontSubstitutes();
}

void TestLineBreaks::breaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("whole");      // no line breaks inside these
    QTest::addColumn<QStringList>("mayBreakAt"); // "before|after": a line may break there

    QTest::newRow("a word after a particle")
        << QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 で無くなります")
        << QStringList{"無くなります", "ﾌﾟﾛｸﾞﾗﾑ → 正確な再生"} << QStringList{"で|無"};
    QTest::newRow("okurigana inside a verb")
        << QStringLiteral("繰り返しても元の姿勢に戻ります") << QStringList{"繰り返しても", "戻ります", "姿勢に"}
        << QStringList{"の|姿", "に|戻"};
    QTest::newRow("a verb after its object")
        << QStringLiteral("正確な再生にすると無くなります") << QStringList{"正確な", "すると", "無くなります"}
        << QStringList{"な|再", "と|無"};
    QTest::newRow("a bracketed word with its particle, a figure with its unit")
        << QStringLiteral("指: 1 回ごとに「開く」が 200 ms 長く、その分ずれていきます")
        << QStringList{"「開く」が 200 ms", "ずれていきます", "1 回ごとに"} << QStringList{"、|そ", "ms |長"};
    QTest::newRow("a joint with its figure")
        << QStringLiteral("再生のずれ (1 回ごと): 土台 -10.4 ms、肘 +50 ms") << QStringList{"土台 -10.4 ms", "肘 +50 ms"}
        << QStringList{"、|肘", ": |土"};
    QTest::newRow("a short path")
        << QStringLiteral("ポートを開けません: /dev/pts/2 (そのデバイスはありません)")
        << QStringList{"/dev/pts/2", "開けません"} << QStringList{": |/", "2 |("};
    QTest::newRow("a particle after a figure or a path")
        << QStringLiteral("「閉じる」の行 (1 行目) を 500 ms 長くしてください。代わりに /dev/pts/2 を使います")
        << QStringList{"行目) を 500 ms", "/dev/pts/2 を"} << QStringList{"ms |長", "に |/", "を|使"};
    QTest::newRow("a path with spaces, after a Japanese comma")
        << QStringLiteral("設定ファイル /h/.config/a-b.conf が大きすぎるため (70000 バイト)、/h/KT540 ARM CTRL/a-b.conf.too-large に移して使わずに起動しました")
        << QStringList{"/h/.config/a-b.conf", "/h/KT540 ARM CTRL/a-b.conf.too-large", "起動しました", "使わずに"}
        << QStringList{"、|/", "が|大", "に|移", "に|起"};
    QTest::newRow("a Windows path")
        << QStringLiteral("使えなかった自動実行ファイルを C:\\Users\\学\\auto_run.txt.bad に残しました")
        << QStringList{"C:\\Users\\学\\auto_run.txt.bad に", "自動実行ファイルを"}
        << QStringList{"た|自", "を |C", "に|残"};
    QTest::newRow("Latin words break at their spaces")
        << QStringLiteral("sudo usermod -aG dialout $USER") << QStringList{"usermod", "dialout"}
        << QStringList{"sudo |u", "dialout |$"};
}

void TestLineBreaks::breaks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, whole);
    QFETCH(QStringList, mayBreakAt);

    const std::set<int> breaks = breakOpportunities(text);
    const QString shown = shownWithBreaks(text, breaks);
    for (const QString &part : whole) {
        const int at = text.indexOf(part);
        QVERIFY2(at >= 0, qPrintable(part));
        for (int inside = at + 1; inside < at + part.size(); ++inside)
            QVERIFY2(!breaks.count(inside), qPrintable(QStringLiteral("breaks inside \"%1\": %2").arg(part, shown)));
    }
    for (const QString &pair : mayBreakAt) {
        const QString joined = QString(pair).remove(QLatin1Char('|'));
        const int at = text.indexOf(joined);
        QVERIFY2(at >= 0, qPrintable(pair));
        QVERIFY2(breaks.count(at + static_cast<int>(pair.indexOf(QLatin1Char('|')))),
                 qPrintable(QStringLiteral("no break at \"%1\": %2").arg(pair, shown)));
    }
}

// The marks are drawn as nothing: a text takes the same room with them as without.
void TestLineBreaks::marksTakeNoRoom()
{
    const QFont font = looks::programFont(9);
    const QString text = QStringLiteral("ポートを開けません: /dev/pts/2 (そのデバイスはありません) 肘 +50 ms");
    const WrappedText oneLine(text, font, 100000);
    QCOMPARE(oneLine.lines(), QStringList{text});
    QVERIFY(qAbs(oneLine.size().width() - QFontMetricsF(font).horizontalAdvance(text)) <= 1.0);
}

// A path longer than a whole line cannot stay whole: it starts on a line of its own and fills it.
void TestLineBreaks::aLongPathBreaksOnlyWhereTheLineIsFull()
{
    const QFont font = looks::programFont(9);
    const QString path = QStringLiteral("/home/pupil/.local/share/KT540 ARM CTRL/auto_run.txt.bad");
    const QString text = QStringLiteral("使えなかった自動実行ファイルを %1 に残しました").arg(path);
    const qreal width = QFontMetricsF(font).horizontalAdvance(path) * 0.6;
    const QStringList lines = WrappedText(text, font, width).lines();
    QCOMPARE(lines.join(QString()), text);
    const auto startsPath = [](const QString &line) { return line.startsWith(QStringLiteral("/home")); };
    const int first = static_cast<int>(std::find_if(lines.begin(), lines.end(), startsPath) - lines.begin());
    QVERIFY2(first > 0 && first < lines.size(), qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY2(QFontMetricsF(font).horizontalAdvance(lines[first]) > width * 0.8, qPrintable(lines.join(QLatin1Char('|'))));
    for (const QString &line : lines)
        QVERIFY2(QFontMetricsF(font).horizontalAdvance(line.trimmed()) <= width + 1, qPrintable(line));
}

QTEST_MAIN(TestLineBreaks)
#include "tst_line_breaks.moc"
