#pragma once

#include <QByteArray>
#include <utility>

namespace kt540 {

// The three markers the program looks for in the board's text. Exact, case-sensitive.
inline constexpr char kOkMarker[] = "OK";
inline constexpr char kErrorMarker[] = "ERROR";
inline constexpr char kBannerMarker[] = "VXAN-4 I/O Control Ver1.0";

enum class Marker { None, Ok, Error, Banner };

// Examines the reads of one reply wait. Each read is searched together with the last few
// bytes of the read before it (fewer than a marker's length), so a marker that the line
// delivered in two pieces is still found; nothing else is kept between reads. An answer wait
// may start with the tail that the wait before it left unread.
class ReplyScanner {
public:
    enum class Phase {
        Answer, // looking for "ERROR" first, then "OK"
        Banner  // after the error box: only the banner counts
    };

    explicit ReplyScanner(Phase phase = Phase::Answer, QByteArray carried = {})
        : phase_(phase), carry_(std::move(carried))
    {
    }

    Marker scan(const QByteArray &read);

    // After Marker::Ok: how many answers the read held ("OK" counted without overlap), since
    // the board may answer two commands in one read.
    int okCount() const { return okCount_; }

    // After Marker::Banner: the text to log, the banner's read whole (with the carried
    // bytes in front when the banner was split across two reads).
    const QByteArray &bannerText() const { return bannerText_; }

    // After Marker::Ok or Marker::None in an answer wait: the last bytes not yet part of a
    // marker (fewer than a marker's length), where the next answer may have begun.
    const QByteArray &unreadTail() const { return carry_; }

private:
    Phase phase_;
    QByteArray carry_;
    QByteArray bannerText_;
    int okCount_ = 0;
};

} // namespace kt540
