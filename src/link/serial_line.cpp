#include "serial_line.h"

#include <QSerialPort>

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

// How long a write may take to leave the program: a frame is six bytes, a few ms at 9600 baud.
constexpr int kWriteTimeoutMs = 1000;

} // namespace

QtSerialLine::QtSerialLine() : port_(std::make_unique<QSerialPort>()) {}

QtSerialLine::~QtSerialLine() = default;

OpenResult QtSerialLine::open(const QString &device)
{
    port_->setPortName(device);
    port_->setBaudRate(QSerialPort::Baud9600);
    port_->setParity(QSerialPort::NoParity);
    port_->setDataBits(QSerialPort::Data8);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        OpenResult result{classify(port_->error()), port_->errorString()};
        port_->clearError();
        return result;
    }
    // A pseudo-terminal (and some adapters) has no modem lines, so a refused RTS or DTR is not an error.
    port_->setRequestToSend(true);
    port_->setDataTerminalReady(true);
    port_->clearError();
    port_->clear(QSerialPort::AllDirections);
    port_->readAll();
    return {};
}

void QtSerialLine::close()
{
    if (port_->isOpen())
        port_->close();
    port_->clearError();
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
    while (port_->bytesToWrite() > 0) {
        if (!port_->waitForBytesWritten(kWriteTimeoutMs))
            return false;
    }
    return true;
}

QByteArray QtSerialLine::readAvailable()
{
    return port_->isOpen() ? port_->readAll() : QByteArray();
}

void QtSerialLine::waitForInput(int ms)
{
    if (port_->isOpen())
        port_->waitForReadyRead(ms);
}

bool QtSerialLine::lost() const
{
    // A device that vanished shows as a resource error on some drivers and as a failed read or
    // write on others (a pseudo-terminal whose other end closed reports a read error).
    switch (port_->error()) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        return true;
    default:
        return false;
    }
}

QString defaultBoardDevice()
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM1");
#else
    return QStringLiteral("/dev/ttyS0");
#endif
}

} // namespace kt540
