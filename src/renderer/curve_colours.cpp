/*
 * Splits a gradient word into its top byte and low 24 bits to check it, write it as text, read it
 * back or turn it into colours. The top byte picks a row of one constant table or, past its end, a
 * blend from the pen colour. BandColours samples GradientColour once per band, and that leaves the
 * blending of two neighbouring stops to Mix. ChooserFor prepares the matching BandChooser, whose
 * Band gives an index into such a list.
 */
#include "renderer/curve_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sinevane {

namespace {

// Perceptually even from dark to light, and still even in grey.
constexpr std::array<uint32_t, 9> Viridis = {0x440154, 0x472C7A, 0x3B518B, 0x2C718E, 0x21908D,
                                             0x27AD81, 0x5CC863, 0xAADC32, 0xFDE725};
// Blue to yellow, with no red against green: readable by those who cannot
// tell them apart, and in grey.
constexpr std::array<uint32_t, 9> BlueYellow = {0x00204D, 0x00336F, 0x39486B, 0x575C6D, 0x707173,
                                                0x8A8779, 0xA69D75, 0xC4B56C, 0xFFEA46};
// Dark red through orange to yellow: warm pens on paper.
constexpr std::array<uint32_t, 5> Fire = {0x3B0000, 0x900C00, 0xD83A00, 0xFF9000, 0xFFD940};
// Black to a grey that still shows on white paper.
constexpr std::array<uint32_t, 2> Grey = {0x000000, 0xC0C0C0};

// A row's position is the index held in gradient words, so reordering rows changes what existing
// words mean. Each row needs at least two stops, since GradientColour subtracts 2 from their
// count.
constexpr std::array<NamedGradient, 4> Gradients = {{
    {"viridis", "perceptually even, purple to yellow", Viridis},
    {"blue-yellow", "colour-blind safe, blue to yellow", BlueYellow},
    {"fire", "dark red to yellow", Fire},
    {"grey", "black to light grey", Grey},
}};

constexpr const char* PenToPrefix = "pen-to:";

uint32_t Mix(uint32_t from, uint32_t to, double t)
{
    uint32_t word = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double a = double((from >> shift) & 0xFF), b = double((to >> shift) & 0xFF);
        // With t in 0..1 the rounded channel stays within 0..255 and cannot spill into its
        // neighbour; 0x00 to 0xFF at 0.5 gives 127.5, rounded to 128.
        word |= uint32_t(std::lround(a + (b - a) * t)) << shift;
    }
    return word;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::span<const NamedGradient> NamedGradients() { return Gradients; }

bool GradientWordValid(uint32_t word)
{
    const uint32_t index = word >> 24;
    if (index == PenToGradient) return true;
    // Low bits must be zero here, so that a named gradient has just one valid word.
    return index < Gradients.size() && (word & 0xFFFFFFu) == 0;
}

std::string GradientText(uint32_t word)
{
    const uint32_t index = word >> 24;
    if (index < Gradients.size()) return Gradients[index].Name;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", unsigned(word & 0xFFFFFFu));
    return PenToPrefix + std::string(hex);
}

std::optional<uint32_t> GradientOfText(const std::string& text)
{
    for (std::size_t i = 0; i < Gradients.size(); ++i) {
        if (text == Gradients[i].Name) return uint32_t(i) << 24;
    }
    const std::string prefix = PenToPrefix;
    // The exact length leaves six digits for the loop, so the colour cannot reach the top byte.
    if (text.size() != prefix.size() + 6 || text.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    uint32_t colour = 0;
    for (std::size_t i = prefix.size(); i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0) return std::nullopt;
        colour = colour << 4 | uint32_t(digit);
    }
    return PenToWord(colour);
}

uint32_t GradientColour(uint32_t gradient, uint32_t penColour, double t)
{
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const uint32_t index = gradient >> 24;
    if (index >= Gradients.size()) return Mix(penColour & 0xFFFFFFu, gradient & 0xFFFFFFu, t);
    const std::span<const uint32_t> stops = Gradients[index].Stops;
    const double at = t * double(stops.size() - 1);
    // With nine stops, t = 0.3 gives 2.4: stop 2 blended 0.4 towards stop 3. At t = 1 the minimum
    // holds low at 7, so low + 1 is still the last stop.
    const std::size_t low = std::min(std::size_t(at), stops.size() - 2);
    return Mix(stops[low], stops[low + 1], at - double(low));
}

std::vector<uint32_t> BandColours(uint32_t gradient, uint32_t penColour, int bands)
{
    std::vector<uint32_t> colours(std::size_t(std::max(bands, 1)));
    for (std::size_t k = 0; k < colours.size(); ++k) {
        // Five bands sample at 0, 0.25, 0.5, 0.75 and 1; a single band would divide by zero, so it
        // takes the start.
        const double t = colours.size() > 1 ? double(k) / double(colours.size() - 1) : 0.0;
        colours[k] = GradientColour(gradient, penColour, t);
    }
    return colours;
}

std::optional<BandChooser> ChooserFor(const CurveColours& colours, std::span<const SamplePosition> samples)
{
    if (colours.Mode == ColourMode::Pen || samples.empty()) return std::nullopt;
    BandChooser chooser;
    chooser.Mode = colours.Mode;
    // Band's indexes fit a BandColours list made with this clamped count: a count of 1 becomes 2
    // here, but gives one colour there.
    chooser.Bands = std::clamp<int>(colours.Bands, MinColourBands, MaxColourBands);
    chooser.Steps = uint32_t(samples.size() - 1);
    const auto [back, front] = std::minmax_element(samples.begin(), samples.end(),
        [](const SamplePosition& a, const SamplePosition& b) { return a.Depth < b.Depth; });
    chooser.Range = {back->Depth, front->Depth};
    return chooser;
}

} // namespace sinevane
