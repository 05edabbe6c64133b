#pragma once
// The parts of a rendered figure's curve that the picture shows, as lines:
// the curve walked as the tracer stamps it, each point tested against the
// depths the figure left.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/settings.h"
#include "renderer/curve_colours.h"
#include "renderer/curve_walk.h"

namespace sinevane {

class Renderer;

// One line of the curve, in the surface's continuous pixel coordinates. A
// single point is a dot.
struct CurvePoint {
    double Column, Row;
    bool operator==(const CurvePoint&) const = default;
};
using CurveRun = std::vector<CurvePoint>;

// Takes the runs point by point, as the walk finds them.
class RunSink {
public:
    virtual ~RunSink() = default;
    virtual void Start(const CurvePoint& first) = 0;
    virtual void Next(const CurvePoint& point) = 0;
    virtual void End() = 0;
    // With colour bands, the band of the run that starts next.
    virtual void StartBand(int) {}
};

// What the walk follows: the samples of a figure as the tracer stamps them on
// the 800 figure, and the pen and scale of the surface.
struct TracedFigure {
    const SurfaceScale& Scale;
    const Pen& FigurePen;
    std::span<const SamplePosition> Samples;
    uint8_t FigureType;
    std::array<float, 4> Angles; // radians per sample
    bool Smooth;
    // A turned view: a 1 for each sample after a hidden one, which no line
    // joins to the one before; empty in the default view.
    std::span<const uint8_t> Starts = {};
    // With colour bands, how each stamp took its band, and the bands' colours.
    const BandChooser* Chooser = nullptr;
    std::span<const uint32_t> BandColours = {};
};

// The figure `renderer` last drew.
TracedFigure TracedBy(const Renderer& renderer, uint8_t figureType, bool smooth);

// A figure sampled for a surface of `side`, not drawn: what a walk that
// keeps every part needs. Throws RenderError where drawing it would.
class SampledFigure {
public:
    SampledFigure(const DrawingSettings& settings, int side);
    TracedFigure Traced() const;

private:
    SurfaceScale scale_;
    Pen pen_;
    std::vector<SamplePosition> samples_;
    std::vector<uint8_t> starts_;
    uint8_t figureType_;
    std::array<float, 4> angles_;
    bool smooth_;
    std::optional<BandChooser> chooser_;
    std::vector<uint32_t> bandColours_;
};

// The visible runs of the curve (figure type `figureType` with its angles and
// `smooth`), handed to `out` as they are found. With colour bands a run is of
// one band: where the band changes, the run ends at the point the next one
// starts from, and the walk visits every stamp. In smooth mode the curve is
// walked one point a surface pixel; without it, samples are joined only where
// their pens overlap nearly whole, and the others are dots.
// With `depths`, the renderer that drew the figure, a point is visible unless
// the depth at its pixel is nearer than the curve's own stamps within half a
// pen of it along the walk, raised by the pen's highest cell: so the pen's
// own relief, and the curve turning toward the viewer, never hide the curve,
// while another part of it or a grid line more than the pen's height in front
// does. The walk holds no more than a pen's width of points at a time.
// Without depths every part is kept, and the walk visits the samples alone
// wherever that gives the same runs: its time does not grow with the surface.
// Returns false, with the open run left unfinished, once `stop` is set.
bool WalkRuns(const TracedFigure& figure, const Renderer* depths, RunSink& out,
              const std::atomic<bool>* stop = nullptr);

// The runs of the figure the renderer last drew, whole, or every part with
// `keepHidden`.
std::vector<CurveRun> CurveRuns(const Renderer& renderer, uint8_t figureType, bool smooth, bool keepHidden);

} // namespace sinevane
