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
    // Over the style's border and the face's edge, all the way round: the four sides as bands,
    // the lower and right ones last so that a held button's light corners read as sunken.
    const int band = looks::kHighlightFramePixels;
    const QRect all = rect();
    const bool held = isDown();
    const QColor upperLeft = held ? looks::kHighlightFrameShadow : looks::kHighlightFrame;
    const QColor lowerRight = held ? looks::kHighlightFrameLight : looks::kHighlightFrame;
    painter.fillRect(QRect(all.left(), all.top(), all.width(), band), upperLeft);
    painter.fillRect(QRect(all.left(), all.top(), band, all.height()), upperLeft);
    painter.fillRect(QRect(all.left(), all.bottom() - band + 1, all.width(), band), lowerRight);
    painter.fillRect(QRect(all.right() - band + 1, all.top(), band, all.height()), lowerRight);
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
