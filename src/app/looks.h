#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>

class QWidget;

namespace kt540::looks {

// Positions are kept in twips, as the window was designed; 15 twips make one pixel at 96 dpi,
// and Qt scales pixels on high-DPI screens.
inline constexpr int kTwipsPerPixel = 15;
int pixels(int twips);
QRect twipsRect(int left, int top, int width, int height);

// Every font the program sets is this family; where the system lacks it, a metric-compatible
// face stands in (see installFontSubstitutes).
inline constexpr char kFontFamily[] = "ＭＳ Ｐゴシック";
void installFontSubstitutes();
QFont programFont(double points, bool bold = false, bool italic = false);

// The Windows system colours the design names, as the matching palette roles.
enum class SystemColour : unsigned {
    ButtonFace = 0x8000000F,
    CaptionText = 0x80000009,
    HighlightText = 0x8000000E,
    Window = 0x80000005,
    WindowText = 0x80000008
};
QColor systemColour(SystemColour colour);

inline const QColor kHighlightWhite{0xFF, 0xFF, 0xFF};
// Around a white-lit button: white on a light grey face is easy to miss, a dark frame is not.
// Held down, the frame looks sunken: black above and left, light below and right.
inline const QColor kHighlightFrame{0x30, 0x30, 0x30};
inline const QColor kHighlightFrameShadow{0x00, 0x00, 0x00};
inline const QColor kHighlightFrameLight{0xA0, 0xA0, 0xA0};
inline constexpr int kHighlightFramePixels = 3;

// The back colour of a graphical button or an opaque label.
void setBackColour(QWidget *widget, const QColor &colour);
QColor backColour(const QWidget *widget);

} // namespace kt540::looks
