#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace kt540::test {

// A bare pseudo-terminal pair: the program opens the device end through its real serial
// code, the test reads and writes the raw bytes at the other end.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    // A new pair that got the number of `device` (/dev/pts/N), given up after `tries` pairs:
    // the system gives a freed number to the next terminal made, as it would to a shell.
    static std::unique_ptr<PtyPair> takingNumberOf(const QString &device, int tries = 256);

    bool isValid() const { return master_ >= 0; }
    QString device() const { return device_; }
    // Reads what the program wrote, waiting up to timeoutMs for at least `atLeast` bytes.
    QByteArray read(int atLeast, int timeoutMs = 2000);
    void write(const QByteArray &bytes);

private:
    int master_ = -1;
    int keepSlave_ = -1; // held open so the pair does not hang up between clients
    QString device_;
};

} // namespace kt540::test
