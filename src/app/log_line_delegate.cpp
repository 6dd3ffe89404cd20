/*
 * Sizes and paints the log list's rows so that each line wraps only where the marked break rules
 * allow. sizeHint and paint each build a WrappedText at the same textWidth, so a row's measured
 * height matches the lines drawn in it. The style paints the row's background, selection and
 * focus, and the text is drawn over them in the palette's colour for the row's state.
 */
#include "log_line_delegate.h"

#include "line_breaks.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace kt540 {

LogLineDelegate::LogLineDelegate(QAbstractScrollArea *list) : QStyledItemDelegate(list), list_(list) {}

int LogLineDelegate::margin() const
{
    // The style's own inset for an item's text.
    return list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
}

int LogLineDelegate::textWidth() const
{
    const int scrollBar = list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
    // Both sides' frame and margin come off, and the scroll bar's extent always does: a 400-pixel
    // list with a 1-pixel frame, a 16-pixel bar and a margin of 3 wraps at 400 - 2 - 16 - 6 = 376.
    return list_->width() - 2 * list_->frameWidth() - scrollBar - 2 * margin();
}

QSize LogLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QSizeF text = WrappedText(item.text, item.font, textWidth()).size();
    // The height is the wrapped text's rounded-up height plus a margin above and below, matching
    // the margin offset paint draws at.
    return {textWidth() + 2 * margin(), static_cast<int>(text.height()) + 2 * margin()};
}

void LogLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // The style draws the row's background, selection and focus; the text is drawn here.
    item.text.clear();
    const QWidget *widget = item.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    painter->save();
    // A disabled row takes the Disabled group, and a selected row the highlighted-text role so it
    // stays readable on the selection.
    const QPalette::ColorGroup group = item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QPalette::ColorRole role = item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    painter->setPen(item.palette.color(group, role));
    WrappedText(text, item.font, textWidth()).draw(*painter, QPointF(item.rect.topLeft() + QPoint(margin(), margin())));
    painter->restore();
}

} // namespace kt540
