/*
 * Converts between command-line escape text and raw bytes. decodeEscapes copies plain characters
 * and hands the letter after each backslash to decodeOneEscape. It refuses the whole text at the
 * first unknown or unfinished escape. quotedForTrace goes the other way, turning any bytes into
 * one quoted token for the trace.
 */
#include "text_escape.h"

#include <cstdio>

namespace kt540::boardsim {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes the escape whose letter is at text[pos]; pos is left on its last character.
std::optional<char> decodeOneEscape(std::string_view text, std::size_t &pos)
{
    switch (text[pos]) {
    case 'r': return '\r';
    case 'n': return '\n';
    case 't': return '\t';
    case '0': return '\0';
    case '\\': return '\\';
    case '"': return '"';
    case 'x': {
        int value = 0;
        int digits = 0;
        // \x takes at most two hex digits, so "\x4A1" gives byte 0x4A followed by '1', and "\xZ"
        // decodes to nothing.
        while (digits < 2 && pos + 1 < text.size() && hexValue(text[pos + 1]) >= 0) {
            value = value * 16 + hexValue(text[++pos]);
            ++digits;
        }
        if (digits == 0)
            return std::nullopt;
        return static_cast<char>(value);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<std::string> decodeEscapes(std::string_view text)
{
    std::string bytes;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != '\\') {
            bytes += text[pos];
            continue;
        }
        // A backslash as the last character has nothing to escape, so the whole text is refused.
        if (++pos == text.size())
            return std::nullopt;
        const std::optional<char> decoded = decodeOneEscape(text, pos);
        if (!decoded)
            return std::nullopt;
        bytes += *decoded;
    }
    return bytes;
}

std::string quotedForTrace(std::string_view bytes)
{
    std::string quoted = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\r': quoted += "\\r"; break;
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        case '\\': quoted += "\\\\"; break;
        case '"': quoted += "\\\""; break;
        default:
            // Printable ASCII passes unchanged; any other byte becomes \xHH in upper-case hex,
            // e.g. byte 0x1B as \x1B.
            if (byte >= 0x20 && byte < 0x7f) {
                quoted += c;
            } else {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", byte);
                quoted += hex;
            }
        }
    }
    quoted += '"';
    return quoted;
}

} // namespace kt540::boardsim
