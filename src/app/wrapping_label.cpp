/*
 * Lays out and paints the label's text through WrappedText, rebuilt from the current text, font
 * and width at each query, so layout and drawing agree.
 */
#include "wrapping_label.h"

#include "line_breaks.h"

#include <QPainter>

#include <algorithm>

namespace kt540 {

namespace {

// The width a label asks for before its layout gives it one: about a short sentence.
constexpr int kPreferredWidthInCharacters = 40;

} // namespace

WrappingLabel::WrappingLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Asks its layout for a height that follows its width.
    setWordWrap(true);
}

int WrappingLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int textWidth = width - margins.left() - margins.right();
    // Width minus the left and right margins wraps the text; the top and bottom margins are added
    // back.
    return static_cast<int>(WrappedText(text(), font(), textWidth).size().height()) + margins.top() + margins.bottom();
}

QSize WrappingLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int oneLine = static_cast<int>(WrappedText(text(), font(), QWIDGETSIZE_MAX).size().width());
    // One unbroken line, capped at forty average characters: with a 7-pixel average, a long text
    // asks for 280 pixels plus margins.
    const int width = std::min(oneLine, fontMetrics().averageCharWidth() * kPreferredWidthInCharacters)
                      + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize WrappingLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // About four characters wide and one line tall.
    return {fontMetrics().averageCharWidth() * 4 + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

QStringList WrappingLabel::shownLines() const
{
    return WrappedText(text(), font(), contentsRect().width()).lines();
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    // QLabel's own painting is not called, so only these breaks are drawn.
    WrappedText(text(), font(), area.width()).draw(painter, area.topLeft());
}

} // namespace kt540
