#include "line_breaks.h"

#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kt540 {

namespace {

constexpr QChar kWordJoiner(0x2060);
constexpr QChar kNoBreakSpace(0x00A0);
constexpr QChar kZeroWidthSpace(0x200B);
const QString kMenuArrow = QStringLiteral("→");

enum class Kind { Han, Hiragana, Katakana, Other };

Kind kindOf(QChar c)
{
    switch (c.script()) {
    case QChar::Script_Han:
        return Kind::Han;
    case QChar::Script_Hiragana:
        return Kind::Hiragana;
    case QChar::Script_Katakana:
        return Kind::Katakana;
    default:
        break;
    }
    switch (c.unicode()) {
    case 0x3005: // 々 repeats the kanji before it
        return Kind::Han;
    case 0x30FC: case 0xFF70: // ー and its half-width form lengthen the kana before them
    case 0x309B: case 0x309C: case 0xFF9E: case 0xFF9F: // the voicing marks, half-width ones after their kana
        return Kind::Katakana;
    default:
        return Kind::Other;
    }
}

// The particles and endings after which a Japanese phrase ends when a new word (written in
// kanji or katakana) follows: "正確な|再生", "再生で|無くなります", "起動|しました" stays whole.
bool endsPhrase(QChar c)
{
    static const QString particles = QStringLiteral("はがをにでとのへもやてたな");
    return particles.contains(c);
}

bool isAscii(QChar c)
{
    return c.unicode() < 0x80;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

bool isAsciiWordChar(QChar c)
{
    return isAscii(c) && (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_'));
}

// "/dev/pts/2", "~/x", "C:\x" at the start of a word.
bool startsPath(const QString &text, int i)
{
    if (i > 0 && isAsciiWordChar(text[i - 1]))
        return false;
    const auto at = [&](int k) { return k < text.size() ? text[k] : QChar(); };
    if (isSeparator(at(i)))
        return at(i + 1).unicode() > 0x20 && isAscii(at(i + 1));
    if (at(i) == QLatin1Char('~'))
        return isSeparator(at(i + 1));
    return isAscii(at(i)) && at(i).isLetter() && at(i + 1) == QLatin1Char(':') && isSeparator(at(i + 2));
}

int wordEnd(const QString &text, int i)
{
    while (i < text.size() && !text[i].isSpace())
        ++i;
    return i;
}

// A path runs to the end of its word, and on over spaces to the last Latin word holding a
// separator before the Japanese text resumes ("…/KT540 ARM CTRL/auto_run.txt.bad に残しました").
int pathEnd(const QString &text, int start)
{
    int end = wordEnd(text, start);
    int position = end;
    for (;;) {
        int word = position;
        while (word < text.size() && text[word] == QLatin1Char(' '))
            ++word;
        const int next = wordEnd(text, word);
        if (word == position || next == word || !std::all_of(text.begin() + word, text.begin() + next, isAscii))
            break;
        if (std::any_of(text.begin() + word, text.begin() + next, isSeparator))
            end = next;
        position = next;
    }
    return end;
}

// The spans [first, second) kept whole: paths and menu paths.
std::vector<std::pair<int, int>> wholeSpans(const QString &text)
{
    std::vector<std::pair<int, int>> spans;
    for (int i = 0; i < text.size(); ++i) {
        if (startsPath(text, i)) {
            const int end = pathEnd(text, i);
            spans.emplace_back(i, end);
            i = end;
        }
    }
    for (int arrow = text.indexOf(kMenuArrow); arrow >= 0; arrow = text.indexOf(kMenuArrow, arrow + 1)) {
        // The menu's name and the item's, letters only ("。ﾌﾟﾛｸﾞﾗﾑ → 正確な再生 に").
        int begin = arrow;
        if (begin > 0 && text[begin - 1] == QLatin1Char(' '))
            --begin;
        while (begin > 0 && text[begin - 1].isLetterOrNumber())
            --begin;
        int end = arrow + kMenuArrow.size();
        if (end < text.size() && text[end] == QLatin1Char(' '))
            ++end;
        while (end < text.size() && text[end].isLetterOrNumber())
            ++end;
        spans.emplace_back(begin, end);
    }
    return spans;
}

bool mayBreakInJapanese(QChar before, QChar after)
{
    const Kind a = kindOf(before);
    const Kind b = kindOf(after);
    if (a != Kind::Other && b != Kind::Other)
        return a == Kind::Hiragana && endsPhrase(before) && (b == Kind::Han || b == Kind::Katakana);
    // "「開く」が": the particle stays with its word's closing bracket.
    if (before.category() == QChar::Punctuation_Close && b == Kind::Hiragana)
        return false;
    return true;
}

} // namespace

QString withLineBreaksMarked(const QString &text)
{
    const int n = static_cast<int>(text.size());
    // joined[i]: no break between text[i - 1] and text[i]; noBreakSpace[i]: text[i] is a space that glues.
    std::vector<bool> joined(static_cast<std::size_t>(n) + 1, false);
    std::vector<bool> noBreakSpace(static_cast<std::size_t>(n), false);
    // breakBefore[i]: a line may break before text[i], where the Unicode rules alone would not:
    // before a path's "/" (they keep a slash with what precedes it, even over a space).
    std::vector<bool> breakBefore(static_cast<std::size_t>(n), false);
    for (int i = 1; i < n; ++i)
        joined[static_cast<std::size_t>(i)] = !mayBreakInJapanese(text[i - 1], text[i]);
    for (const auto &[begin, end] : wholeSpans(text)) {
        breakBefore[static_cast<std::size_t>(begin)] = begin > 0;
        for (int i = begin; i < end; ++i) {
            if (i > begin)
                joined[static_cast<std::size_t>(i)] = true;
            if (text[i] == QLatin1Char(' '))
                noBreakSpace[static_cast<std::size_t>(i)] = true;
        }
    }
    // A figure stays with its unit ("50 ms", "3 行目") and with the Japanese word it belongs to
    // ("土台 -10.4 ms").
    const auto startsFigure = [&](int i) {
        if (i + 1 < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        return i < n && text[i].isDigit();
    };
    for (int i = 1; i + 1 < n; ++i) {
        if (text[i] != QLatin1Char(' ') || text[i + 1].isSpace())
            continue;
        const bool unitAfterFigure = text[i - 1].isDigit() && text[i + 1].isLetter();
        const bool figureAfterWord = kindOf(text[i - 1]) != Kind::Other && startsFigure(i + 1);
        // A particle stays with the word before it, a figure or a path: "(1 行目) を", "/dev/pts/2 を".
        const bool particleAfterWord = !text[i - 1].isSpace() && kindOf(text[i + 1]) == Kind::Hiragana;
        if (unitAfterFigure || figureAfterWord || particleAfterWord)
            noBreakSpace[static_cast<std::size_t>(i)] = true;
    }

    QString marked;
    marked.reserve(n * 2);
    for (int i = 0; i < n; ++i) {
        const bool besideSpace = text[i].isSpace() || (i > 0 && text[i - 1].isSpace());
        if (i > 0 && joined[static_cast<std::size_t>(i)] && !besideSpace)
            marked += kWordJoiner;
        if (breakBefore[static_cast<std::size_t>(i)])
            marked += kZeroWidthSpace;
        marked += noBreakSpace[static_cast<std::size_t>(i)] ? kNoBreakSpace : text[i];
    }
    return marked;
}

WrappedText::WrappedText(const QString &text, const QFont &font, qreal width)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout_ = std::make_unique<QTextLayout>(withLineBreaksMarked(shown), font);
    QTextOption option;
    // A word (or path) longer than the whole line breaks where the line is full rather than run off it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_->setTextOption(option);
    layout_->setCacheEnabled(true);
    if (text.isEmpty())
        return;
    qreal height = 0;
    qreal widest = 0;
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout_->endLayout();
    size_ = QSizeF(std::ceil(widest), std::ceil(height));
}

void WrappedText::draw(QPainter &painter, const QPointF &topLeft) const
{
    layout_->draw(&painter, topLeft);
}

QStringList WrappedText::lines() const
{
    QStringList shown;
    const QString marked = layout_->text();
    for (int i = 0; i < layout_->lineCount(); ++i) {
        const QTextLine line = layout_->lineAt(i);
        QString part = marked.mid(line.textStart(), line.textLength());
        part.remove(kWordJoiner);
        part.remove(kZeroWidthSpace);
        part.replace(kNoBreakSpace, QLatin1Char(' '));
        part.replace(QChar::LineSeparator, QString());
        shown.append(part);
    }
    return shown;
}

} // namespace kt540
