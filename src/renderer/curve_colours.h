#pragma once
// Colour along the curve: the figure's samples cut into bands, each band
// drawn with a pen of its own colour, the colours taken from a gradient by
// the sample's place on the curve or by its depth.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "renderer/figure_samples.h"

namespace sinevane {

enum class ColourMode : uint8_t {
    Pen,   // the one pen colour
    Along, // by the sample's place on the curve, i / Steps
    Depth, // by the sample's depth, from the back to the front of the figure
};

constexpr uint8_t MinColourBands = 2;
constexpr uint8_t MaxColourBands = 64;
constexpr uint8_t StartColourBands = 32;

// A gradient as a word: a named gradient's index in the top byte and zero
// below, or PenToGradient in the top byte and the second colour 0x00RRGGBB
// below, the gradient then running from the pen colour to it.
constexpr uint32_t PenToGradient = 0xFF;
constexpr uint32_t PenToWord(uint32_t colour) { return PenToGradient << 24 | (colour & 0xFFFFFFu); }

struct NamedGradient {
    const char* Name;
    const char* Words; // as a picker describes it
    std::span<const uint32_t> Stops; // 0x00RRGGBB, evenly spaced from 0 to 1
};

// The named gradients, by index; the first is the default.
std::span<const NamedGradient> NamedGradients();

// Whether a word names a gradient.
bool GradientWordValid(uint32_t word);
// "viridis", "pen-to:FF8000"; and back, none for text naming no gradient.
std::string GradientText(uint32_t word);
std::optional<uint32_t> GradientOfText(const std::string& text);

struct CurveColours {
    ColourMode Mode = ColourMode::Pen;
    uint32_t Gradient = 0; // a gradient word
    uint8_t Bands = StartColourBands;

    bool operator==(const CurveColours&) const = default;
};

// The gradient's colour at t in 0..1, each channel rounded to the nearest.
uint32_t GradientColour(uint32_t gradient, uint32_t penColour, double t);
// The colour of each of `bands` bands: the first band takes the gradient's
// start and the last its end.
std::vector<uint32_t> BandColours(uint32_t gradient, uint32_t penColour, int bands);

// The band of a place t in 0..1 (a sample's i / Steps, or its depth within
// the figure's range): t * bands rounded down, the end in the last band.
inline int BandAt(double t, int bands)
{
    const int band = int(t * double(bands));
    return band < 0 ? 0 : band >= bands ? bands - 1 : band;
}

// Depth mode's range: the depths of the figure's samples from the farthest
// to the nearest, found in a pass over them before any is stamped. A flat
// figure lies wholly in the first band.
struct DepthRange {
    int Back = 0, Front = 0;
    double Place(int depth) const { return Front > Back ? double(depth - Back) / double(Front - Back) : 0.0; }
};

// The band of each stamp of a figure, for the tracer that stamps it and the
// drawing that follows it.
struct BandChooser {
    ColourMode Mode = ColourMode::Along;
    int Bands = StartColourBands;
    uint32_t Steps = 0; // the index of the last sample
    DepthRange Range;

    // Sub-step k of n of smooth mode's line from sample i - 1 to sample i,
    // at depth `depth`; k = n is sample i itself, as is k = n = 0.
    int Band(uint32_t i, uint32_t k, uint32_t n, int depth) const
    {
        if (Mode == ColourMode::Depth) return BandAt(Range.Place(depth), Bands);
        if (Steps == 0) return 0;
        const double place = k >= n ? double(i) : double(i - 1) + double(k) / double(n);
        return BandAt(place / double(Steps), Bands);
    }
};

// The chooser of a figure of these samples; none in the Pen mode.
std::optional<BandChooser> ChooserFor(const CurveColours& colours, std::span<const SamplePosition> samples);

} // namespace sinevane
