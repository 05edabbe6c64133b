#pragma once
// A value typed into a value box instead of stepped: read by the rules and
// within the ranges the command-line renderer takes for the same setting.

#include <cstdint>
#include <string>

#include "core/settings.h"

namespace sinevane {

// The value's name as the window labels its box: "step size", "a" to "d",
// "steps".
std::string ValueName(uint8_t index);

// The value as it is typed back: exact, not rounded as the box shows it.
std::string EditText(const DrawingSettings& settings, uint8_t index);

// Sets value `index` from `text`. The step size takes one of the step sizes,
// a coefficient any finite number, the sample count a whole number from 0 to
// 65535. Throws UsageError naming the value, and changes nothing, for any
// other text.
void EnterValue(DrawingSettings& settings, uint8_t index, const std::string& text);

struct SettingRow;
// Text a person typed, as the readers take it: without the spaces and tabs
// around it, and for a real number a lone decimal comma read as a point.
std::string ForgivenText(const SettingRow& row, const std::string& typed);

} // namespace sinevane
