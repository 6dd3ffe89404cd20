#pragma once

#include <QByteArray>

namespace kt540 {

// The three markers the program looks for in the board's text. Exact, case-sensitive.
inline constexpr char kOkMarker[] = "OK";
inline constexpr char kErrorMarker[] = "ERROR";
inline constexpr char kBannerMarker[] = "VXAN-4 I/O Control Ver1.0";

enum class Marker { None, Ok, Error, Banner };

// Examines the reads of one reply wait. Each read is searched together with the last few
// bytes of the read before it (fewer than a marker's length), so a marker that the line
// delivered in two pieces is still found; nothing else is kept between reads.
class ReplyScanner {
public:
    enum class Phase {
        Answer, // looking for "ERROR" first, then "OK"
        Banner  // after the error box: only the banner counts
    };

    explicit ReplyScanner(Phase phase = Phase::Answer) : phase_(phase) {}

    Marker scan(const QByteArray &read);

    // After Marker::Ok: how many answers the read held ("OK" counted without overlap), since
    // the board may answer two commands in one read.
    int okCount() const { return okCount_; }

    // After Marker::Banner: the text to log, the banner's read whole (with the carried
    // bytes in front when the banner was split across two reads).
    const QByteArray &bannerText() const { return bannerText_; }

private:
    Phase phase_;
    QByteArray carry_;
    QByteArray bannerText_;
    int okCount_ = 0;
};

} // namespace kt540
