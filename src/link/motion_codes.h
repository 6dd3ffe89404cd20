#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kt540 {

// The eleven buttons of the arm panel; their object names are these enumerators' names.
enum class ArmButton {
    Gripper_close,
    Gripper_open,
    Elbow_up,
    Elbow_down,
    Base_right,
    Base_left,
    Shoulder_up,
    Shoulder_down,
    Wrist_right,
    Wrist_left,
    cmdWait
};

inline constexpr int kJogButtonCount = 10;
inline constexpr char kWaitMarker[] = "waitT";

QString buttonName(ArmButton button);

// Used when a jog button is pressed and released.
struct ManualMotion {
    ArmButton button;
    const char *label;     // UTF-8, logged on press
    const char *startCode;
    const char *stopCode;
};

const std::array<ManualMotion, kJogButtonCount> &manualTable();
// Nothing for cmdWait, which has no codes.
std::optional<ManualMotion> manualMotion(ArmButton button);

// Used to list and replay a step.
enum class StepKind { Motion, Wait };
struct PlaybackEntry {
    const char *code;
    const char *label;     // UTF-8, listed before a run
    ArmButton highlight;
    StepKind kind;
};

const std::array<PlaybackEntry, kJogButtonCount + 1> &playbackTable();
// Whole text, case-sensitive; nothing for any text not in the table, stop codes included.
std::optional<PlaybackEntry> playbackLookup(const QString &code);

// What a row does, named by the joint that moves when it plays: the label of the jog button whose
// start code it is (a pause's for a pause). The replay's own listing keeps the playback table's
// label, which names the elbow and the shoulder the other way round. Nothing for any text outside
// the playback table.
std::optional<QString> movingJointLabel(const QString &code);
// The jog button whose start code it is (cmdWait for a pause); nothing for any other text.
std::optional<ArmButton> jogButtonOf(const QString &code);

// Every joint is stopped in this order; the button is reset once its code was answered.
struct StopEntry {
    const char *stopCode;
    ArmButton button;
};

const std::array<StopEntry, kJogButtonCount> &stopAllSequence();
// Where a start code's own stop code comes in the stop-all order, from 1; nothing for a text
// that is not a start code.
std::optional<int> stopAllPlace(const QString &startCode);
// Where a stop code comes in the stop-all order, from 1; nothing for any other text.
std::optional<int> stopCodePlace(const QString &stopCode);
// The stop-all with the start code's own stop code moved to the front and the other nine in
// their order; the plain order for a text that is not a start code.
std::array<StopEntry, kJogButtonCount> stopAllSequenceFirst(const QString &startCode);
// The stop-all with these stop codes first, in the order given, and the others in their order
// after them: a way out stops the joints that may be moving before the ones that stand.
std::array<StopEntry, kJogButtonCount> stopAllSequenceLeading(const QStringList &stopCodesFirst);

} // namespace kt540
