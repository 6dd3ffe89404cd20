#include "duration_text.h"

#include <cmath>

namespace kt540 {

namespace {

std::int64_t tenthsOfSpan(std::int64_t spanMs)
{
    // Integer rounding, half away from zero: no binary fraction can push 1450 below the midpoint.
    return spanMs >= 0 ? (spanMs + 50) / 100 : -((-spanMs + 50) / 100);
}

QString formatTenths(std::int64_t tenths)
{
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
    return QStringLiteral("%1%2.%3")
        .arg(tenths < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 10)
        .arg(magnitude % 10);
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

QString formatMillisecondsAsSeconds(double milliseconds)
{
    // A tenth of a second is 100 ms; a midpoint (a whole number of ms ending in 50) divides exactly.
    const double tenths = milliseconds / 100.0;
    constexpr double kLargestTenths = 9.0e17; // well inside a 64-bit count
    if (!std::isfinite(tenths) || std::fabs(tenths) > kLargestTenths)
        return QStringLiteral("0.0");
    return formatTenths(std::llround(tenths));
}

QString formatSpanSeconds(std::int64_t spanMs)
{
    return formatTenths(tenthsOfSpan(spanMs));
}

QString durationTextForSpan(std::int64_t spanMs)
{
    return QString::number(tenthsOfSpan(spanMs) * 100);
}

namespace {

QString withoutBlanks(const QString &text)
{
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (!isBlank(c))
            compact.append(c);
    }
    return compact;
}

// The longest prefix of the form [sign] digits [. digits] [e|E [sign] digits]; empty when the
// text does not begin with a number.
QString leadingNumberText(const QString &compact)
{
    int end = 0;
    const int n = static_cast<int>(compact.size());
    auto digitsFrom = [&](int i) {
        while (i < n && compact.at(i).isDigit() && compact.at(i).unicode() < 128)
            ++i;
        return i;
    };
    if (end < n && (compact.at(end) == QLatin1Char('+') || compact.at(end) == QLatin1Char('-')))
        ++end;
    const int intStart = end;
    end = digitsFrom(end);
    bool anyDigit = end > intStart;
    if (end < n && compact.at(end) == QLatin1Char('.')) {
        const int fracStart = end + 1;
        const int fracEnd = digitsFrom(fracStart);
        anyDigit = anyDigit || fracEnd > fracStart;
        end = fracEnd;
    }
    if (!anyDigit)
        return {};
    if (end < n && (compact.at(end) == QLatin1Char('e') || compact.at(end) == QLatin1Char('E'))) {
        int expEnd = end + 1;
        if (expEnd < n && (compact.at(expEnd) == QLatin1Char('+') || compact.at(expEnd) == QLatin1Char('-')))
            ++expEnd;
        const int expDigitsEnd = digitsFrom(expEnd);
        if (expDigitsEnd > expEnd)
            end = expDigitsEnd;
    }
    return compact.left(end);
}

bool namesUnboundedNumber(const QString &compact)
{
    QString word = compact.toLower();
    if (word.startsWith(QLatin1Char('+')) || word.startsWith(QLatin1Char('-')))
        word.remove(0, 1);
    return word.startsWith(QLatin1String("inf")) || word.startsWith(QLatin1String("nan"));
}

} // namespace

double leadingNumber(const QString &text)
{
    bool ok = false;
    const double value = leadingNumberText(withoutBlanks(text)).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

bool isPlayableDuration(const QString &text)
{
    const QString compact = withoutBlanks(text);
    if (namesUnboundedNumber(compact))
        return false;
    const QString number = leadingNumberText(compact);
    if (number.isEmpty())
        return true; // no number at all counts as 0
    // An overflowing number converts to an infinity, which no wait could ever pass; a time
    // before its own start is no time a row could last.
    const double value = number.toDouble();
    return std::isfinite(value) && value >= 0 && value <= kLongestRowMs;
}

} // namespace kt540
