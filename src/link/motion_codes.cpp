/*
 * Holds the fixed tables that map the arm's ten jog buttons and the pause to the serial codes they
 * send and replay, and answers lookups on them. Jogging uses the manual table (start code on
 * press, stop code on release), a recorded step is resolved through the playback table, and the
 * stop-all order lists every stop code once. A start code is five characters ending in 'C', and
 * its stop code is the same first four ending in '0'; stopAllPlace relies on that. Each table is a
 * function-local static built on first use and returned by reference, and every lookup is a linear
 * scan of at most eleven rows.
 */
#include "motion_codes.h"

#include "texts.h"

#include <algorithm>

namespace kt540 {

using B = ArmButton;

QString buttonName(ArmButton button)
{
    // Indexed by the enumerator's value, so the names must stay in the enum's order; cmdWait, the
    // eleventh, is index 10.
    static const char *const names[] = {
        "Gripper_close", "Gripper_open", "Elbow_up",      "Elbow_down",  "Base_right", "Base_left",
        "Shoulder_up",   "Shoulder_down", "Wrist_right", "Wrist_left", "cmdWait"};
    return QString::fromLatin1(names[static_cast<int>(button)]);
}

const std::array<ManualMotion, kJogButtonCount> &manualTable()
{
    // The elbow buttons send the RCA codes and the shoulder buttons the RCS codes.
    static const std::array<ManualMotion, kJogButtonCount> table{{
        {B::Gripper_close, QT_TRANSLATE_NOOP("kt540", "指を閉じる"),   "RCFCC", "RCFC0"},
        {B::Gripper_open,  QT_TRANSLATE_NOOP("kt540", "指を開く"),     "RCFOC", "RCFO0"},
        {B::Elbow_up,      QT_TRANSLATE_NOOP("kt540", "肘を上げる"),   "RCAUC", "RCAU0"},
        {B::Elbow_down,    QT_TRANSLATE_NOOP("kt540", "肘を下げる"),   "RCADC", "RCAD0"},
        {B::Base_right,    QT_TRANSLATE_NOOP("kt540", "土台を右回転"), "RCRRC", "RCRR0"},
        {B::Base_left,     QT_TRANSLATE_NOOP("kt540", "土台を左回転"), "RCRLC", "RCRL0"},
        {B::Shoulder_up,   QT_TRANSLATE_NOOP("kt540", "肩を上げる"),   "RCSUC", "RCSU0"},
        {B::Shoulder_down, QT_TRANSLATE_NOOP("kt540", "肩を下げる"),   "RCSDC", "RCSD0"},
        {B::Wrist_right,   QT_TRANSLATE_NOOP("kt540", "手首を右回転"), "RCNRC", "RCNR0"},
        {B::Wrist_left,    QT_TRANSLATE_NOOP("kt540", "手首を左回転"), "RCNLC", "RCNL0"},
    }};
    return table;
}

std::optional<ManualMotion> manualMotion(ArmButton button)
{
    for (const ManualMotion &motion : manualTable()) {
        if (motion.button == button)
            return motion;
    }
    return std::nullopt;
}

const std::array<PlaybackEntry, kJogButtonCount + 1> &playbackTable()
{
    // Crossed over against the manual table on the elbow and shoulder rows: a step taught with
    // Elbow_up ("RCAUC") is listed as a shoulder motion and lights Shoulder_up.
    static const std::array<PlaybackEntry, kJogButtonCount + 1> table{{
        {"RCFCC", QT_TRANSLATE_NOOP("kt540", "指を閉じる"),   B::Gripper_close, StepKind::Motion},
        {"RCFOC", QT_TRANSLATE_NOOP("kt540", "指を開く"),     B::Gripper_open,  StepKind::Motion},
        {"RCSUC", QT_TRANSLATE_NOOP("kt540", "肘を上げる"),   B::Elbow_up,      StepKind::Motion},
        {"RCSDC", QT_TRANSLATE_NOOP("kt540", "肘を下げる"),   B::Elbow_down,    StepKind::Motion},
        {"RCRRC", QT_TRANSLATE_NOOP("kt540", "土台を右回転"), B::Base_right,    StepKind::Motion},
        {"RCRLC", QT_TRANSLATE_NOOP("kt540", "土台を左回転"), B::Base_left,     StepKind::Motion},
        {"RCAUC", QT_TRANSLATE_NOOP("kt540", "肩を上げる"),   B::Shoulder_up,   StepKind::Motion},
        {"RCADC", QT_TRANSLATE_NOOP("kt540", "肩を下げる"),   B::Shoulder_down, StepKind::Motion},
        {"RCNRC", QT_TRANSLATE_NOOP("kt540", "手首を右回転"), B::Wrist_right,   StepKind::Motion},
        {"RCNLC", QT_TRANSLATE_NOOP("kt540", "手首を左回転"), B::Wrist_left,    StepKind::Motion},
        {kWaitMarker, QT_TRANSLATE_NOOP("kt540", "一時停止"), B::cmdWait,       StepKind::Wait},
    }};
    return table;
}

std::optional<PlaybackEntry> playbackLookup(const QString &code)
{
    for (const PlaybackEntry &entry : playbackTable()) {
        if (code == QLatin1String(entry.code))
            return entry;
    }
    return std::nullopt;
}

std::optional<ArmButton> jogButtonOf(const QString &code)
{
    const std::optional<PlaybackEntry> entry = playbackLookup(code);
    if (!entry)
        return std::nullopt;
    // A pause has no manual row, so it is answered here, before the search.
    if (entry->kind == StepKind::Wait)
        return ArmButton::cmdWait;
    // The button comes from the manual table's start codes, not from the playback row's highlight,
    // so "RCAUC" yields Elbow_up even though its playback row lights Shoulder_up.
    for (const ManualMotion &motion : manualTable()) {
        if (code == QLatin1String(motion.startCode))
            return motion.button;
    }
    return std::nullopt;
}

std::optional<QString> movingJointLabel(const QString &code)
{
    const std::optional<ArmButton> button = jogButtonOf(code);
    if (!button)
        return std::nullopt;
    if (const std::optional<ManualMotion> motion = manualMotion(*button))
        return text::t(motion->label);
    // jogButtonOf returns a button only after playbackLookup found the code, so this lookup cannot
    // come back empty; only the waitT row gets here.
    return text::t(playbackLookup(code)->label); // the pause, which no jog sends
}

const std::array<StopEntry, kJogButtonCount> &stopAllSequence()
{
    // Each stop code is paired with the button the playback table lights for its start code, so
    // "RCSU0" resets Elbow_up.
    static const std::array<StopEntry, kJogButtonCount> table{{
        {"RCFC0", B::Gripper_close},
        {"RCFO0", B::Gripper_open},
        {"RCSU0", B::Elbow_up},
        {"RCSD0", B::Elbow_down},
        {"RCRR0", B::Base_right},
        {"RCRL0", B::Base_left},
        {"RCAU0", B::Shoulder_up},
        {"RCAD0", B::Shoulder_down},
        {"RCNR0", B::Wrist_right},
        {"RCNL0", B::Wrist_left},
    }};
    return table;
}

std::optional<int> stopAllPlace(const QString &startCode)
{
    // Texts that are not five characters ending in 'C' are turned away before the lookup; "RCAUC"
    // becomes "RCAU0", the seventh row, so the result is 7.
    if (startCode.size() != 5 || !startCode.endsWith(QLatin1Char('C')))
        return std::nullopt;
    return stopCodePlace(startCode.left(4) + QLatin1Char('0'));
}

std::optional<int> stopCodePlace(const QString &stopCode)
{
    const auto &order = stopAllSequence();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (stopCode == QLatin1String(order[i].stopCode))
            return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

std::array<StopEntry, kJogButtonCount> stopAllSequenceFirst(const QString &startCode)
{
    // A well-formed start code whose stop code is not in the table also gets the plain order.
    if (!stopAllPlace(startCode))
        return stopAllSequence();
    return stopAllSequenceLeading(QStringList{startCode.left(4) + QLatin1Char('0')});
}

std::array<StopEntry, kJogButtonCount> stopAllSequenceLeading(const QStringList &stopCodesFirst)
{
    std::array<StopEntry, kJogButtonCount> order = stopAllSequence();
    // A given code ranks by its first position in the list, and every other stop code ranks at the
    // list's size, so the others tie behind the given ones and stable_sort keeps their table
    // order. Given {"RCNL0", "RCFC0"}, the order starts RCNL0, RCFC0, then RCFO0, RCSU0 and the
    // rest; given codes that are not in the table change nothing.
    const auto rank = [&stopCodesFirst](const StopEntry &entry) {
        const qsizetype given = stopCodesFirst.indexOf(QLatin1String(entry.stopCode));
        return given < 0 ? stopCodesFirst.size() : given;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&rank](const StopEntry &a, const StopEntry &b) { return rank(a) < rank(b); });
    return order;
}

} // namespace kt540
