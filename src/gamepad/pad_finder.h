#pragma once

#include "pad_reader.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <map>
#include <optional>
#include <vector>

class QFileSystemWatcher;
class QTimer;

namespace kt540 {

// Whether an open input device is a game controller (it has the kernel's gamepad or joystick
// buttons), and what it is: its name, its key, its axes' ranges. None for any other device.
std::optional<PadInfo> describeGamepad(int fd);
// The same from the kernel's list of a device's buttons, as sysfs shows it to every user (hex
// words, the highest first): for a device this user may not open.
bool keyBitsShowGamepad(const QByteArray &sysfsKeyBits);

// Finds the controllers in the input device folder and opens each for a GamepadReader, now and
// whenever the folder changes (a controller plugged in), while it watches. Off, it closes the
// ones it opened. A controller this user may not read is told once (accessRefused).
class GamepadFinder : public QObject {
    Q_OBJECT
public:
    // folder empty: none is watched, controllers come only through adopt().
    explicit GamepadFinder(QString folder = QStringLiteral("/dev/input"),
                           QString sysfsFolder = QStringLiteral("/sys/class/input"), QObject *parent = nullptr);
    ~GamepadFinder() override;

    bool watching() const { return watching_; }
    void setWatching(bool on);
    // A controller opened elsewhere (a test's recorded events): read as a found one is.
    GamepadReader *adopt(int fd, PadInfo info);
    std::vector<GamepadReader *> readers() const;

signals:
    void readerAdded(kt540::GamepadReader *reader);
    // device: the first controller found that this user may not read.
    void accessRefused(const QString &device);

private:
    void scan();
    void add(GamepadReader *reader, const QString &device);

    QString folder_;
    QString sysfsFolder_;
    bool watching_ = false;
    bool refusalTold_ = false;
    QFileSystemWatcher *watcher_ = nullptr;
    QTimer *settle_ = nullptr;
    std::map<QString, QPointer<GamepadReader>> found_; // by device node
    std::vector<QPointer<GamepadReader>> adopted_;
};

} // namespace kt540
