#pragma once
// Floating-point numbers as decimal text, exactly as the standard library's
// from_chars and to_chars read and write them, whatever the locale. Where the
// library lacks them for floating point (the browser's), the portable forms
// below stand in; they are tested against the library where it has them.

#include <optional>
#include <string>
#include <string_view>

namespace sinevane {

// from_chars in the general format: the whole text, no leading "+" or
// spaces; none for any other text. A value beyond the double's range is
// rounded as that range demands: an infinity or a zero of its sign.
std::optional<double> ReadDecimal(std::string_view text);

// to_chars without a format: the fewest characters that read back as the
// same float, in fixed or exponent form, fixed on a tie.
std::string ShortestText(float value);
// The same for a double: as --sweep and the link take a sweep's ends.
std::string ShortestDoubleText(double value);

// to_chars in the fixed format with this many decimals: the exact value,
// rounded to nearest.
std::string FixedText(double value, int decimals);

namespace portable {

std::optional<double> ReadDecimal(std::string_view text);
std::string ShortestText(float value);
std::string ShortestDoubleText(double value);
std::string FixedText(double value, int decimals);

} // namespace portable

} // namespace sinevane
