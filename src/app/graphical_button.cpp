#include "graphical_button.h"

#include "looks.h"

#include <QStyleOptionButton>
#include <qdrawutil.h>
#include <QStylePainter>

namespace kt540 {

namespace {

// The style's outline and the light line inside it; the focus ring lies within these too.
constexpr int kBorderPixels = 2;
// A held button's face, this much darker (percent), under a sunken border: it looks pressed.
constexpr int kPressedFaceDarker = 115;

} // namespace

GraphicalButton::GraphicalButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

QRect GraphicalButton::faceRect() const
{
    return rect().adjusted(kBorderPixels, kBorderPixels, -kBorderPixels, -kBorderPixels);
}

QColor GraphicalButton::shownFace(const QColor &back) const
{
    // The replay's white highlight is what the operator follows: held or not, it stays white.
    if (!isDown() || back == looks::kHighlightWhite)
        return back;
    return back.darker(kPressedFaceDarker);
}

void GraphicalButton::drawLitFrame(QPainter &painter) const
{
    // Over the style's border and the face's edge, all the way round: the four sides as bands.
    const int band = looks::kHighlightFramePixels;
    const QRect all = rect();
    for (const QRect &side : {QRect(all.left(), all.top(), all.width(), band),
                              QRect(all.left(), all.bottom() - band + 1, all.width(), band),
                              QRect(all.left(), all.top(), band, all.height()),
                              QRect(all.right() - band + 1, all.top(), band, all.height())})
        painter.fillRect(side, looks::kHighlightFrame);
}

void GraphicalButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QColor back = looks::backColour(this);
    painter.fillRect(faceRect(), shownFace(back));
    if (isDown())
        qDrawWinButton(&painter, rect(), palette(), true);
    if (back == looks::kHighlightWhite)
        drawLitFrame(painter);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

} // namespace kt540
