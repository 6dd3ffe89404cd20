#pragma once

#include <QLabel>

namespace kt540 {

// A label whose plain text wraps only where our texts may break (see line_breaks.h): Japanese
// between phrases, paths and figures with their units kept whole. Its text, which a screen
// reader reads, stays as given.
class WrappingLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The lines as they are drawn at the label's present width.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kt540
