/*
 * Turns text into whole numbers, reals, pens and colours, and writes colours and coefficients
 * back. Text that does not fit ends in a UsageError quoting it, except in ParseReal, which returns
 * no value and leaves the message to its caller.
 */
#include "core/value_readers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "core/decimal_text.h"
#include "core/settings.h"

namespace sinevane {

namespace {

bool AllDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

uint64_t ParseWhole(const std::string& name, const std::string& text, uint64_t min, uint64_t max)
{
    uint64_t v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops quietly at the first character it cannot use, so the end is compared too. A
    // number past 64 bits leaves v at 0, which a min of 0 would let through without the error
    // test.
    if (!AllDigits(text) || error != std::errc() || end != text.data() + text.size() || v < min || v > max) {
        throw UsageError(name + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                         ", not " + Quoted(text));
    }
    return v;
}

std::optional<double> ParseReal(const std::string& text)
{
    // A leading "+" is allowed as in the C library; from_chars alone refuses it,
    // and it ignores the locale, which strtod does not.
    const std::size_t skip = text.starts_with('+') && text.size() > 1 && text[1] != '-' ? 1 : 0;
    // "+2.5" loses its sign here, but "+-2.5" keeps it, or it would pass as -2.5.
    return ReadDecimal(std::string_view(text).substr(skip));
}

float ParseCoefficient(const std::string& name, const std::string& text)
{
    const std::optional<double> v = ParseReal(text);
    // Tested after narrowing: 1e39 is finite as a double but infinite as a float.
    if (!v || !std::isfinite(float(*v))) {
        throw UsageError(name + " takes a finite number, not " + Quoted(text));
    }
    return float(*v);
}

uint8_t ParsePen(const std::string& text, const std::string& name)
{
    for (std::size_t i = 0; i < PenNames.size(); ++i) {
        // Named pens count from 1, in the order of PenNames.
        if (text == PenNames[i]) return uint8_t(i + 1);
    }
    // "256" gets the range message from ParseWhole, "-1" the one below that lists the names.
    if (AllDigits(text)) return uint8_t(ParseWhole(name, text, 0, 255));
    throw UsageError(name + " takes ball, cube, frame, ring or a number 0..255, not " + Quoted(text));
}

uint32_t ParseColour(const std::string& text, const std::string& name)
{
    // from_chars takes no 0x prefix in base 16, so it is stepped over.
    const std::size_t skip = text.starts_with("0x") || text.starts_with("0X") ? 2 : 0;
    uint32_t v = 0;
    const char* first = text.data() + skip;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, v, 16);
    if (last - first != 6 || end != last || error != std::errc() ||
        text.find_first_not_of("0123456789abcdefABCDEF", skip) != std::string::npos) {
        throw UsageError(name + " takes six hex digits RRGGBB, not " + Quoted(text));
    }
    return v;
}

std::string ColourText(uint32_t colour)
{
    char text[8];
    // The mask keeps the text to six digits, which fit the buffer with their terminator:
    // 0x12FF8000 gives FF8000.
    std::snprintf(text, sizeof text, "%06X", unsigned(colour & 0xFFFFFFu));
    return text;
}

std::string CoefficientText(float value) { return ShortestText(value); }

} // namespace sinevane
