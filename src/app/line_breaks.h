#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <memory>

class QPainter;

namespace kt540 {

// Where our texts may break onto the next line. Japanese breaks between phrases (after a
// particle, before the next word), never inside a word such as "無くなります"; a path and a menu
// path ("ﾌﾟﾛｸﾞﾗﾑ → 正確な再生") stay whole unless they alone are longer than a line; a figure
// stays with its unit ("50 ms"). Everywhere else the usual Unicode rules hold.
// The text is returned with word joiners (U+2060, drawn as nothing) where a line may not break,
// zero-width spaces (U+200B) where it may although the Unicode rules would not (before a path),
// and no-break spaces for the spaces that glue.
QString withLineBreaksMarked(const QString &text);

// A text wrapped at those places to a width, in a font, as the widgets draw it.
class WrappedText {
public:
    WrappedText(const QString &text, const QFont &font, qreal width);
    QSizeF size() const { return size_; }
    void draw(QPainter &painter, const QPointF &topLeft) const;
    // The lines as shown, without the marks.
    QStringList lines() const;
    // The glyphs as drawn, with the faces they come from.
    QList<QGlyphRun> glyphRuns() const { return layout_->glyphRuns(); }

private:
    std::unique_ptr<QTextLayout> layout_;
    QSizeF size_;
};

} // namespace kt540
