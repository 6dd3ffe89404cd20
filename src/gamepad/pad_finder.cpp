/*
 * Finds game controllers among the input device nodes and opens each for a GamepadReader.
 * describeGamepad reads an open node's button bits and keeps the node only when one of them lies
 * in the joystick and gamepad range. It then gathers the node's name, ids and axis ranges.
 * keyBitsShowGamepad runs the same test on sysfs's text when the node cannot be opened.
 * GamepadFinder rescans the folder on each change and once more a second later. It keeps one
 * reader per node, plus the adopted ones, and shuts the found readers when watching stops.
 */
#include "pad_finder.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>
#include <cerrno>
#include <climits>
#include <functional>
#include <ctime>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kt540 {

namespace {

// The evdev ioctls fill an array of longs, with bit n in long n / kBitsPerLong. Example with
// 64-bit longs: KEY_MAX + 1 is 768 bits, which take 12 longs.
constexpr int kBitsPerLong = int(sizeof(unsigned long) * CHAR_BIT);
constexpr int longsFor(int bits) { return (bits + kBitsPerLong - 1) / kBitsPerLong; }

bool bitSet(const unsigned long *bits, int bit)
{
    return (bits[bit / kBitsPerLong] >> (bit % kBitsPerLong)) & 1UL;
}

// The joystick and gamepad buttons, BTN_JOYSTICK up to BTN_THUMBR: a controller has some.
bool hasControllerButton(const std::function<bool(int)> &has)
{
    for (int code = BTN_JOYSTICK; code <= BTN_THUMBR; ++code) {
        if (has(code))
            return true;
    }
    return false;
}

// Udev sets a plugged-in controller's permissions a moment after its node appears.
constexpr int kSettleMs = 1000;

} // namespace

std::optional<PadInfo> describeGamepad(int fd)
{
    unsigned long keys[longsFor(KEY_MAX + 1)] = {};
    unsigned long axes[longsFor(ABS_MAX + 1)] = {};
    if (ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0)
        return std::nullopt;
    // Keyboards, mice and other input nodes lack these buttons. They are refused here and the
    // caller closes them.
    if (!hasControllerButton([&keys](int code) { return bitSet(keys, code); }))
        return std::nullopt;
    // If the axis query fails, the bits stay zero and the controller simply lists no axes.
    ioctl(fd, EVIOCGBIT(EV_ABS, sizeof axes), axes);
    PadInfo info;
    char name[256] = {};
    // The request is one byte short of the buffer, so the zeroed last byte always ends the string.
    if (ioctl(fd, EVIOCGNAME(sizeof name - 1), name) >= 0)
        info.name = QString::fromUtf8(name).trimmed();
    input_id id{};
    ioctl(fd, EVIOCGID, &id);
    // The key ties a remembered layout to this model: bus, vendor and product as four hex digits
    // each, then the name, as in "0003:1234:5678 Pad".
    info.key = QStringLiteral("%1:%2:%3 %4")
                   .arg(id.bustype, 4, 16, QLatin1Char('0'))
                   .arg(id.vendor, 4, 16, QLatin1Char('0'))
                   .arg(id.product, 4, 16, QLatin1Char('0'))
                   .arg(info.name);
    for (int code = 0; code <= ABS_MAX; ++code) {
        input_absinfo range{};
        if (bitSet(axes, code) && ioctl(fd, EVIOCGABS(code), &range) >= 0)
            info.axes.push_back({static_cast<quint16>(code), range.minimum, range.maximum});
    }
    // Holds are timed from the events' own times: a clock that no one sets back.
    int clock = CLOCK_MONOTONIC;
    // The result is not checked: a refused clock change still leaves the device counted as a
    // controller.
    ioctl(fd, EVIOCSCLOCKID, &clock);
    return info;
}

bool keyBitsShowGamepad(const QByteArray &sysfsKeyBits)
{
    // The words as the kernel prints them, a long each, the highest bits first.
    const QList<QByteArray> words = sysfsKeyBits.trimmed().split(' ');
    std::vector<unsigned long> bits(words.size());
    for (qsizetype i = 0; i < words.size(); ++i)
        bits[size_t(words.size() - 1 - i)] = words[i].toULong(nullptr, 16);
    return hasControllerButton([&bits](int code) {
        const size_t word = size_t(code / kBitsPerLong);
        // Codes beyond the printed words count as clear; this check also keeps bitSet from reading
        // past the vector.
        return word < bits.size() && bitSet(bits.data(), code);
    });
}

