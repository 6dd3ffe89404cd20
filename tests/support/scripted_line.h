#pragma once

#include "serial_line.h"

#include <QByteArrayList>
#include <deque>
#include <functional>

namespace kt540::test {

// A serial line whose reads are scripted one by one: each read returns the next chunk, or
// nothing once the script has run out. For reply-matching tables; end-to-end tests use the
// simulated board on a pseudo-terminal instead.
class ScriptedLine final : public SerialLine {
public:
    OpenResult open(const QString &device) override
    {
        openedDevices.append(device);
        open_ = openResult.ok();
        return openResult;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool write(const QByteArray &frame) override
    {
        written.append(frame);
        if (afterWrite)
            afterWrite(frame);
        return open_;
    }
    QByteArray readAvailable() override
    {
        ++reads;
        if (reads_.empty())
            return {};
        QByteArray chunk = reads_.front();
        reads_.pop_front();
        return chunk;
    }
    void waitForInput(int ms) override
    {
        ++waits;
        if (onWait)
            onWait(ms);
    }
    bool lost() const override { return lost_; }

    void feed(const QByteArray &chunk) { reads_.push_back(chunk); }
    void feedAll(const QByteArrayList &chunks)
    {
        for (const QByteArray &c : chunks)
            reads_.push_back(c);
    }
    int pendingReads() const { return static_cast<int>(reads_.size()); }
    void setLost(bool lost) { lost_ = lost; }

    OpenResult openResult;
    QStringList openedDevices;
    QByteArrayList written;
    std::function<void(const QByteArray &)> afterWrite;
    std::function<void(int ms)> onWait; // as if the line had waited ms for input in vain
    int reads = 0;
    int waits = 0;

private:
    std::deque<QByteArray> reads_;
    bool open_ = false;
    bool lost_ = false;
};

} // namespace kt540::test
