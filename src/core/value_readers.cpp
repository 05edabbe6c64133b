#include "value_readers.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <system_error>

namespace sinevane {

namespace {

bool AllDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A number of valid decimal form beyond double precision's range. The C
// library, in its own locale, rounds it as that range demands: past the
// largest value to an infinity, below the smallest to a zero, each of the
// number's sign, as any value beyond single precision's range goes.
double BeyondDouble(const char* first, const char* last)
{
    static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string text(first, last);
    return ::strtod_l(text.c_str(), nullptr, plain);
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
    if (first == last || end != last) return std::nullopt;
    if (error == std::errc::result_out_of_range) return BeyondDouble(first, last);
    if (error != std::errc()) return std::nullopt;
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

std::string CoefficientText(float value)
{
    std::array<char, 32> buffer{}; // ample for any float
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), std::size_t(end - buffer.data()));
}

} // namespace sinevane
