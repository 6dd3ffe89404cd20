/*
 * Looks for markers across reads by putting the tail carried from the last read in front of each
 * new one. scan sets carry_, okCount_ and bannerText_, which the accessors report afterwards.
 */
#include "reply_scanner.h"

namespace kt540 {

namespace {

constexpr int markerLength(const char *marker)
{
    int n = 0;
    while (marker[n] != '\0')
        ++n;
    return n;
}

int countWithoutOverlap(const QByteArray &text, const char *marker)
{
    int count = 0;
    // Each search resumes after the marker just found, so "OKOK" counts 2.
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + markerLength(marker)))
        ++count;
    return count;
}

} // namespace

Marker ReplyScanner::scan(const QByteArray &read)
{
    const QByteArray joined = carry_ + read;
    int keep = 0;
    if (phase_ == Phase::Answer) {
        if (joined.contains(kErrorMarker))
            return Marker::Error;
        // keep is 4, enough for a split "ERR"+"OR" and for "O"+"K".
        keep = markerLength(kErrorMarker) - 1;
        if (joined.contains(kOkMarker)) {
            okCount_ = countWithoutOverlap(joined, kOkMarker);
            carry_ = joined.mid(joined.lastIndexOf(kOkMarker) + markerLength(kOkMarker)).right(keep);
            return Marker::Ok;
        }
    } else {
        // The read alone is tried first, so a banner that arrived whole is logged without the
        // carried bytes.
        if (read.contains(kBannerMarker)) {
            bannerText_ = read;
            return Marker::Banner;
        }
        if (joined.contains(kBannerMarker)) {
            bannerText_ = joined;
            return Marker::Banner;
        }
        keep = markerLength(kBannerMarker) - 1;
    }
    carry_ = joined.right(keep);
    return Marker::None;
}

} // namespace kt540
