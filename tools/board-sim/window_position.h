#pragma once

#include <optional>
#include <string_view>

namespace kt540::boardsim {

struct WindowPosition {
    int x = 0;
    int y = 0;
};

// "X,Y" for --show-at: two whole numbers (a minus sign allowed, for screens left of or above
// the first one), nothing else. Nothing when the text is not exactly that.
std::optional<WindowPosition> parseWindowPosition(std::string_view text);

} // namespace kt540::boardsim
