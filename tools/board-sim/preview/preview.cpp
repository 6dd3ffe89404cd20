#include "preview.h"

#include "preview_window.h"
#include "translation.h"

#include <QApplication>
#include <QPointer>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace kt540::boardsim {

namespace {

// The latest view of the board, handed from the loop's thread to the window's. Views that
// come faster than the window takes them replace each other: only the newest counts.
class ViewMailbox {
public:
    explicit ViewMailbox(PreviewWindow *window) : window_(window) {}

    void post(const BoardView &view)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            latest_ = view;
        }
        if (!waiting_.exchange(true))
            QMetaObject::invokeMethod(window_, [this] { deliver(); }, Qt::QueuedConnection);
    }

private:
    void deliver()
    {
        waiting_ = false;
        BoardView view;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            view = latest_;
        }
        window_->showView(view);
    }

    PreviewWindow *window_;
    std::mutex mutex_;
    BoardView latest_;
    std::atomic<bool> waiting_{false};
};

} // namespace

bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

LoopEnd runWithPreview(int &argc, char **argv, BoardLoop &loop, int signalFd, const ArmSettings &settings,
                       Clock clock, std::optional<WindowPosition> windowAt)
{
    QApplication application(argc, argv);
    installTranslation(application);
    int control[2];
    if (pipe2(control, O_CLOEXEC) != 0)
        return LoopEnd::LineFailed;
    const int controlWrite = control[1];
    const auto sendControl = [controlWrite](char byte) {
        [[maybe_unused]] const ssize_t ignored = write(controlWrite, &byte, 1);
    };

    PreviewWindow window(settings, clock, sendControl);
    ViewMailbox mailbox(&window);
    loop.onChange([&mailbox](const BoardView &view) { mailbox.post(view); });

    LoopEnd end = LoopEnd::Signal;
    std::thread board([&] {
        end = loop.run(signalFd, control[0]);
        QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    // A top-level window's position is that of its frame. Sized first: the size a never resized
    // window takes when shown would reach the window manager as the place of its inside.
    if (windowAt) {
        window.adjustSize();
        window.move(windowAt->x, windowAt->y);
    }
    window.show();
    QApplication::exec();
    // The window was closed while the board still runs: the board ends with it.
    sendControl(kControlQuit);
    board.join();
    loop.onChange({});
    close(control[0]);
    close(controlWrite);
    return end;
}

} // namespace kt540::boardsim
