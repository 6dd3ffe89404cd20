#include "jog_button.h"

#include <QMouseEvent>

namespace kt540 {

JogButton::JogButton(const QString &caption, QWidget *parent) : GraphicalButton(caption, parent)
{
    setAutoDefault(false);
}

void JogButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (held_)
        return; // a second mouse button on a held button: its joint already runs
    beginHold(static_cast<qint64>(event->timestamp()), HoldSource::Mouse);
}

void JogButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->buttons() != Qt::NoButton)
        return; // another mouse button still holds it
    if (held_ && source_ != HoldSource::Mouse)
        return; // a click on a button a key or a controller holds: their release ends the hold
    endHold(static_cast<qint64>(event->timestamp()));
}

void JogButton::holdFrom(HoldSource source, qint64 timestamp)
{
    if (held_)
        return;
    beginHold(timestamp, source);
}

void JogButton::releaseFrom(HoldSource source, qint64 timestamp)
{
    if (heldBy(source))
        endHold(timestamp);
}

void JogButton::beginHold(qint64 timestamp, HoldSource source)
{
    if (mayBeginHold_ && !mayBeginHold_())
        return; // another button of the panel holds its joint
    held_ = true;
    source_ = source;
    releaseDue_ = false;
    pressTimestamp_ = timestamp;
    inputSpanMs_.reset();
    setDown(true);
    inPress_ = true;
    emit jogPressed();
    inPress_ = false;
    if (releaseDue_)
        finishHold();
}

void JogButton::endHold(qint64 timestamp)
{
    if (held_ && !inputSpanMs_)
        inputSpanMs_ = timestamp - pressTimestamp_;
    releaseIfHeld();
}

void JogButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A quick second press is a press like any other.
    mousePressEvent(event);
}

void JogButton::releaseIfHeld()
{
    if (!held_)
        return;
    if (inPress_) {
        releaseDue_ = true;
        return;
    }
    finishHold();
}

void JogButton::releaseLater()
{
    if (held_)
        releaseDue_ = true;
}

void JogButton::releaseIfDue()
{
    if (releaseDue_)
        releaseIfHeld();
}

void JogButton::finishHold()
{
    held_ = false;
    source_ = HoldSource::Mouse;
    releaseDue_ = false;
    setDown(false);
    emit jogReleased();
}

void JogButton::keyPressEvent(QKeyEvent *event)
{
    // Skip QAbstractButton's handling, which would press the button on space or Enter.
    QWidget::keyPressEvent(event);
}

void JogButton::keyReleaseEvent(QKeyEvent *event)
{
    QWidget::keyReleaseEvent(event);
}

} // namespace kt540
