#pragma once
// Numbers and names as the command line writes them. One rule for every
// number: it is the text exactly, without spaces, so " 5" is refused
// everywhere alike.

#include <cstdint>
#include <optional>
#include <string>

#include "image_view.h"

namespace sinevane {

// A whole number in min..max, decimal digits only; throws UsageError naming
// the option and the range.
uint64_t ParseWhole(const std::string& option, const std::string& text, uint64_t min, uint64_t max);

// A decimal number such as -2.5, 1e3, inf or nan; none for any other text.
std::optional<double> ParseReal(const std::string& text);

// A coefficient rounded to single precision, as the settings hold it; throws
// UsageError unless it is finite once rounded.
float ParseCoefficient(const std::string& option, const std::string& text);

// ball, cube, frame, ring, or a number 0..255.
uint8_t ParsePen(const std::string& text);
std::string PenName(uint8_t shape); // the name, or the number for the others

// white or none.
Background ParseBackground(const std::string& text);

// Six hex digits RRGGBB, optional 0x prefix.
uint32_t ParseColour(const std::string& text);

// The text in double quotes, control characters written as escapes, so a
// message that shows it stays on one line.
std::string Quoted(const std::string& text);

// The shortest text that reads back as the same single-precision value.
std::string CoefficientText(float value);

} // namespace sinevane
