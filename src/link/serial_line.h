#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSerialPort;

namespace kt540 {

enum class OpenFailure { None, NotFound, Busy, Permission, Other };

struct OpenResult {
    OpenFailure failure = OpenFailure::None;
    QString reason; // the system's own words, for the log and the message box
    bool ok() const { return failure == OpenFailure::None; }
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
};

// The device that stands for the board's port 1 when no --port is given.
QString defaultBoardDevice();

} // namespace kt540
