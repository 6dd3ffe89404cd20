#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QSerialPort;

namespace kt540 {

enum class OpenFailure { None, NotFound, Busy, Permission, Other };

struct OpenResult {
    OpenFailure failure = OpenFailure::None;
    QString reason; // the system's own words, for the log and the message box
    QString advice; // what to do, for the message box only (starts with a line end); may be empty
    OpenResult() = default;
    OpenResult(OpenFailure failure_, QString reason_, QString advice_ = {})
        : failure(failure_), reason(std::move(reason_)), advice(std::move(advice_))
    {
    }
    bool ok() const { return failure == OpenFailure::None; }
};

// Where the system reports its processes: /proc, or a tree made to look like it (port_traps.h).
struct SystemReport {
    QString procRoot = QStringLiteral("/proc");
};

// The board speaks at this rate only.
inline constexpr int kBoardBaudRate = 9600;

// The serial line to the board, as the link needs it. The real one is QtSerialLine;
// tests put a scripted line here to feed reads one by one.
class SerialLine {
public:
    virtual ~SerialLine() = default;
    // Opens at 9600 baud, no parity, 8 data bits, 1 stop bit, with RTS and DTR asserted,
    // and discards whatever arrived before.
    virtual OpenResult open(const QString &device) = 0;
    // Opens the device while the open one stays open, and moves to it only when it opened; a
    // failure leaves the open one as it was. A line that can hold one device only closes first.
    virtual OpenResult openInstead(const QString &device)
    {
        close();
        return open(device);
    }
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Hands every byte of the frame to the line before returning; false when the line failed.
    virtual bool write(const QByteArray &frame) = 0;
    // All bytes received and not yet read, possibly none; never blocks.
    virtual QByteArray readAvailable() = 0;
    // Blocks until input may be waiting or ms have passed; processes no window events.
    virtual void waitForInput(int ms) = 0;
    // The device went away under the open port (an adapter pulled out, a simulator ended).
    // The real line then closes itself once the event loop runs, so a dead device is let go
    // even while nothing reads it; lost() stays true until the line is opened or closed again.
    virtual bool lost() const = 0;
    // What the system around the line may have done when the board's first answer is ERROR
    // (a modem prober's commands, say), for the box; empty when nothing is known.
    virtual QString adviceForFirstError() const { return {}; }
};

class QtSerialLine final : public SerialLine {
public:
    QtSerialLine();
    ~QtSerialLine() override;
    OpenResult open(const QString &device) override;
    OpenResult openInstead(const QString &device) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray &frame) override;
    QByteArray readAvailable() override;
    void waitForInput(int ms) override;
    bool lost() const override;
    QString adviceForFirstError() const override;
    // Tells a failed open and a first ERROR with what this report says (the busy port's process,
    // brltty, ModemManager); without it the line tells only what the serial port says.
    void consultSystem(const SystemReport &report) { report_ = report; }

private:
    std::unique_ptr<QSerialPort> makePort();
    void startSession();
    bool hungUp() const;
    void noticeLoss();
    void holdInput();

    std::unique_ptr<QSerialPort> port_;
    QByteArray held_;    // input taken out of the port during a write, oldest first
    bool lost_ = false;  // the device went away since the line was last opened or closed
    int session_ = 0;    // counts opens and closes, so a late close cannot hit a newer session
    std::optional<SystemReport> report_;
};

// The device that stands for the board's port 1 when no --port is given.
QString defaultBoardDevice();

} // namespace kt540
