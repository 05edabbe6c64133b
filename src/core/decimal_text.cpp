#include "core/decimal_text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <system_error>
#include <vector>

#include <fast_float/fast_float.h>
#define FMT_HEADER_ONLY
#include <fmt/format.h>

namespace sinevane {

namespace portable {

// The library's from_chars reads with the same algorithm, and rounds a value
// beyond the double's range to an infinity or a zero as it should.
std::optional<double> ReadDecimal(std::string_view text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    double v = 0;
    const auto [end, error] = fast_float::from_chars(first, last, v);
    if (first == last || end != last || error != std::errc()) return std::nullopt;
    return v;
}

namespace {

// fmt writes the shortest digits that read back, nearest the value; they are
// laid out here in whichever of the two forms is shorter.
template <class Real>
std::string Shortest(Real value)
{
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return sign + "0";

    // fmt's text: digits with an optional point and exponent.
    const std::string written = fmt::format("{}", std::fabs(value));
    std::string digits;
    int point = 0; // digits before the point in the written mantissa
    std::size_t i = 0;
    for (; i < written.size() && written[i] != 'e'; ++i) {
        if (written[i] == '.') point = int(digits.size());
        else digits += written[i];
    }
    if (written.find('.') == std::string::npos) point = int(digits.size());
    int exponent = i < written.size() ? std::stoi(written.substr(i + 1)) : 0;
    // As a whole number times a power of ten, without trailing zeros.
    exponent += point - int(digits.size());
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    const std::size_t first = digits.find_first_not_of('0');
    digits = digits.substr(first);

    const int n = int(digits.size());
    const int scientificExponent = exponent + n - 1;
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", scientificExponent < 0 ? '-' : '+',
                  std::abs(scientificExponent));
    const std::string scientific = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + exponentText;
    // A fixed form with more whole digits than the shortest ones spells the
    // value exactly: among equally short forms, the nearest is the one.
    std::string fixed;
    if (exponent > 0) fixed = FixedText(std::fabs(double(value)), 0);
    else if (exponent == 0) fixed = digits;
    else if (-exponent < n) fixed = digits.substr(0, std::size_t(n + exponent)) + "." + digits.substr(std::size_t(n + exponent));
    else fixed = "0." + std::string(std::size_t(-exponent - n), '0') + digits;
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

} // namespace

std::string ShortestText(float value) { return Shortest(value); }
std::string ShortestDoubleText(double value) { return Shortest(value); }

// printf's %f writes the exact value rounded to nearest in the C library of
// both systems this is built for.
std::string FixedText(double value, int decimals)
{
    std::vector<char> text(std::size_t(decimals) + 400);
    const int n = std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    std::string written(text.data(), std::size_t(std::max(n, 0)));
    // printf follows the locale's decimal point; from_chars never does.
    for (char& ch : written) {
        if (ch == ',') ch = '.';
    }
    return written;
}

} // namespace portable

#if defined(__cpp_lib_to_chars)

// Beyond the double's range from_chars gives no value; the C library, in its
// own locale, rounds the text as that range demands.
std::optional<double> ReadDecimal(std::string_view text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    double v = 0;
    const auto [end, error] = std::from_chars(first, last, v);
    if (first == last || end != last) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return ::strtod_l(std::string(text).c_str(), nullptr, plain);
    }
    if (error != std::errc()) return std::nullopt;
    return v;
}

std::string ShortestText(float value)
{
    char buffer[32]; // ample for any float
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string ShortestDoubleText(double value)
{
    char buffer[32]; // ample for any double
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string FixedText(double value, int decimals)
{
    constexpr int Whole = 400; // 309 whole digits at most
    if (decimals <= 64) { // the usual case, without a heap buffer
        char buffer[Whole + 64];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                                 decimals).ptr);
    }
    std::vector<char> buffer(std::size_t(decimals) + Whole);
    return std::string(buffer.data(),
                       std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                     decimals).ptr);
}

#else

std::optional<double> ReadDecimal(std::string_view text) { return portable::ReadDecimal(text); }
std::string ShortestText(float value) { return portable::ShortestText(value); }
std::string ShortestDoubleText(double value) { return portable::ShortestDoubleText(value); }
std::string FixedText(double value, int decimals) { return portable::FixedText(value, decimals); }

#endif

} // namespace sinevane
