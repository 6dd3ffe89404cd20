#include "app_shell.h"

#include "placement.h"

#include <QApplication>
#include <QEvent>

namespace kt540 {

namespace {

bool isOpen(const QWidget *window)
{
    // A minimized window is still open; a closed one is hidden.
    return window && window->isVisible();
}

// The about box has no task-bar button: minimized, it cannot be reached but from the main window.
bool isReachable(const QWidget *aboutBox)
{
    return isOpen(aboutBox) && !aboutBox->isMinimized();
}

} // namespace

AppShell::AppShell(Form1Services services, int splashMs)
    : services_(std::move(services)),
      splashMs_(splashMs),
      quitOnLastWindowClosedBefore_(QGuiApplication::quitOnLastWindowClosed())
{
    services_.showAboutBox = [this] { showAboutBox(); };
    // Qt's own rule would not do here: it must not end the program while the splash has gone
    // and the main window is not yet shown, nor when a message box of the load sequence
    // closes. The shell decides instead.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

AppShell::~AppShell()
{
    delete about_;
    delete splash_;
    form1_.reset();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosedBefore_);
}

void AppShell::start()
{
    if (splash_ || form1_)
        return;
    splash_ = new Form2(splashMs_);
    // Queued: the handler destroys the splash window and its timer, which must not happen
    // while the timer is still emitting its tick.
    connect(splash_, &Form2::timer1Ticked, this, &AppShell::splashTicked, Qt::QueuedConnection);
    splash_->show();
}

void AppShell::splashTicked()
{
    if (!splash_)
        return;
    splash_->close();
    delete splash_;
    showMainWindow();
}

void AppShell::showMainWindow()
{
    if (!form1_) {
        form1_ = std::make_unique<Form1>(services_);
        form1_->installEventFilter(this);
        // Centred first: the simulated board, opened as the port, takes its place beside it.
        centreOnScreen(form1_.get());
        // No window of the program is visible while the port opens and the auto-run file is read.
        form1_->Load();
    }
    form1_->show();
    form1_->raise();
    form1_->activateWindow();
    emit mainWindowShown();
}

void AppShell::showAboutBox()
{
    // A box that was closed is on its way out: a new one opens, centred again.
    if (!isOpen(about_)) {
        about_ = new frmAbout;
        about_->installEventFilter(this);
    }
    // Some window managers offer minimizing whatever the box asks for: bring a minimized one back.
    about_->showNormal();
    about_->raise();
    about_->activateWindow();
}

bool AppShell::eventFilter(QObject *watched, QEvent *event)
{
    // Checked once the close has finished, so a window hidden only for a moment, or a
    // minimized main window, does not end the program.
    if (event->type() == QEvent::Hide || event->type() == QEvent::WindowStateChange)
        QMetaObject::invokeMethod(this, &AppShell::quitWhenNoWindowOpen, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void AppShell::quitWhenNoWindowOpen()
{
    if (form1_ && !isOpen(form1_.get()) && !isReachable(about_))
        QCoreApplication::quit();
}

} // namespace kt540
