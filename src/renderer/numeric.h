#pragma once
// Rounding and sign rules shared by the renderer and the value stepping.
// The figures depend on them bit for bit.

#include <cstdint>

namespace sinevane {

// Halves go away from zero: 2.5 -> 3, -2.5 -> -3, -0.5 -> -1. The sum is formed
// in double so that a float just below a half cannot round up to it. Callers
// pass values well inside the 16-bit range (figure coordinates and depths).
inline int16_t RoundToInt(float x)
{
    const double shifted = x >= 0.0f ? double(x) + 0.5 : double(x) - 0.5;
    return static_cast<int16_t>(static_cast<int32_t>(shifted));
}

// std::lround of a double well inside the int range, without a call into
// the library: the truncation and what it cut off are both exact.
inline int RoundHalfAway(double x)
{
    auto whole = static_cast<int64_t>(x);
    const double cut = x - static_cast<double>(whole);
    if (cut >= 0.5) ++whole;
    else if (cut <= -0.5) --whole;
    return static_cast<int>(whole);
}

inline float FloatSign(float x)
{
    if (x > 0.0f) return 1.0f;
    if (x < 0.0f) return -1.0f;
    return 0.0f;
}

inline int16_t IntSign(int16_t v)
{
    return static_cast<int16_t>((v > 0) - (v < 0));
}

} // namespace sinevane
