#pragma once
// Values as the user writes them, on the command line, typed into a value box
// of the window or the page, or in a link: one rule for every number, the text
// exactly, without spaces, so " 5" is refused everywhere alike.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/quoted.h"

namespace sinevane {

// What the user wrote cannot be used; the text says why and names the option
// or value it was meant for.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A whole number in min..max, decimal digits only; throws UsageError naming
// `name` and the range.
uint64_t ParseWhole(const std::string& name, const std::string& text, uint64_t min, uint64_t max);

// A decimal number such as -2.5, 1e3, inf or nan; none for any other text.
// One beyond double precision's range is an infinity or a zero of its sign.
std::optional<double> ParseReal(const std::string& text);

// A coefficient rounded to single precision, as the settings hold it; throws
// UsageError unless it is finite once rounded.
float ParseCoefficient(const std::string& name, const std::string& text);

// ball, cube, frame, ring, or a number 0..255 (PenName in settings.h writes
// them); throws UsageError naming `name`.
uint8_t ParsePen(const std::string& text, const std::string& name = "--pen");

// Six hex digits RRGGBB, optional 0x prefix; throws UsageError naming `name`.
uint32_t ParseColour(const std::string& text, const std::string& name = "--color");
std::string ColourText(uint32_t colour); // RRGGBB of the low 24 bits

// The shortest text that reads back as the same single-precision value.
std::string CoefficientText(float value);

} // namespace sinevane
