#include "serial_line.h"

#include "port_open_failure.h"
#include "port_traps.h"
#include "texts.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <utility>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace kt540 {

namespace {

OpenFailure classify(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return OpenFailure::NotFound;
    case QSerialPort::PermissionError:
        return OpenFailure::Permission;
    case QSerialPort::OpenError:
        return OpenFailure::Busy;
    default:
        return OpenFailure::Other;
    }
}

// A device that vanished shows as a resource error on some drivers and as a failed read or
// write on others (a pseudo-terminal whose other end closed reports a read error). Qt also
// reports a read error for a read that merely found nothing; hungUp() tells the two apart.
bool isLoss(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        return true;
    default:
        return false;
    }
}

// How long a write may take to leave the program: a frame is six bytes, a few ms at 9600 baud.
constexpr int kWriteTimeoutMs = 1000;

// The receive queue has a fixed size, as the board's port has: a board that babbles while
// nobody reads fills it, and then waits (or, on a real line, loses bytes), instead of the
// program's memory growing without end.
constexpr qint64 kReceiveQueueBytes = 4096;

// Opens a port at 9600 8N1 with RTS and DTR asserted, or says why it could not.
OpenResult openPort(QSerialPort &port, const QString &device, const std::optional<SystemReport> &report)
{
    if (const QString refused = refusedAsPort(device); !refused.isEmpty())
        return {OpenFailure::Other, refused};
    port.setPortName(device);
    port.setBaudRate(kBoardBaudRate);
    port.setParity(QSerialPort::NoParity);
    port.setDataBits(QSerialPort::Data8);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite)) {
        OpenResult result = explainedOpenFailure(device, {classify(port.error()), port.errorString()});
        if (report)
            result = withTrapAdvice(device, result, *report);
        port.clearError();
        return result;
    }
    // A pseudo-terminal (and some adapters) has no modem lines, so a refused RTS or DTR is not an error.
    port.setRequestToSend(true);
    port.setDataTerminalReady(true);
    port.clearError();
    port.clear(QSerialPort::AllDirections);
    port.readAll();
    return {};
}

} // namespace

QtSerialLine::QtSerialLine() : port_(makePort()) {}

QtSerialLine::~QtSerialLine() = default;

std::unique_ptr<QSerialPort> QtSerialLine::makePort()
{
    auto port = std::make_unique<QSerialPort>();
    port->setReadBufferSize(kReceiveQueueBytes);
    QObject::connect(port.get(), &QSerialPort::errorOccurred, port.get(),
                     [this](QSerialPort::SerialPortError error) {
                         if (isLoss(error) && hungUp())
                             noticeLoss();
                     });
    return port;
}

void QtSerialLine::startSession()
{
    ++session_;
    held_.clear();
    lost_ = false;
}

OpenResult QtSerialLine::open(const QString &device)
{
    ++session_;
    const OpenResult result = openPort(*port_, device, report_);
    if (result.ok())
        startSession();
    return result;
}

OpenResult QtSerialLine::openInstead(const QString &device)
{
    auto candidate = makePort();
    const OpenResult result = openPort(*candidate, device, report_);
    if (!result.ok())
        return result;
    close();
    port_ = std::move(candidate);
    startSession();
    return result;
}

void QtSerialLine::close()
{
    ++session_;
    if (port_->isOpen())
        port_->close();
    port_->clearError();
    held_.clear();
    lost_ = false; // after the close, which may itself fail on a vanished device
}

bool QtSerialLine::isOpen() const
{
    return port_->isOpen();
}

bool QtSerialLine::write(const QByteArray &frame)
{
    if (!port_->isOpen() || port_->write(frame) != frame.size())
        return false;
    // The frame must reach the board whole: push it out rather than discarding the transmit queue.
    const QDeadlineTimer deadline(kWriteTimeoutMs);
    while (port_->bytesToWrite() > 0) {
        // The port reads while it writes; a full receive queue would stop it before the write.
        holdInput();
        if (!port_->waitForBytesWritten(static_cast<int>(deadline.remainingTime()))
            && (lost_ || !port_->isOpen() || deadline.hasExpired()))
            return false;
    }
    return true;
}

QByteArray QtSerialLine::readAvailable()
{
    QByteArray read = std::exchange(held_, QByteArray());
    if (port_->isOpen())
        read += port_->readAll();
    return read;
}

void QtSerialLine::waitForInput(int ms)
{
    if (port_->isOpen())
        port_->waitForReadyRead(ms);
}

bool QtSerialLine::lost() const
{
    return lost_;
}

bool QtSerialLine::hungUp() const
{
#ifdef Q_OS_UNIX
    // A read that found nothing (the event loop saw input that a blocking wait had taken
    // meanwhile) fails like a hang-up; only a hung-up descriptor says the device is gone.
    pollfd line{static_cast<int>(port_->handle()), POLLIN, 0};
    return ::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    return true;
#endif
}

void QtSerialLine::noticeLoss()
{
    if (lost_ || !port_->isOpen())
        return;
    lost_ = true;
    // A hung-up device stays readable for ever: left open, it would wake the event loop without
    // end, and a USB adapter plugged in again would get a new name. Closed once control is back
    // in the event loop, not inside the port's own notification; an open or close made by then
    // makes this one moot.
    const int session = session_;
    QMetaObject::invokeMethod(
        port_.get(),
        [this, session] {
            if (session == session_ && port_->isOpen())
                port_->close();
        },
        Qt::QueuedConnection);
}

void QtSerialLine::holdInput()
{
    // Oldest first, like the port's own queue; what does not fit is dropped, as on a full line.
    const QByteArray arrived = port_->readAll();
    held_ += arrived.left(qMax<qint64>(0, kReceiveQueueBytes - held_.size()));
}

QString defaultBoardDevice()
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM1");
#else
    return QStringLiteral("/dev/ttyS0");
#endif
}

QString QtSerialLine::adviceForFirstError() const
{
    return report_ ? kt540::adviceForFirstError(*report_) : QString();
}

} // namespace kt540
