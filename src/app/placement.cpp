#include "placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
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

// Centres the window once more when the window manager has put its frame around it, which
// moves the window; then it goes. Without a window manager no frame comes and it stays idle.
class CentreWhenFramed final : public QObject {
public:
    static constexpr char kName[] = "centreWhenFramed";

    explicit CentreWhenFramed(QWidget *window) : QObject(window)
    {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Move && isFramed(window)) {
            window->removeEventFilter(this);
            deleteLater();
            centreFrame(window);
        }
        return false;
    }
};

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
    const QString once = QLatin1String(CentreWhenFramed::kName);
    if (!window->isVisible() && !window->findChild<QObject *>(once, Qt::FindDirectChildrenOnly))
        new CentreWhenFramed(window);
}

void moveFrameTo(QWidget *window, const QPoint &frameTopLeft)
{
    delete window->findChild<QObject *>(QLatin1String(CentreWhenFramed::kName), Qt::FindDirectChildrenOnly);
    window->move(frameTopLeft);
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
