#pragma once
// The curve as the tracer draws it, for writers that follow it as a line
// rather than as pixels: where a stamp's pen is centred on a surface, the
// walk from one sample to the next by the sub-step rule of smooth mode, and
// how wide and high the pen reaches; and the curve in figure space, for
// writers that follow the curve itself rather than its pixels.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "renderer/figure_samples.h"
#include "renderer/pen.h"
#include "renderer/sub_steps.h"
#include "renderer/surface.h"

namespace sinevane {

// The middle of a stamp's pen on a surface, in continuous pixel coordinates
// (pixel p spans p .. p + 1), and the stamp's depth in the surface's units.
struct WalkPoint {
    double Column, Row;
    int16_t Depth;

    int PixelColumn() const { return int(Column); }
    int PixelRow() const { return int(Row); }
};

// A pen as a stroke sees it:
// - Middle: the middle of the span of its filled cells, from the pen's first
//   cell, the same across and down for every shape (scaled, a shape's rule
//   does not always fill the pen's last cells, so it is not always half the pen);
// - Width: the widest round stroke about the middle that stays within the
//   pen's outline (hollow shapes count as filled);
// - Height: the height of its highest cell, in depth units.
struct PenReach {
    double Width;
    double Middle;
    int16_t Height;
};

PenReach ReachOf(const Pen& pen);

// The colour the picture shows of a stamp of this pen nearest its middle:
// that of the filled cell nearest the middle, passing over cells of the
// colour `unlike` (a white pen's front on a white background) unless every
// filled cell has it. Ties go to the cell nearer the upper left, where the
// light is, then to the one further left.
uint32_t CentreColour(const Pen& pen, const PenReach& reach, std::optional<uint32_t> unlike = std::nullopt);

// Where the middle of the pen of a stamp of the 800 figure at this position lands.
WalkPoint StampCentre(const SurfaceScale& scale, const PenReach& pen, const SamplePosition& stamp);

// Visits the stamps smooth mode makes from sample `from` to sample `to` on a
// surface of this scale, in the order the tracer makes them: every sub-step
// and, scaled up, the stamps between, at least one a pixel along the line;
// the last is `to` itself. `from` is not repeated. `visit`(x, y, z) takes the
// pen's top-left cell in the surface's pixels and its depth in the surface's
// units; the pen's middle lies PenReach::Middle further right and down.
// `subStep`(k, n, depth) comes before the stamps of each sub-step, as the
// tracer's bands take it (BandChooser::Band).
struct NoSubSteps {
    void operator()(uint32_t, uint32_t, int16_t) const {}
};

template <class Visit, class OnSubStep = NoSubSteps>
void VisitSegment(const SurfaceScale& scale, const SamplePosition& from, const SamplePosition& to, Visit&& visit,
                  OnSubStep subStep = {})
{
    // The 800 surface places every stamp where it is and adds none between.
    struct Unscaled {
        Visit& Out;
        OnSubStep& Step;
        void operator()(int16_t x, int16_t y, int16_t z) { Out(int(x), int(y), z); }
        void SubStep(uint32_t k, uint32_t n, int16_t depth) { Step(k, n, depth); }
        void Between(const SubStepLine&, const SamplePosition&, const SamplePosition&) {}
    };
    struct Scaled {
        const SurfaceScale& Scale;
        Visit& Out;
        OnSubStep& Step;
        void operator()(int16_t x, int16_t y, int16_t z) { Out(Scale.Position(x), Scale.Position(y), Scale.Depth(z)); }
        void SubStep(uint32_t k, uint32_t n, int16_t depth) { Step(k, n, depth); }
        void Between(const SubStepLine& line, const SamplePosition& previous, const SamplePosition& next)
        {
            BetweenSubSteps(Scale, line, previous, next, [this](int x, int y, int16_t z, LeadCells) { Out(x, y, z); });
        }
    };
    if (scale.Side == SurfaceSize) {
        Unscaled walker{visit, subStep};
        SubSteps(from, to, walker);
    } else {
        Scaled walker{scale, visit, subStep};
        SubSteps(from, to, walker);
    }
}

// The same stamps, appended to `out`.
void WalkSegment(const SurfaceScale& scale, const PenReach& pen, const SamplePosition& from, const SamplePosition& to,
                 std::vector<WalkPoint>& out);

// How many samples a figure that retraces itself needs: up to and including
// the first sample, once the figure has left its start, that repeats the
// start, where every angle the figure uses has come round to whole turns (a
// sample that merely passes the start's pixel does not count); all of them
// otherwise.
std::size_t SamplesBeforeRepeat(uint8_t figureType, const std::array<float, 4>& angles,
                                std::span<const SamplePosition> samples);

// The figure as a curve in figure space. Smooth mode joins two samples by
// the straight line between them, so the curve is the line through these points.
struct FigureCurve {
    std::vector<FigurePoint> Points;       // figure space: x right, y down, z toward the viewer
    std::vector<SamplePosition> Positions; // where the tracer stamps each one
    bool Closed = false;                   // the last point joins the first

    // Every sample at one stamp position: nothing to follow.
    bool SinglePoint() const;
};

// Samples 0 .. steps, with angles in radians per sample as Renderer::Angles
// holds them, cut before the sample that repeats the start (see
// SamplesBeforeRepeat); a cut curve is Closed. Throws RenderError where DrawFigure does.
FigureCurve TraceCurve(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps);

// Whether samples 0 .. steps all lie at one place. False when an angle the
// figure uses is not a number: drawing such a figure fails in its own words.
bool SinglePoint(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps);

// The pen's width in pixels of a surface at `scale`: 31 at the window's 800,
// where a pixel is one unit of figure space.
constexpr double PenWidthAt(double scale) { return PenSize * scale; }

} // namespace sinevane
