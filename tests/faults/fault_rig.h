#pragma once

// What every fault test needs beside the main window: a taught program in the auto-run file,
// short link times, and measures of what the fault cost (time the window was held, memory,
// processor time).

#include "form1_fixture.h"
#include "step_file_bytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <sys/resource.h>

namespace kt540::test {

// Short times keep the suite quick; the rules they drive are the same as with the real ones.
inline constexpr LinkTimings kFaultTimings{400, 50, 50, 500};
// How long the operator looks at the notice before stopping the wait, where a test says so.
inline constexpr int kOperatorStopsWaitingMs = 300;
// What a busy, shared machine may add to a handler beyond the time it legitimately takes.
inline constexpr qint64 kSlackMs = 1500;

// The program the operator taught before the fault, as the auto-run file holds it: three
// motions and a pause, so a replay has rows left to skip when it has to end early.
inline const QByteArray kTaughtFile = "RCFCC300\r\nwaitT200\r\nRCAUC300\r\nRCFOC300\r\n";
inline const QList<Step> kTaughtSteps{{"RCFCC", "300"}, {"waitT", "200"}, {"RCAUC", "300"}, {"RCFOC", "300"}};

inline const QStringList kStopAll{"RCFC0", "RCFO0", "RCSU0", "RCSD0", "RCRR0",
                                  "RCRL0", "RCAU0", "RCAD0", "RCNR0", "RCNL0"};

inline QStringList framesThen(std::initializer_list<QStringList> parts)
{
    QStringList all;
    for (const QStringList &part : parts)
        all += part;
    return all;
}

inline Form1Fixture::Setup withTaughtProgram()
{
    return [](Form1Fixture &f) { writeFileBytes(f.autoRunPath(), kTaughtFile); };
}

// A window whose line is opened through a fixed name that a board started later can take
// over, as a USB adapter plugged in again comes back under its old name.
inline std::unique_ptr<Form1Fixture> windowOnLinkedBoard(const QStringList &boardOptions)
{
    auto f = std::make_unique<Form1Fixture>();
    withTaughtProgram()(*f);
    const QString link = f->dir.filePath(QStringLiteral("ttyBOARD"));
    f->board = std::make_unique<BoardSimProcess>(QStringList{QStringLiteral("--link"), link} + boardOptions);
    if (!f->board->start())
        return nullptr;
    f->line = std::make_unique<QtSerialLine>();
    f->build(link, kFaultTimings);
    return f;
}

inline QString linkPath(const Form1Fixture &f)
{
    return f.dir.filePath(QStringLiteral("ttyBOARD"));
}

// A second board under the same name, for a device that comes back.
inline std::unique_ptr<BoardSimProcess> boardBackUnderTheSameName(const Form1Fixture &f,
                                                                  const QStringList &options = {})
{
    auto board = std::make_unique<BoardSimProcess>(QStringList{QStringLiteral("--link"), linkPath(f)} + options);
    return board->start() ? std::move(board) : nullptr;
}

// How long the action kept the window from answering input.
template <typename Action> qint64 heldMs(Action &&action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return timer.elapsed();
}

// Resident memory of this process; -1 where /proc cannot tell.
inline qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

// Processor time this process has used, user and system.
inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline QStringList boxTexts(const ScriptedPrompts &prompts)
{
    QStringList texts;
    for (const ScriptedPrompts::Shown &shown : prompts.shown) {
        if (shown.kind == QLatin1String("critical"))
            texts.append(shown.text);
    }
    return texts;
}

inline int linesContaining(const QStringList &log, const QString &text)
{
    return int(std::count_if(log.begin(), log.end(), [&](const QString &line) { return line.contains(text); }));
}

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

} // namespace kt540::test
