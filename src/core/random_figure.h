#pragma once
// A figure picked at random among the settings a user can reach by stepping
// in the window, and the options that make it again.

#include <cstdint>
#include <optional>
#include <string>

#include "settings.h"
#include "sweep.h"

namespace sinevane {

// Figure, coefficients, pen, colour, smooth and grid picked by `seed`; the
// rest of `base` stays. The same seed gives the same settings everywhere.
DrawingSettings RandomSettings(DrawingSettings base, uint64_t seed);

// A seed nobody chose.
uint64_t FreshSeed();

// The options that set the figure settings to these values, leaving out the
// swept setting, which the sweep sets.
std::string EquivalentOptions(const DrawingSettings& settings, std::optional<SweptSetting> swept);

} // namespace sinevane
