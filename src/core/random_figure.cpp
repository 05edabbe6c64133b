#include "core/random_figure.h"

#include <random>

#include "core/value_entry.h"
#include "core/value_readers.h"

namespace sinevane {

namespace {

// A uniform draw from 0..count-1 of our own: the standard distributions differ
// between libraries, and a seed must give the same figure everywhere.
uint64_t Draw(std::mt19937_64& rng, uint64_t count)
{
    const uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % count;
    uint64_t v = 0;
    do v = rng();
    while (v >= limit);
    return v % count;
}

// Up to this many steps from zero with one of the window's step sizes: every
// such value is one the stepping reaches, from fine to coarse.
constexpr int64_t MaxSteps = 100;

} // namespace

DrawingSettings RandomSettings(DrawingSettings base, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    base.FigureType = uint8_t(1 + Draw(rng, 3));
    for (float& k : base.Coefficients) {
        const float step = StepSizes[MinStepIndex + Draw(rng, MaxStepIndex - MinStepIndex + 1)];
        const int64_t steps = int64_t(Draw(rng, 2 * MaxSteps + 1)) - MaxSteps;
        k = float(double(steps) * double(step)); // as a step lands: n times the step size
    }
    base.PenShape = uint8_t(1 + Draw(rng, 4));
    base.PenColor = Palette[Draw(rng, Palette.size())];
    base.Smooth = Draw(rng, 2) == 1;
    base.Grid = Draw(rng, 2) == 1;
    return base;
}

uint64_t FreshSeed()
{
    std::random_device device;
    return (uint64_t(device()) << 32) ^ device();
}

} // namespace sinevane
