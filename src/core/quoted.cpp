/*
 * Walks the text once, copying printable ASCII and whole valid UTF-8 characters and turning the
 * other bytes into escapes. CharacterLength judges the bytes from 0x80 up, and its 0 sends a byte
 * to AppendEscape.
 */
#include "core/quoted.h"

#include <cstddef>
#include <cstdio>

namespace sinevane {

namespace {

// The length of the valid UTF-8 character at `at`, or 0: no overlong forms,
// no surrogates, nothing beyond U+10FFFF.
std::size_t CharacterLength(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF; // the range of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0, a byte of 80..9F would spell a character that fits in two bytes; after ED, one
        // of A0..BF would spell a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else return 0;
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

void AppendEscape(std::string& out, unsigned char byte)
{
    // Room for the backslash, the x, two hex digits and the closing zero.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    out += escape;
}

} // namespace

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const char ch = text[at];
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x80) {
            if (const std::size_t length = CharacterLength(text, at)) {
                quoted.append(text, at, length);
                at += length;
            } else {
                // Steps over one byte only, so a valid character right after a stray byte is still
                // recognised: FF C3 A9 gives \xFF and then the character itself.
                AppendEscape(quoted, byte);
                ++at;
            }
            continue;
        }
        if (ch == '\n') quoted += "\\n";
        else if (ch == '\t') quoted += "\\t";
        else if (byte < 0x20 || byte == 0x7F) AppendEscape(quoted, byte);
        else quoted += ch;
        ++at;
    }
    return quoted + "\"";
}

} // namespace sinevane
