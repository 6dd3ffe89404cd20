/*
 * Turns a step program into the report that --check prints. checkProgram bundles the replay
 * balance on the given line and in the given mode with a balancing plan. checkReport then writes
 * the row counts, two per-pass tables (taught times, then what the replay adds), and findings
 * grouped as DRIFTS, CHANGE, END STOP, REPEATED and LINE. Milliseconds become degrees through each
 * joint's degreesPerSecond from the simulator's settings. Every text goes through the ProgramCheck
 * translation context, so the words marked in kWays are found through CheckText::tr.
 */
#include "program_check.h"

#include <QCoreApplication>

#include <cmath>

namespace kt540::boardsim {

namespace {

// A hair of tolerance: the byte times are not exact in binary, and a pass that ends right on
// the stop reaches it.
constexpr double kEndStopTolerance = 1e-9;

// The report's texts, translated in one context.
class CheckText {
    // Gives CheckText a static tr in the ProgramCheck context, which matches the context of the
    // QT_TRANSLATE_NOOP marks below.
    Q_DECLARE_TR_FUNCTIONS(ProgramCheck)
};

// Each joint's two ways, positive first, in the order of the board's motors.
const char *const kWays[kJointCount][2] = {
    {QT_TRANSLATE_NOOP("ProgramCheck", "open"), QT_TRANSLATE_NOOP("ProgramCheck", "close")},
    {QT_TRANSLATE_NOOP("ProgramCheck", "up"), QT_TRANSLATE_NOOP("ProgramCheck", "down")},
    {QT_TRANSLATE_NOOP("ProgramCheck", "right"), QT_TRANSLATE_NOOP("ProgramCheck", "left")},
    {QT_TRANSLATE_NOOP("ProgramCheck", "up"), QT_TRANSLATE_NOOP("ProgramCheck", "down")},
    {QT_TRANSLATE_NOOP("ProgramCheck", "right"), QT_TRANSLATE_NOOP("ProgramCheck", "left")}};

QString signedText(double value, int decimals)
{
    const double shown = value + 0.0; // no "-0.0"
    // Only positive values get a plus; QString::number supplies the minus for negative ones.
    return (shown > 0 ? QStringLiteral("+") : QString()) + QString::number(shown, 'f', decimals);
}

double degrees(double ms, const JointSettings &joint)
{
    // For example, 500 ms at 90 degrees per second gives 45 degrees.
    return ms / 1000.0 * joint.degreesPerSecond;
}

QString jointName(std::size_t joint, const ArmSettings &settings)
{
    return QStringLiteral("%1 (%2)").arg(QCoreApplication::translate("ArmJoints", settings[joint].name)).arg(QLatin1Char(kMotorNames[joint]));
}

QString lineName(int baud)
{
    // A baud of 0 stands for the ideal line, on which bytes take no time.
    return baud > 0 ? CheckText::tr("at %1 baud").arg(baud) : CheckText::tr("on an ideal line");
}

QString rowNumbers(const std::vector<int> &rows)
{
    QStringList numbers;
    // Rows are stored from 0 and printed from 1, so {0, 4} gives "1 5".
    for (const int row : rows)
        numbers.append(QString::number(row + 1));
    return numbers.join(QLatin1Char(' '));
}

QString wayRow(const QString &name, std::size_t joint, double positiveMs, double negativeMs)
{
    // Negative field widths left-align the name and the way words, and positive ones right-align
    // the numbers, so the rows line up. Positive 1200 and negative 1000 give a net of "+200.0".
    return QStringLiteral("  %1  %2 %3 ms  %4 %5 ms  %6 %7 ms\n")
        .arg(name, -13)
        .arg(CheckText::tr(kWays[joint][0]), -5)
        .arg(QString::number(positiveMs, 'f', 1), 9)
        .arg(CheckText::tr(kWays[joint][1]), -5)
        .arg(QString::number(negativeMs, 'f', 1), 9)
        .arg(CheckText::tr("net"))
        .arg(signedText(positiveMs - negativeMs, 1), 9);
}

QString endStopName(const EndStopReached &reached, const JointSettings &joint)
{
    // Reports the angle of the stop that was reached, from the joint's settings, with one decimal.
    return (reached.upper ? CheckText::tr("upper end stop (%1 deg)") : CheckText::tr("lower end stop (%1 deg)"))
        .arg(QString::number(reached.upper ? joint.maximum : joint.minimum, 'f', 1));
}

QString replayName(const ProgramCheck &check)
{
    // Only the plain replay names the line, since only its added time is given per baud.
    return check.mode == ReplayMode::Precise ? CheckText::tr("in the precise replay")
                                             : CheckText::tr("in the plain replay %1").arg(lineName(check.baud));
}

// A joint that does not come back each pass, and what removes its drift.
QString driftText(const JointDrift &drift, const QString &name, const ProgramCheck &check, const StepProgram &program,
                  const JointSettings &settings)
{
    // drift.joint is a Joint value; the cast turns it into an index for kWays and the settings.
    const auto joint = static_cast<std::size_t>(drift.joint);
    QString rows;
    // There are three kinds of row advice: change one row's time; add a row in the shorter way
    // when no rows are listed to lengthen; or lengthen the listed rows together. shorterSign above
    // 0 picks the positive way. When neither change nor refusal is set, rows stays empty.
    if (drift.change)
        rows = CheckText::tr("changing row %1 from %2 to %3 ms")
                   .arg(drift.change->row + 1)
                   .arg(program.Steps[static_cast<std::size_t>(drift.change->row)].duration, drift.change->duration);
    else if (drift.refusal && drift.refusal->rowsToLengthen.empty())
        rows = CheckText::tr("adding a row %1 of %2 ms")
                   .arg(CheckText::tr(kWays[joint][drift.refusal->shorterSign > 0 ? 0 : 1]))
                   .arg(QString::number(drift.refusal->lengthenByMs, 'f', 1));
    else if (drift.refusal)
        rows = CheckText::tr("lengthening the rows %1 (%2) by %3 ms together")
                   .arg(CheckText::tr(kWays[joint][drift.refusal->shorterSign > 0 ? 0 : 1]),
                        rowNumbers(drift.refusal->rowsToLengthen), QString::number(drift.refusal->lengthenByMs, 'f', 1));
    QString cure;
    // The cure decides the wording; rows is used only by the cures that change rows.
    switch (drift.cure) {
    case DriftCure::ChangeRows:
        cure = CheckText::tr("%1 removes it").arg(rows);
        break;
    case DriftCure::PreciseReplay:
        cure = CheckText::tr("the precise replay removes it");
        break;
    case DriftCure::ChangeRowsAndPreciseReplay:
        cure = CheckText::tr("%1 and the precise replay remove it").arg(rows);
        break;
    }
    // For example, a netMs of +12.5 prints as "+12.5 ms" next to its degrees at this joint's
    // speed.
    return CheckText::tr("%1 drifts %2 ms (%3 deg) every pass %4; %5")
        .arg(name, signedText(drift.netMs, 1), signedText(degrees(drift.netMs, settings), 2), replayName(check), cure);
}

// What the teacher should change for a joint whose taught times do not balance.
QString taughtAdvice(std::size_t joint, const QString &name, const JointBalance &balance, const StepProgram &program,
                     const BalancingPlan &plan, const JointSettings &settings)
{
    // A positive net means the positive way is driven longer than the negative one.
    const double net = balance.taughtNetMs();
    // Gives the magnitude with way names. A net of +300 ms reads "driven open 300.0 ms ... more
    // than close".
    QString text = CheckText::tr("%1 is driven %2 %3 ms (%4 deg) more than %5 every pass")
                       .arg(name, CheckText::tr(kWays[joint][net > 0 ? 0 : 1]), QString::number(std::abs(net), 'f', 1),
                            QString::number(std::abs(degrees(net, settings)), 'f', 2), CheckText::tr(kWays[joint][net > 0 ? 1 : 0]));
    // Takes the first planned change whose row drives this joint. The dereference of jointDrivenBy
    // requires every planned row's code to drive a joint.
    for (const DurationChange &change : plan.changes) {
        if (jointDrivenBy(program.Steps[static_cast<std::size_t>(change.row)].code)->joint != static_cast<Joint>(joint))
            continue;
        return text + CheckText::tr("; change row %1 from %2 to %3 ms")
                          .arg(change.row + 1)
                          .arg(program.Steps[static_cast<std::size_t>(change.row)].duration, change.duration);
    }
    // With no planned change for this joint, the advice points at the later of its last positive
    // and last negative rows as the row that could not take the difference.
    const int lastRow = std::max(balance.positive.lastRow, balance.negative.lastRow);
    return text + CheckText::tr("; row %1 cannot take the difference (it would go below 0 ms): change the rows %2 by hand")
                      .arg(lastRow + 1)
                      .arg(CheckText::tr(kWays[joint][net > 0 ? 0 : 1]));
}

} // namespace

ProgramCheck checkProgram(const StepProgram &program, int baud, ReplayMode mode)
{
    // LineTiming::atBaud receives the baud as given, 0 included, and the mode decides how the
    // replay is modelled.
    return ProgramCheck{baud, mode, replayBalance(program, LineTiming::atBaud(baud), mode), balancingPlan(program)};
}

JointTolerances comesBackWithinMs(const ArmSettings &settings)
{
    // Copies each joint's speed into the array that the shared kt540 function expects, so the
    // tolerance is worked out per joint.
    JointSpeeds speeds{};
    for (std::size_t i = 0; i < speeds.size(); ++i)
        speeds[i] = settings[i].degreesPerSecond;
    return kt540::comesBackWithinMs(speeds);
}

std::optional<EndStopReached> passReachingEndStop(const JointBalance &pass, const JointSettings &joint)
{
    // The room is measured from the joint's start angle to each of its end stops.
    const double roomUp = joint.maximum - joint.start;
    const double roomDown = joint.start - joint.minimum;
    // These are the furthest points reached within one pass that starts at the start angle; lowest
    // is compared after negation.
    const double highest = degrees(pass.furthestPositiveMs, joint);
    const double lowest = degrees(pass.furthestNegativeMs, joint);
    // A stop reached inside a single pass is reached in pass 1, balanced or not.
    if (highest >= roomUp)
        return EndStopReached{1, true};
    if (-lowest >= roomDown)
        return EndStopReached{1, false};
    // A balanced pass ends where it began, so a stop missed in pass 1 is never reached.
    if (pass.balanced())
        return std::nullopt;
    // Pass n begins (n - 1) nets away from the start and reaches its furthest point within.
    const double net = degrees(pass.netMs(), joint);
    const bool upper = net > 0;
    // What is left after pass 1's furthest point is covered at net degrees per further pass. For
    // example, roomUp 90, highest 30 and net +10 give room 60, ceil(6) = 6, plus 1, so pass 7. The
    // tolerance keeps an exact 6 from becoming 7 through rounding error.
    const double room = upper ? roomUp - highest : roomDown + lowest;
    return EndStopReached{static_cast<long long>(std::ceil(room / std::abs(net) - kEndStopTolerance)) + 1, upper};
}

CheckVerdict checkReport(const QString &fileName, const StepProgram &program, const ProgramCheck &check,
                         const ArmSettings &settings)
{
    const ProgramBalance &replay = check.replay;
    CheckVerdict verdict;
    QString &text = verdict.report;
    // The first line gives the file and its motion and pause row counts.
    text = CheckText::tr("%1: %2 motion rows, %3 pause rows\n").arg(fileName).arg(replay.motionRows).arg(replay.pauseRows);
    if (!replay.skippedRows.empty())
        text += CheckText::tr("Skipped, not in the playback table: row %1\n").arg(rowNumbers(replay.skippedRows));
    if (!replay.setAsideRows.empty())
        text += CheckText::tr("Set aside, time not a number of ms from 0 to 600000: row %1\n").arg(rowNumbers(replay.setAsideRows));

    // The first table shows what the teacher can change; the second shows what the replay adds on
    // top.
    text += QLatin1Char('\n') + CheckText::tr("Taught times each pass (what the teacher can change):") + QLatin1Char('\n');
    for (std::size_t i = 0; i < replay.joints.size(); ++i) {
        const JointBalance &joint = replay.joints[i];
        text += wayRow(jointName(i, settings), i, joint.positive.taughtMs, joint.negative.taughtMs);
    }
    text += QLatin1Char('\n')
            + (check.mode == ReplayMode::Precise
                   ? CheckText::tr("What the precise replay adds each pass (it waits each row's time and stops the row's "
                                   "own joint first):")
                   : CheckText::tr("What the replay adds each pass %1 (the wait ends at a whole 50 ms poll; each stop "
                                   "code sent before the joint's own keeps it running):")
                         .arg(lineName(check.baud)))
            + QLatin1Char('\n');
    for (std::size_t i = 0; i < replay.joints.size(); ++i) {
        const JointBalance &joint = replay.joints[i];
        text += wayRow(jointName(i, settings), i, joint.positive.lineMs, joint.negative.lineMs);
    }

    // Each joint's tolerance is a tenth of a degree converted to milliseconds at its speed.
    const ReplayVerdict comesBack = replayVerdict(program, replay, comesBackWithinMs(settings));
    QStringList drifts, taught, endStops, repeated, line;
    for (const JointDrift &drift : comesBack.drifts) {
        const auto i = static_cast<std::size_t>(drift.joint);
        drifts.append(driftText(drift, jointName(i, settings), check, program, settings[i]));
    }
    for (std::size_t i = 0; i < replay.joints.size(); ++i) {
        const JointBalance &joint = replay.joints[i];
        const QString name = jointName(i, settings);
        // CHANGE advice is given only for taught times that do not balance; drift from the line
        // alone goes under LINE.
        if (!joint.taughtBalanced())
            taught.append(taughtAdvice(i, name, joint, program, check.balancing, settings[i]));
        const std::optional<EndStopReached> reached = passReachingEndStop(joint, settings[i]);
        // Pass 1 is a warning that needs a change; a later pass goes among the REPEATED notes.
        if (reached && reached->pass == 1)
            endStops.append(CheckText::tr("%1 reaches its %2 within the first pass").arg(name, endStopName(*reached, settings[i])));
        else if (reached)
            repeated.append(CheckText::tr("%1 drifts %2 deg every pass; it reaches its %3 in pass %4")
                                .arg(name, signedText(degrees(joint.netMs(), settings[i]), 2),
                                     endStopName(*reached, settings[i]))
                                .arg(reached->pass));
        // Below a tenth of a millisecond the figure would print as 0.0.
        if (std::abs(joint.lineNetMs()) >= 0.05)
            line.append(CheckText::tr("%1: the replay adds %2 ms every pass %3; the precise replay removes it")
                            .arg(name, signedText(joint.lineNetMs(), 1), lineName(check.baud)));
    }

    text += QLatin1Char('\n');
    // Only CHANGE and END STOP findings set needsChange; drifts, repeated end stops and line notes
    // only inform.
    verdict.needsChange = !taught.isEmpty() || !endStops.isEmpty();
    // The all-clear line appears only when every joint comes back and no joint reaches a stop
    // within the first pass.
    if (comesBack.comesBack() && endStops.isEmpty())
        text += CheckText::tr("Repeated %1, the arm comes back to its start pose: every joint within %2 deg a pass.")
                    .arg(replayName(check), QString::number(kComesBackWithinDegrees, 'f', 1))
                + QLatin1Char('\n');
    // Findings print grouped by kind in a fixed order, whatever order the joints produced them in.
    for (const QString &drift : drifts)
        text += CheckText::tr("DRIFTS: %1").arg(drift) + QLatin1Char('\n');
    for (const QString &advice : taught)
        text += CheckText::tr("CHANGE: %1").arg(advice) + QLatin1Char('\n');
    for (const QString &warning : endStops)
        text += CheckText::tr("END STOP: %1").arg(warning) + QLatin1Char('\n');
    for (const QString &warning : repeated)
        text += CheckText::tr("REPEATED: %1").arg(warning) + QLatin1Char('\n');
    for (const QString &note : line)
        text += CheckText::tr("LINE: %1").arg(note) + QLatin1Char('\n');
    text += CheckText::tr("(Settings: start pose, speeds and end stops of the simulator; see --help.)") + QLatin1Char('\n');
    return verdict;
}

} // namespace kt540::boardsim
