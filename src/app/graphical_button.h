#pragma once

#include <QPushButton>

class QPainter;

namespace kt540 {

// A push button that shows its back colour: the face is one flat fill of the colour set with
// looks::setBackColour, inside the style's border, with the caption on top. The style's own
// panel would paint a gradient lightened from the colour, and a white highlight would not
// stand out from the grey face; a lit (white) button is framed dark as well. Held down, the
// face darkens under a sunken border.
class GraphicalButton : public QPushButton {
    Q_OBJECT
public:
    explicit GraphicalButton(const QString &caption, QWidget *parent = nullptr);

    // The part of the button that shows the back colour, inside the border.
    QRect faceRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor shownFace(const QColor &back) const;
    // The mark of the lit row's button: a dark frame round its white face, sunken while held.
    void drawLitFrame(QPainter &painter) const;
};

} // namespace kt540
