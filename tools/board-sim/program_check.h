#pragma once

// What a step program does to the arm when it is replayed, worked out without the arm: the time
// each joint is driven each way in one pass, and whether repeating the program brings it home.
// A motion row runs its joint from its start code until the joint's own stop code comes up in
// the stop-all after it: the program's wait (whole 50 ms polls until the duration is exceeded)
// plus, on a line with a rate, one stop code and its answer for every stop code sent before it.

#include "arm_model.h"
#include "step_program.h"

#include <optional>
#include <string>
#include <vector>

namespace kt540::boardsim {

// One joint over one pass, on one kind of line; milliseconds and degrees.
struct JointPass {
    double positiveMs = 0; // opening, up, right
    double negativeMs = 0; // closing, down, left
    double highest = 0;    // furthest the joint gets from where the pass began, each way,
    double lowest = 0;     // with the end stops left out
    double netMs() const { return positiveMs - negativeMs; }
};

struct LinePass {
    int baud = 0; // 0: an ideal line, on which bytes take no time
    std::array<JointPass, 5> joints;
};

struct ProgramCheck {
    int motionRows = 0;
    int pauseRows = 0;
    std::vector<int> skippedRows; // row numbers from 1 of codes outside the playback table
    std::vector<int> setAsideRows; // the same for times a replay could never wait out
    LinePass ideal;
    LinePass paced;
};

// How long the replay's wait for a duration text lasts on an exact clock, in ms.
double replayWaitMs(const QString &durationText);

ProgramCheck checkProgram(const StepProgram &program, const ArmSettings &settings, int baud);

// In which pass, counted from 1, a repeated program first drives the joint to an end stop from
// its start angle, and to which; nothing when it never does.
struct EndStopReached {
    long long pass;
    bool upper;
};
std::optional<EndStopReached> passReachingEndStop(const JointPass &pass, const JointSettings &joint);

// The report --check prints; `drifts` tells whether any joint does not come home.
std::string checkReport(const std::string &fileName, const ProgramCheck &check,
                        const ArmSettings &settings, bool &drifts);

} // namespace kt540::boardsim
