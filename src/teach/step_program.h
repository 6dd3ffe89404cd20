#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace kt540 {

// How a row stood in the file it was read from, so that a save can give the operator's file
// back byte for byte whatever its encoding and line ends.
struct StepSource {
    QByteArray field;  // the bytes of the field, code and duration together
    QByteArray ending; // the comma or line end that closed it; empty at the end of the file
};

struct Step {
    Step() = default;
    Step(QString code, QString duration, std::optional<StepSource> source = std::nullopt)
        : code(std::move(code)), duration(std::move(duration)), source(std::move(source))
    {
    }

    QString code;     // a start code, the wait marker "waitT", or whatever a file held
    QString duration; // milliseconds as decimal text
    std::optional<StepSource> source; // set for a row read from a file, empty for a recorded one
    // The same step for the operator and the board; where it was read from does not count.
    bool operator==(const Step &other) const { return code == other.code && duration == other.duration; }
};

// The taught program: a fixed table of 101 rows of which the first StepCount are in use.
struct StepProgram {
    static constexpr int kCapacity = 101;

    std::array<Step, kCapacity> Steps;
    qint16 StepCount = 0;
    // The file it was read from began with a UTF-8 byte-order mark, which a save writes back.
    bool byteOrderMark = false;

    bool isFull() const { return StepCount >= kCapacity; }
    // Appends at row StepCount; refuses, leaving everything as it was, when all rows are in use.
    bool append(Step step)
    {
        if (isFull())
            return false;
        Steps[StepCount] = std::move(step);
        ++StepCount;
        return true;
    }
    bool append(const QString &code, const QString &duration) { return append(Step{code, duration}); }
    // Every cell to the empty text and the count to 0; nothing of a read file is left.
    void clear()
    {
        Steps.fill(Step{});
        StepCount = 0;
        byteOrderMark = false;
    }
    // Equal steps in use; the bytes they were read from are not compared.
    bool operator==(const StepProgram &other) const
    {
        return StepCount == other.StepCount && Steps == other.Steps;
    }
};

} // namespace kt540
