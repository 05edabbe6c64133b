#pragma once
// A figure picked at random among the settings a user can reach by stepping
// in the window.

#include <cstdint>

#include "core/settings.h"

namespace sinevane {

// Figure, coefficients, pen, colour, smooth and grid picked by `seed`; the
// rest of `base` stays. The same seed gives the same settings everywhere.
DrawingSettings RandomSettings(DrawingSettings base, uint64_t seed);

// A seed nobody chose.
uint64_t FreshSeed();

} // namespace sinevane
