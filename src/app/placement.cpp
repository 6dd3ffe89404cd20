#include "placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace kt540 {

namespace {

void centreFrame(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize room = area.size() - window->frameGeometry().size();
    // A top-level window's position is that of its frame.
    window->move(area.topLeft() + QPoint(room.width() / 2, room.height() / 2));
}

bool isFramed(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && !handle->frameMargins().isNull();
}

// Places the window once more when the window manager has put its frame around it, which
// moves the window; then it goes. Without a window manager no frame comes and it stays idle.
class PlaceWhenFramed final : public QObject {
public:
    static constexpr char kCentre[] = "centreWhenFramed";
    static constexpr char kKeepOnScreen[] = "keepOnScreenWhenFramed";

    PlaceWhenFramed(QWidget *window, const char *name, void (*place)(QWidget *)) : QObject(window), place_(place)
    {
        setObjectName(QLatin1String(name));
        window->installEventFilter(this);
    }

    // Waits for the frame unless the window is already shown or waiting for this placement.
    static void whenFramed(QWidget *window, const char *name, void (*place)(QWidget *))
    {
        if (!window->isVisible() && !window->findChild<QObject *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            new PlaceWhenFramed(window, name, place);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Move && isFramed(window)) {
            window->removeEventFilter(this);
            deleteLater();
            place_(window);
        }
        return false;
    }

private:
    void (*place_)(QWidget *);
};

QRect availableAreaFor(const QWidget *window)
{
    const QScreen *screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void fitFrame(QWidget *window)
{
    const QRect area = availableAreaFor(window);
    const QRect frame = window->frameGeometry();
    const QRect fitted = frameInside(frame, area);
    if (fitted == frame)
        return;
    window->resize(window->size() - (frame.size() - fitted.size()));
    // A minimum size may have kept it larger than the area: then its top left corner, where the
    // title bar is, stays inside.
    window->move(frameInside(window->frameGeometry(), area).topLeft());
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

void centreOnScreen(QWidget *window)
{
    // A window that was never resized takes its size hint when shown: centre that size.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    centreFrame(window);
    PlaceWhenFramed::whenFramed(window, PlaceWhenFramed::kCentre, centreFrame);
}

void moveFrameTo(QWidget *window, const QPoint &frameTopLeft)
{
    delete window->findChild<QObject *>(QLatin1String(PlaceWhenFramed::kCentre), Qt::FindDirectChildrenOnly);
    window->move(frameTopLeft);
}

QRect frameInside(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame;
    QRect inside(frame.topLeft(), frame.size().boundedTo(area.size()));
    inside.moveLeft(std::clamp(inside.left(), area.left(), area.right() - inside.width() + 1));
    inside.moveTop(std::clamp(inside.top(), area.top(), area.bottom() - inside.height() + 1));
    return inside;
}

void keepOnScreen(QWidget *window)
{
    fitFrame(window);
    PlaceWhenFramed::whenFramed(window, PlaceWhenFramed::kKeepOnScreen, fitFrame);
}

void keepOffTaskBar(QWidget *window)
{
    // On X11 the window manager reads the state a window has when it is mapped; Qt keeps the
    // states it does not set itself.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskBar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skipTaskBar);
    xcb_flush(connection);
}

} // namespace kt540
