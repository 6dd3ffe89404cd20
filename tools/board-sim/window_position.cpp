#include "window_position.h"

#include <charconv>

namespace kt540::boardsim {

namespace {

// A whole number that is all of `text`: no plus sign, no space, nothing after it.
std::optional<int> wholeNumber(std::string_view text)
{
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [stopped, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stopped != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<WindowPosition> parseWindowPosition(std::string_view text)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> x = wholeNumber(text.substr(0, comma));
    const std::optional<int> y = wholeNumber(text.substr(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return WindowPosition{*x, *y};
}

} // namespace kt540::boardsim
