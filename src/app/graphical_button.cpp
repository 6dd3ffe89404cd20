#include "graphical_button.h"

#include "looks.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace kt540 {

namespace {

// The style's outline and the light line inside it; the focus ring lies within these too.
constexpr int kBorderPixels = 2;

} // namespace

GraphicalButton::GraphicalButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

QRect GraphicalButton::faceRect() const
{
    return rect().adjusted(kBorderPixels, kBorderPixels, -kBorderPixels, -kBorderPixels);
}

void GraphicalButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    painter.fillRect(faceRect(), looks::backColour(this));
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

} // namespace kt540
