#pragma once
// The figure renderer: one square surface with its depth buffer, the pen, and
// the curve tracer that stamps the pen along a figure. A surface of any side
// draws the window's 800 x 800 figure scaled (see SurfaceScale).

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "renderer/figure_samples.h"
#include "renderer/curve_colours.h"
#include "renderer/figure_view.h"
#include "renderer/pen.h"
#include "renderer/surface.h"

namespace sinevane {

// Raised by DrawFigure when a coefficient the figure needs is not a number.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by DrawFigure when its stop flag was seen set: the surface holds part
// of the figure, and whoever set the flag wanted none of it.
class RenderStopped : public std::runtime_error {
public:
    RenderStopped() : std::runtime_error("the drawing was stopped") {}
};

// A figure-space point on the surface: continuous pixel coordinates (pixel p
// spans p .. p + 1; the point lies in the middle of what its pixel on the 800
// surface turns into) and the depth in the depth buffer's units.
struct SurfacePoint {
    double Column, Row, Depth;
};

struct GridLinePlan;
struct PenPlanes;
class DrawnTiles;
class TraceScratch;
class BandScratch;

// Rows of a band a thread draws come in multiples of this: whole tiles of
// what was drawn and whole cache lines of depth cells.
constexpr int BandRows = 32;
constexpr int MaxBands = 256;

class Renderer {
public:
    // Throws std::invalid_argument for a side outside MinSurfaceSide..MaxSurfaceSide.
    explicit Renderer(int side = SurfaceSize);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int Side() const { return scale_.Side; }
    const SurfaceScale& Scale() const { return scale_; }

    // What the figure left: the surface, the depth at a pixel, and whether a
    // pixel was drawn on.
    const RenderSurface& FigureBitmap() const { return figureBitmap_; }
    int16_t Depth(int column, int row) const { return depthBuffer_[DepthIndex(column, row, Side())]; }
    std::span<const int16_t> DepthBuffer() const { return depthBuffer_; } // column-major: DepthIndex()
    SurfacePoint Project(double x, double y, double z) const;
    // One row of coverage: 255 where a stamp or a grid line drew since the last
    // clear, 0 where the clear's white still shows. `out` takes Side() bytes.
    // Rows read in order cost least; not from two threads at once.
    void CoverageRow(int row, uint8_t* out) const;

    // Surface, depth buffer and grid; coordinates are those of the 800 figure.
    void ClearFigure();
    void DrawGrid();
    void GridLineX(int16_t x1, int16_t x2, int16_t y, int16_t z);
    void GridLineY(int16_t x, int16_t y1, int16_t y2, int16_t z);
    void GridLineZ(int16_t x, int16_t y, int16_t z1, int16_t z2);

    // Pen. SelectPen builds the pen of this shape and colour at this surface's
    // scale, unless it is the pen already held. SetPen takes a pen of
    // Scale().PenSide cells across, or throws std::invalid_argument.
    void SelectPen(uint8_t shape, uint32_t colour);
    void SetPen(Pen pen);
    const Pen& FigurePen() const { return pen_; }
    // Stamps the pen with its top-left cell at column x, row y of this
    // surface, at depth z in its units; the whole pen must lie on the surface.
    void StampPen(int16_t x, int16_t y, int16_t z);

    // Tracer.
    void SetAngles(float a, float b, float c, float d);
    void SetSmooth(uint8_t on) { smoothFlag_ = on; }
    void SetGrid(uint8_t on) { gridFlag_ = on; }
    void SetSteps(uint16_t steps) { steps_ = steps; }
    // The angle the figure and its grid are seen from.
    void SetView(const FigureView& view) { view_ = view; }
    // For tests: false draws every turned figure over the deepest clear,
    // with the kernels that test filled cells only (see turnedClear_).
    void AllowShallowClears(bool allowed) { shallowClears_ = allowed; }
    const FigureView& View() const { return view_; }
    // Colour along the curve: in the Pen mode the one pen draws every stamp;
    // otherwise each stamp takes the pen of its band, built as SelectPen
    // builds the pen chosen but in the band's colour. A pen set from cells
    // (SetPen) has no shape to build again and draws alone.
    void SetColours(const CurveColours& colours) { colours_ = colours; }
    const CurveColours& Colours() const { return colours_; }
    // How the last DrawFigure chose each stamp's band, and the colour of each
    // band; none and empty when one pen drew it.
    const std::optional<BandChooser>& Bands() const { return chooser_; }
    std::span<const uint32_t> BandColourWords() const { return bandColours_; }
    // Threads a figure is drawn on, each taking a band of rows; the picture
    // is the one a single thread draws. At least 1. With `minCellsABand`, a
    // figure whose stamps promise fewer pen cells than that a band takes
    // fewer bands: starting a thread costs more than a light figure's stamps.
    void SetThreads(int threads, double minCellsABand = 0)
    {
        threads_ = std::max(1, threads);
        minCellsABand_ = minCellsABand;
    }
    int Threads() const { return threads_; }
    const std::array<float, 4>& Angles() const { return angles_; } // radians per sample: a, b, c, d
    // With `stop`, the tracer looks at it as it goes and throws RenderStopped
    // soon after it is set.
    void DrawFigure(uint8_t figureType, const std::atomic<bool>* stop = nullptr);
    // The stamp positions of the samples of the last DrawFigure, on the 800
    // figure; empty before the first.
    std::span<const SamplePosition> TracedSamples() const;
    // In a turned view, a 1 for each of them stamped on its own, after a
    // hidden sample; empty in the default view.
    std::span<const uint8_t> TracedStarts() const;
    // The stamps of smooth mode from the previous sample to this one, both
    // stamp positions of the 800 figure.
    void ConnectSamples(const SamplePosition& from, const SamplePosition& to);

