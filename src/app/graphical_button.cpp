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

void GraphicalButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    painter.fillRect(faceRect(), shownFace(looks::backColour(this)));
    if (isDown())
        qDrawWinButton(&painter, rect(), palette(), true);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

} // namespace kt540
