#pragma once

#include <QString>
#include <array>

namespace kt540 {

struct Step {
    QString code;     // a start code, the wait marker "waitT", or whatever a file held
    QString duration; // milliseconds as decimal text
    bool operator==(const Step &other) const { return code == other.code && duration == other.duration; }
};

// The taught program: a fixed table of 101 rows of which the first StepCount are in use.
struct StepProgram {
    static constexpr int kCapacity = 101;

    std::array<Step, kCapacity> Steps;
    qint16 StepCount = 0;

    bool isFull() const { return StepCount >= kCapacity; }
    // Appends at row StepCount; refuses, leaving everything as it was, when all rows are in use.
    bool append(const QString &code, const QString &duration)
    {
        if (isFull())
            return false;
        Steps[StepCount] = Step{code, duration};
        ++StepCount;
        return true;
    }
    // Every cell to the empty text and the count to 0.
    void clear()
    {
        Steps.fill(Step{});
        StepCount = 0;
    }
    bool operator==(const StepProgram &other) const
    {
        return StepCount == other.StepCount && Steps == other.Steps;
    }
};

} // namespace kt540
