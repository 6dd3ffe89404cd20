#include "placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kt540 {

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A window that was never resized takes its size hint when shown: centre that size.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QRect area = screen->availableGeometry();
    const QSize room = area.size() - window->size();
    window->move(area.topLeft() + QPoint(room.width() / 2, room.height() / 2));
}

} // namespace kt540
