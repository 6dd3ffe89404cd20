#include "side_by_side.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace kt540 {

namespace {

// A little space between the two frames, so that the edges of both stay visible.
constexpr int kGap = 8;

// A start that keeps `length` inside [first, first + room); the first edge wins when it cannot.
int keepInside(int wanted, int length, int first, int room)
{
    return std::max(first, std::min(wanted, first + room - length));
}

} // namespace

SideBySide placeBeside(const QRect &mainFrame, const QSize &secondFrame, const QRect &area)
{
    const int needed = secondFrame.width() + kGap;
    const int areaEnd = area.x() + area.width();
    QRect main = mainFrame;
    const auto roomRight = [&] { return areaEnd - (main.x() + main.width()); };
    const auto roomLeft = [&] { return main.x() - area.x(); };
    const bool rightIsWider = roomRight() >= roomLeft();
    if (roomRight() < needed && roomLeft() < needed && main.width() + needed <= area.width())
        main.moveLeft(rightIsWider ? areaEnd - needed - main.width() : area.x() + needed);

    int x = 0;
    if (roomRight() >= needed)
        x = main.x() + main.width() + kGap;
    else if (roomLeft() >= needed)
        x = main.x() - needed;
    else
        x = rightIsWider ? areaEnd - secondFrame.width() : area.x();
    x = keepInside(x, secondFrame.width(), area.x(), area.width());
    const int y = keepInside(main.y(), secondFrame.height(), area.y(), area.height());
    return {QPoint(x, y), main.topLeft()};
}

SideBySide placeBesideWindow(const QWidget *main, const QSize &secondSize)
{
    const QScreen *screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {main->pos(), main->pos()};
    // Before the window manager framed the main window its frame is not known yet: a title bar
    // and thin borders are assumed, for both windows alike.
    const QWindow *handle = main->windowHandle();
    const bool framed = handle && !handle->frameMargins().isNull();
    const QMargins decoration = framed ? handle->frameMargins() : QMargins(1, 24, 1, 1);
    const QRect frame(main->pos(), main->size().grownBy(decoration));
    return placeBeside(frame, secondSize.grownBy(decoration), screen->availableGeometry());
}

} // namespace kt540
