#include "value_readers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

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
    const char* first = text.data() + skip;
    const char* last = text.data() + text.size();
    double v = 0;
    const auto [end, error] = std::from_chars(first, last, v);
    if (first == last || end != last || error != std::errc()) return std::nullopt;
    return v;
}

float ParseCoefficient(const std::string& name, const std::string& text)
{
    const std::optional<double> v = ParseReal(text);
    if (!v || !std::isfinite(float(*v))) {
        throw UsageError(name + " takes a finite number, not " + Quoted(text));
    }
    return float(*v);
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
