#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kt540::boardsim {

// Turns the C-style escapes of a command-line text (\r \n \t \0 \\ \" \xHH) into bytes;
// nothing when an escape is unknown or cut short, so a typo in a test script is not sent as-is.
std::optional<std::string> decodeEscapes(std::string_view text);

// Shows any bytes as one printable token for the trace: the text between double quotes,
// with quotes, backslashes and every byte outside printable ASCII escaped.
std::string quotedForTrace(std::string_view bytes);

} // namespace kt540::boardsim
