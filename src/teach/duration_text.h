#pragma once

#include <QString>
#include <cstdint>

namespace kt540 {

// A row's duration in milliseconds, as the listing shows it in seconds: rounded once, from the
// number read, to the nearest tenth of a second. 49.9996 gives "0.0", 50 gives "0.1".
QString formatMillisecondsAsSeconds(double milliseconds);

// A measured span of whole milliseconds, formatted and recorded without floating-point error:
// 1450 ms gives "1.5" and the duration text "1500", 1449 ms "1.4" and "1400", 49 ms "0.0" and "0".
QString formatSpanSeconds(std::int64_t spanMs);
QString durationTextForSpan(std::int64_t spanMs);

// The number at the start of a duration text: blanks ignored, a full stop as decimal point,
// an optional sign and exponent; 0 when the text does not begin with a number.
// "1500" and " 1 500" give 1500, "abc" and "" give 0, "12x" gives 12.
double leadingNumber(const QString &text);

// The longest wait a replayed row may ask for: ten minutes.
inline constexpr double kLongestRowMs = 600'000;
// Whether a replay can wait out this duration text: its leading number is finite, not negative
// and at most kLongestRowMs. A text without a number (waits nothing) passes; "1e300", "99999999",
// "inf", "1e999" and "-5" do not.
bool isPlayableDuration(const QString &text);

} // namespace kt540
