#pragma once

#include <QStyledItemDelegate>

class QAbstractScrollArea;

namespace kt540 {

// Draws each line of the log whole, wrapped only where our texts may break (see line_breaks.h):
// a row is as tall as its wrapped text, and a path stays on one line where it fits.
class LogLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit LogLineDelegate(QAbstractScrollArea *list);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The width a line wraps to: the list's inside less a vertical scroll bar, shown or not, so
    // that a scroll bar coming with a new line never makes a row too short for its text.
    int textWidth() const;

private:
    int margin() const;

    QAbstractScrollArea *list_;
};

} // namespace kt540
