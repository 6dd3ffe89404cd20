#pragma once

// The precise replay's promise kept on a machine that wakes late: over the passes, each joint is
// driven each way exactly as long as its rows teach, as measured on the line (from a row's start
// code written to its own stop code written). What a row ran over (a sleep that woke late, a
// slow answer) is taken off the next row that drives the same joint the same way, in this pass
// or a later one; a row too short to take it all waits nothing and passes the rest on. The
// error then stays at what the last row each way ran over, however many passes run; and since
// only the last sleep of such a row's wait can end it late, a system that wakes every sleep late
// by the same time makes both ways run over alike, and the joint comes home all the same.

#include "replay_balance.h"

#include <QString>

#include <array>

namespace kt540 {

class DriveCorrection {
public:
    // How long the wait of a row driving `code` for `taughtMs` is to last: its taught time less
    // what its joint's way carries, never below 0. A code that drives no joint keeps its time.
    double aimMs(const QString &code, double taughtMs) const;
    // The next sleep of that row's wait, `elapsedMs` into it (0: it is over): a poll at a time, as
    // the precise replay sleeps, but each sleep before the last leaves at least half a poll, so a
    // sleep that wakes late (by less than that) never ends the row; a row's overrun is then its
    // last sleep's lateness, not that or nothing as the sleep before the end lands. A pause
    // sleeps as the precise replay always has.
    int sleepMs(const QString &code, double taughtMs, double elapsedMs) const;
    // A row driving `code`, taught `taughtMs`, ran `measuredMs` on the line.
    void played(const QString &code, double taughtMs, double measuredMs);
    // What one joint's way was driven past its taught times and no row has taken off yet.
    double carriedMs(const QString &code) const;
    // The arm was driven in some other way (a cancel, a plain row, the way back, another board):
    // what was carried no longer says where it stands.
    void startAfresh() { carried_ = {}; }

private:
    // By joint: the positive way, then the negative one.
    std::array<std::array<double, 2>, kJointCount> carried_{};
};

} // namespace kt540