    // Every stamp a figure asks for, and those of them left out because they
    // provably change nothing.
    uint64_t StampsMade() const { return stampsMade_; }
    uint64_t StampsSkipped() const { return stampsSkipped_; }

    // The one depth test: a strictly nearer depth wins the pixel.
    bool Nearer(int column, int row, int16_t depth) const { return depth > Depth(column, row); }

private:
    // A block of `width` x `height` pixels from (column, row), each plotted at
    // one depth; `writeDepth` false colours the winners only.
    void PlotBlock(int column, int row, int width, int height, int16_t depth, uint32_t colour, bool writeDepth);
    void GridLine(const GridLinePlan& line);
    // The turned view's figure and grid.
    void DrawTurnedGrid();
    void PrepareTurned(uint8_t figureType);
    void FinishTurned(bool rowsDone = false);
    void FinishTurnedRows(int first, int end);
    // The depth a clear leaves: a turned view's figure reaches far deeper.
    int16_t ClearDepth() const { return view_.IsDefault() ? scale_.Floor : turnedClear_; }
    static constexpr int16_t TurnedFloor = -32768;
    struct TraceCount {
        uint64_t Made = 0, Skipped = 0;
    };
    template <class Record, bool Scaled>
    // `counting`: every stamp of the figure is counted, even those wholly
    // outside rows first .. end - 1; otherwise such segments are passed over.
    TraceCount Trace(Record* record, BandScratch& band, int first, int end, bool counting,
                     const std::atomic<bool>* stop);
    void FillCoverageBand(int first) const;

    SurfaceScale scale_;
    RenderSurface figureBitmap_;
    AlignedVector<int16_t> depthBuffer_;
    std::unique_ptr<DrawnTiles> drawn_; // on the window's surface, all of it
    std::vector<uint32_t> depthAxisPixels_; // pixel offsets, sorted: see CoverageRow
    int16_t clearedTo_ = 0; // the depth the last clear left where it cleared
    // A turned figure whose depths span less than an empty pen cell lies
    // below the lowest of them is drawn over a clear just below its own
    // depths, by the kernels of the default view; the cells left at that
    // clear are set to TurnedFloor after. Otherwise the clear is TurnedFloor
    // and the kernels test filled cells only.
    int16_t turnedClear_ = TurnedFloor;
    int turnedLowest_ = 0; // pen heights no higher than this cannot win over that clear
    bool shallowClears_ = true;
    // Whether the depths of rows First .. First + Rows - 1 lie above the
    // floor, a bit a row in a mask a column, until the next drawing.
    struct CoverageBand {
        static constexpr int Rows = 32;
        int First = -1;
        std::vector<uint32_t> Masks;
    };
    mutable CoverageBand coverage_;

    Pen pen_;
    std::unique_ptr<PenPlanes> planes_; // the pen as the stamp kernels read it
    uint64_t penBuilds_ = 1; // a new number for each pen set
    // The band pens of this surface by (shape, colour), built on first use
    // and kept for the figures after.
    struct CachedPlanes {
        uint8_t Shape;
        uint32_t Colour;
        std::unique_ptr<PenPlanes> Planes;
    };
    std::vector<CachedPlanes> penCache_;
    const PenPlanes& CachedPen(uint8_t shape, uint32_t colour);
    void ChooseBandPens();
    CurveColours colours_;
    std::optional<BandChooser> chooser_;
    std::vector<uint32_t> bandColours_;
    std::vector<const PenPlanes*> bandPens_; // empty: the one pen

    std::array<float, 4> angles_{};
    uint8_t smoothFlag_ = 0;
    uint8_t gridFlag_ = 0;
    uint16_t steps_ = 0;
    FigureView view_;
    int threads_ = 1;
    double minCellsABand_ = 0;
    // Milliseconds a promised stamp took in each group of BandRows rows, as
    // the last figure on several threads measured it: figures drawn one after
    // another, as a drag draws them, share out their bands by it.
    std::vector<double> rowCosts_;
    void MeasureRowCosts(const std::vector<int>& edges, const std::vector<double>& promised,
                         const std::vector<double>& took);

    uint64_t stampsMade_ = 0;
    uint64_t stampsSkipped_ = 0;
    std::unique_ptr<TraceScratch> scratch_;
};

} // namespace sinevane