GamepadFinder::GamepadFinder(QString folder, QString sysfsFolder, QObject *parent)
    : QObject(parent), folder_(std::move(folder)), sysfsFolder_(std::move(sysfsFolder))
{
}

GamepadFinder::~GamepadFinder() = default;

void GamepadFinder::setWatching(bool on)
{
    if (watching_ == on)
        return;
    watching_ = on;
    // Without a folder only adopted readers exist, and turning watching off leaves them open.
    if (folder_.isEmpty())
        return;
    if (on) {
        watcher_ = new QFileSystemWatcher(QStringList{folder_}, this);
        settle_ = new QTimer(this);
        settle_->setSingleShot(true);
        settle_->setInterval(kSettleMs);
        connect(settle_, &QTimer::timeout, this, &GamepadFinder::scan);
        // The folder is scanned at once, and again when the timer runs out, for a node whose
        // permissions were not yet set on the first try. Each new change restarts the timer.
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
            scan();
            settle_->start();
        });
        scan();
        return;
    }
    delete watcher_;
    watcher_ = nullptr;
    delete settle_;
    settle_ = nullptr;
    // Closed one by one: each says its holds are lost before it goes.
    for (auto &[device, reader] : std::exchange(found_, {})) {
        if (reader)
            reader->shut();
    }
}

void GamepadFinder::scan()
{
    const QDir folder(folder_);
    for (const QString &entry : folder.entryList({QStringLiteral("event*")}, QDir::System | QDir::Files)) {
        const QString device = folder.filePath(entry);
        const auto it = found_.find(device);
        // A node with a live reader is skipped. A node whose reader is gone or deleted is opened
        // again.
        if (it != found_.end() && it->second && !it->second->isGone())
            continue;
        const int fd = ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // This is told once per finder, and only for a node whose sysfs key bits show a
            // controller, so a denied keyboard or mouse says nothing.
            if ((errno == EACCES || errno == EPERM) && !refusalTold_) {
                QFile keys(sysfsFolder_ + QLatin1Char('/') + entry + QStringLiteral("/device/capabilities/key"));
                if (keys.open(QIODevice::ReadOnly) && keyBitsShowGamepad(keys.readAll())) {
                    refusalTold_ = true;
                    emit accessRefused(device);
                }
            }
            continue;
        }
        std::optional<PadInfo> info = describeGamepad(fd);
        // Not a controller: no reader owns the descriptor, so it is closed here.
        if (!info) {
            ::close(fd);
            continue;
        }
        info->device = device;
        add(new GamepadReader(fd, std::move(*info), this), device);
    }
}

GamepadReader *GamepadFinder::adopt(int fd, PadInfo info)
{
    auto *reader = new GamepadReader(fd, std::move(info), this);
    adopted_.emplace_back(reader);
    // Adopted readers carry no device name and stay out of found_, so scan() never replaces them.
    add(reader, QString());
    return reader;
}

void GamepadFinder::add(GamepadReader *reader, const QString &device)
{
    if (!device.isEmpty()) {
        // A new reader for a node that already has one shuts the old reader first.
        if (const auto it = found_.find(device); it != found_.end() && it->second)
            it->second->shut();
        found_[device] = reader;
    }
    // Gone for good: the reader goes once its signals have been taken.
    connect(reader, &GamepadReader::gone, reader, &QObject::deleteLater);
    emit readerAdded(reader);
}

std::vector<GamepadReader *> GamepadFinder::readers() const
{
    // Readers that are gone, or deleted (null through QPointer), are left out.
    std::vector<GamepadReader *> all;
    for (const auto &[device, reader] : found_) {
        if (reader && !reader->isGone())
            all.push_back(reader);
    }
    for (const QPointer<GamepadReader> &reader : adopted_) {
        if (reader && !reader->isGone())
            all.push_back(reader);
    }
    return all;
}

} // namespace kt540
