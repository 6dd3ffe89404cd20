#include "looks.h"

#include <QApplication>
#include <QFontDatabase>
#include <QWidget>
#include <QtMath>

namespace kt540::looks {

int pixels(int twips)
{
    // Rounds to the nearest pixel: 100 twips / 15 = 6.67, giving 7.
    return qRound(static_cast<double>(twips) / kTwipsPerPixel);
}

QRect twipsRect(int left, int top, int width, int height)
{
    // Each value rounds on its own, so the pixel right edge may be one pixel off from rounding
    // left plus width in twips.
    return {pixels(left), pixels(top), pixels(width), pixels(height)};
}

void installFontSubstitutes()
{
    // IPA PGothic has the same proportional metrics, so captions fit the designed sizes.
    QFont::insertSubstitutions(QString::fromUtf8(kFontFamily),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")});
}

QFont programFont(double points, bool bold, bool italic)
{
    QFont font(QString::fromUtf8(kFontFamily));
    font.setPointSizeF(points);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    return font;
}

QColor systemColour(SystemColour colour)
{
    const QPalette palette = QApplication::palette();
    switch (colour) {
    case SystemColour::ButtonFace:
        return palette.color(QPalette::Button);
    case SystemColour::CaptionText:
    case SystemColour::HighlightText:
        // Both names take the highlighted-text colour.
        return palette.color(QPalette::HighlightedText);
    case SystemColour::Window:
        return palette.color(QPalette::Base);
    case SystemColour::WindowText:
        return palette.color(QPalette::Text);
    }
    // Reached only for a value outside the named ones, giving an invalid colour.
    return {};
}

void setBackColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without auto fill the Window colour set above is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

QColor backColour(const QWidget *widget)
{
    // Reads Button, one of the two roles setBackColour sets.
    return widget->palette().color(QPalette::Button);
}

} // namespace kt540::looks
