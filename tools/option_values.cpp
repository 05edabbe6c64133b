#include "option_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "render_options.h"

namespace sinevane {

namespace {

constexpr std::array<const char*, 4> PenNames = {"ball", "cube", "frame", "ring"};

bool AllDigits(const std::string& text, std::size_t from = 0)
{
    return text.size() > from && text.find_first_not_of("0123456789", from) == std::string::npos;
}

} // namespace

uint64_t ParseWhole(const std::string& option, const std::string& text, uint64_t min, uint64_t max)
{
    uint64_t v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (!AllDigits(text) || error != std::errc() || end != text.data() + text.size() || v < min || v > max) {
        throw UsageError(option + " takes a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", not " + Quoted(text));
    }
    return v;
}

std::optional<double> ParseReal(const std::string& text)
{
    // A leading "+" is allowed as in the C library; from_chars alone refuses it,
    // and it ignores the locale, which strtod does not.
    const std::size_t skip = text.starts_with('+') && text.size() > 1 && text[1] != '-' ? 1 : 0;
    const char* first = text.data() + skip;
    const char* last = text.data() + text.size();
    double v = 0;
    const auto [end, error] = std::from_chars(first, last, v);
    if (first == last || end != last || error != std::errc()) return std::nullopt;
    return v;
}

float ParseCoefficient(const std::string& option, const std::string& text)
{
    const std::optional<double> v = ParseReal(text);
    if (!v || !std::isfinite(float(*v))) {
        throw UsageError(option + " takes a finite number, not " + Quoted(text));
    }
    return float(*v);
}

uint8_t ParsePen(const std::string& text)
{
    for (std::size_t i = 0; i < PenNames.size(); ++i) {
        if (text == PenNames[i]) return uint8_t(i + 1);
    }
    if (AllDigits(text)) return uint8_t(ParseWhole("--pen", text, 0, 255));
    throw UsageError("--pen takes ball, cube, frame, ring or a number 0..255, not " + Quoted(text));
}

std::string PenName(uint8_t shape)
{
    return shape >= 1 && shape <= PenNames.size() ? PenNames[shape - 1] : std::to_string(shape);
}

Background ParseBackground(const std::string& text)
{
    if (text == "white") return Background::Opaque;
    if (text == "none") return Background::Transparent;
    throw UsageError("--background takes white or none, not " + Quoted(text));
}

uint32_t ParseColour(const std::string& text)
{
    const std::size_t skip = text.starts_with("0x") || text.starts_with("0X") ? 2 : 0;
    uint32_t v = 0;
    const char* first = text.data() + skip;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, v, 16);
    if (last - first != 6 || end != last || error != std::errc() ||
        text.find_first_not_of("0123456789abcdefABCDEF", skip) != std::string::npos) {
        throw UsageError("--color takes six hex digits RRGGBB, not " + Quoted(text));
    }
    return v;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\n') quoted += "\\n";
        else if (ch == '\t') quoted += "\\t";
        else if (byte < 0x20 || byte == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        } else quoted += ch;
    }
    return quoted + "\"";
}

std::string CoefficientText(float value)
{
    std::array<char, 32> buffer{}; // ample for any float
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), std::size_t(end - buffer.data()));
}

} // namespace sinevane
