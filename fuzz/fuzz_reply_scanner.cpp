// Fuzzes the reply matching. The input is cut into reads at each '|' byte (so an empty read is
// "||"), and the same reads go to a bare ReplyScanner in each phase and to a BoardLink over a
// scripted line, one command after another. The verdicts are checked against the text the board
// sent, joined, rather than read by read:
// - a wait ends at the first read after which its joined text holds a marker, however the line
//   cut the marker up;
// - "ERROR" anywhere in the joined text of one wait wins over "OK";
// - a wait ended by a text holding several "OK"s banks the extra answers (at most ten), and the
//   waits that follow end at once on them, reading nothing;
// - the bytes after the last "OK" of a wait (at most "ERROR"'s length less one) begin the next
//   answer wait, so an answer that a read cut after its first letters is not lost;
// - after "ERROR" only the banner ends the wait, and the logged text is the banner's read, with
//   at most a marker's length less one of the reads before it carried in front;
// - every command goes out as its five characters and a CR, once.

#include "board_link.h"
#include "fuzz_check.h"
#include "reply_scanner.h"
#include "scripted_line.h"
#include "scripted_prompts.h"
#include "texts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>

using namespace kt540;
using kt540::test::ScriptedLine;
using kt540::test::ScriptedPrompts;

namespace {

constexpr char kReadSeparator = '|';
const QByteArray kOk(kOkMarker);
const QByteArray kError(kErrorMarker);
const QByteArray kBanner(kBannerMarker);
const QString kDevice = QStringLiteral("/dev/ttyFUZZ");
const QString kCode = QStringLiteral("RCFCC");

// No wait here ever reaches its time-out (the line below ends each one at a known read first).
constexpr LinkTimings kNeverTimesOut{600'000, 600'000, 1};

// The scripted line, except that a read taken once the script has run out finds the device gone.
// Every wait then ends at a read the script decides, never at a moment this machine's speed
// decides, so a crash found here replays the same way.
class ScriptThenGone final : public SerialLine {
public:
    explicit ScriptThenGone(ScriptedLine &script) : script_(script) {}
    OpenResult open(const QString &device) override { return script_.open(device); }
    void close() override { script_.close(); }
    bool isOpen() const override { return script_.isOpen(); }
    bool write(const QByteArray &frame) override { return script_.write(frame); }
    QByteArray readAvailable() override
    {
        if (script_.pendingReads() == 0)
            gone_ = true;
        return script_.readAvailable();
    }
    void waitForInput(int ms) override { script_.waitForInput(ms); }
    bool lost() const override { return gone_; }

private:
    ScriptedLine &script_;
    bool gone_ = false;
};

using Verdict = std::function<Marker(const QByteArray &joined)>;

Marker answerVerdict(const QByteArray &joined)
{
    if (joined.contains(kError))
        return Marker::Error;
    return joined.contains(kOk) ? Marker::Ok : Marker::None;
}

qsizetype answersIn(const QByteArray &joined)
{
    qsizetype count = 0;
    for (qsizetype at = joined.indexOf(kOk); at >= 0; at = joined.indexOf(kOk, at + kOk.size()))
        ++count;
    return count;
}

Marker bannerVerdict(const QByteArray &joined)
{
    return joined.contains(kBanner) ? Marker::Banner : Marker::None;
}

QByteArray joinedReads(const QByteArrayList &reads, qsizetype first, qsizetype last)
{
    QByteArray joined;
    for (qsizetype i = first; i <= last; ++i)
        joined += reads.at(i);
    return joined;
}

// The bytes an answer wait that ended on "OK" hands to the next one: what follows its last "OK",
// as much of it as could still be the start of a marker.
QByteArray unreadTail(const QByteArray &waitText)
{
    return waitText.mid(waitText.lastIndexOf(kOk) + kOk.size()).right(kError.size() - 1);
}

// The read that ends a wait starting at read `first`, after the `carried` bytes: the first one
// after which the joined text holds a marker. -1 when the reads run out first.
qsizetype endingRead(const QByteArrayList &reads, qsizetype first, const Verdict &verdict,
                     const QByteArray &carried = {})
{
    QByteArray joined = carried;
    for (qsizetype i = first; i < reads.size(); ++i) {
        joined += reads.at(i);
        if (verdict(joined) != Marker::None)
            return i;
    }
    return -1;
}

// `logged` ended a banner wait whose reads, joined, are `waitText`, the last of them `lastRead`.
void checkBannerText(const QByteArray &logged, const QByteArray &waitText, const QByteArray &lastRead)
{
    FUZZ_CHECK(logged.contains(kBanner));
    FUZZ_CHECK(logged.endsWith(lastRead));
    FUZZ_CHECK(waitText.endsWith(logged));
    // The carry is bounded: a marker split in two needs at most its length less one in front.
    FUZZ_CHECK(logged.size() <= lastRead.size() + kBanner.size() - 1);
    if (lastRead.contains(kBanner))
        FUZZ_CHECK(logged == lastRead); // a read that holds the banner is logged whole
}

void checkScannerAlone(const QByteArrayList &reads, ReplyScanner::Phase phase)
{
    const Verdict verdict = phase == ReplyScanner::Phase::Answer ? Verdict(answerVerdict) : Verdict(bannerVerdict);
    ReplyScanner scanner(phase);
    QByteArray joined;
    for (const QByteArray &read : reads) {
        joined += read;
        const Marker found = scanner.scan(read);
        FUZZ_CHECK(found == verdict(joined));
        if (found == Marker::Banner)
            checkBannerText(scanner.bannerText(), joined, read);
        if (found != Marker::None)
            return;
    }
}

// Commands one after another over the reads, until the reads run out.
void checkLinkOverReads(const QByteArrayList &reads)
{
    ScriptedLine script;
    script.feedAll(reads);
    ScriptThenGone line(script);
    ScriptedPrompts prompts;
    QStringList log;
    BoardLink link(line, prompts, [&log](const QString &text) { log.append(text); }, kNeverTimesOut);
    FUZZ_CHECK(link.open(kDevice));
    FUZZ_CHECK(log == QStringList{text::t(text::PortOpen)});
    log.clear();

    QStringList expectedBoxes;
    QStringList expectedLog;
    qsizetype next = 0;   // the first read of the next wait
    qsizetype banked = 0; // answers read ahead of their commands
    QByteArray carried;   // the bytes the last answer wait left for the next one
    for (qsizetype commands = 1;; ++commands) {
        const ReplyOutcome outcome = link.SendCommand(kCode);
        FUZZ_CHECK(script.written.size() == commands && script.written.back() == kCode.toLatin1() + '\r');
        if (banked > 0) {
            FUZZ_CHECK(outcome == ReplyOutcome::Ok);
            FUZZ_CHECK(script.pendingReads() == reads.size() - next);
            --banked;
            continue;
        }

        const qsizetype answer = endingRead(reads, next, answerVerdict, carried);
        if (answer < 0) {
            FUZZ_CHECK(outcome == ReplyOutcome::NoLine);
            break;
        }
        const QByteArray waitText = carried + joinedReads(reads, next, answer);
        if (answerVerdict(waitText) == Marker::Ok) {
            FUZZ_CHECK(outcome == ReplyOutcome::Ok);
            FUZZ_CHECK(script.pendingReads() == reads.size() - answer - 1);
            banked = std::min<qsizetype>(answersIn(waitText) - 1, 10);
            carried = unreadTail(waitText);
            next = answer + 1;
            continue;
        }
        carried.clear(); // the reads before the banner are dropped, a begun answer with them
        expectedBoxes.append(text::t(text::ErrorReturned));
        const qsizetype banner = endingRead(reads, answer + 1, bannerVerdict);
        if (banner < 0) {
            FUZZ_CHECK(outcome == ReplyOutcome::NoLine);
            break;
        }
        FUZZ_CHECK(outcome == ReplyOutcome::Recovered);
        FUZZ_CHECK(script.pendingReads() == reads.size() - banner - 1);
        FUZZ_CHECK(log.size() == expectedLog.size() + 1);
        checkBannerText(log.back().toLatin1(), joinedReads(reads, answer + 1, banner), reads.at(banner));
        expectedLog.append(log.back());
        next = banner + 1;
    }
    // The reads ran out: the device counts as gone, and that is told once.
    FUZZ_CHECK(script.pendingReads() == 0);
    expectedBoxes.append(text::t(text::PortLostBox).arg(kDevice));
    expectedLog.append(text::t(text::PortLostLog).arg(kDevice));
    FUZZ_CHECK(log == expectedLog);
    QStringList boxes;
    for (const ScriptedPrompts::Shown &shown : prompts.shown) {
        FUZZ_CHECK(shown.kind == QLatin1String("critical") && shown.title == text::t(text::ErrorTitle));
        boxes.append(shown.text);
    }
    FUZZ_CHECK(boxes == expectedBoxes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArrayList reads = input.split(kReadSeparator);
    checkScannerAlone(reads, ReplyScanner::Phase::Answer);
    checkScannerAlone(reads, ReplyScanner::Phase::Banner);
    checkLinkOverReads(reads);
    return 0;
}
