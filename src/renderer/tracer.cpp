// The curve tracer: samples a figure, projects it and stamps the pen. The
// figure is traced on the 800 surface; a surface of another side places each
// stamp scaled (SurfaceScale) and, in smooth mode, adds the stamps between.
#include "renderer/renderer.h"

#include <algorithm>
#include <climits>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "renderer/drawn_tiles.h"
#include "renderer/figure_samples.h"
#include "renderer/grid_lines.h"
#include "renderer/numeric.h"
#include "renderer/row_bands.h"
#include "renderer/stamp_kernels.h"
#include "renderer/sub_steps.h"
#include "renderer/trace_memory.h"
#include "renderer/view_projection.h"

namespace sinevane {

namespace {

// On large surfaces the stamps between sub-steps need not lie a pixel apart:
// a pen's middle is flat over a few pixels there, and each shows only about
// its middle. Below a scale of 4.5, as at 1600, one a pixel.
inline int BetweenSpacing(const SurfaceScale& scale) { return std::max(1, (scale.Unit + 1) / 3); }

// Places the 800 figure's stamps on the surface and stamps them through the
// chosen kernel, counting; with a record, leaves out the stamps it proves
// useless. Every stamp made marks the tiles it covers. Only rows First ..
// End - 1 of the surface are drawn: a stamp across the band's edge is
// clipped to it, one outside it is only counted.
template <class Record, bool Scaled>
struct Stamper {
    const PenPlanes* Pen; // the band's pen, or the one pen
    int16_t* Depth;
    uint32_t* Pixels;
    const SurfaceScale& Scale;
    DrawnTiles& Drawn;
    Record* Recorded;
    int First = 0;
    int End = Scale.Side;
    NewCells* Fresh = nullptr; // scaled: only what can win over the stamp before
    StampFunction Kernel = ChosenStampKernel(Scale.Side, Pen->Side);
    CellsFunction Cells = ChosenCellsKernel();
    // A turned view: stamps may reach past the surface's edges and are cut
    // to it, and only the pen's filled cells may win.
    bool Clipped = false;
    // Pen cells no higher than this cannot win over a cleared surface.
    int Lowest = Scale.Floor - FigureReachZ * Scale.Unit;
    uint64_t Made = 0;
    uint64_t Skipped = 0;
    // The whole stamp asked for last, drawn or left out: either way the
    // depths of this band lie at or above its cells.
    bool HaveBefore = false;
    int BeforeX = 0, BeforeY = 0;
    int16_t BeforeZ = 0;

    // With bands, each stamp takes the pen of its own band; Sample is the
    // sample whose stamps come next.
    const BandChooser* Chooser = nullptr;
    const PenPlanes* const* BandPens = nullptr;
    uint32_t Sample = 0;

    // Sub-step k of n toward Sample, or with k = n = 0 the sample itself.
    [[gnu::always_inline]] void SubStep(uint32_t k, uint32_t n, int16_t depth)
    {
        if (Chooser) Pen = BandPens[Chooser->Band(Sample, k, n, depth)];
    }

    // A stamp of the 800 figure: the pen's top-left cell at (x, y), depth z.
    [[gnu::always_inline]] void operator()(int16_t x, int16_t y, int16_t z)
    {
        if constexpr (Scaled) OnSurface(Scale.Position(x), Scale.Position(y), Scale.Depth(z), x, y, z);
        else OnSurface(x, y, z, x, y, z);
    }

    // A stamp in the surface's own pixels and depth units; the record knows
    // it as the 800 figure's stamp at (figureX, figureY), depth figureZ.
    [[gnu::always_inline]] void OnSurface(int x, int y, int16_t z, int figureX, int figureY, int16_t figureZ)
    {
        ++Made;
        const bool after = HaveBefore;
        const int dx = x - BeforeX, dy = y - BeforeY, dz = z - BeforeZ;
        if constexpr (Scaled) Asked(x, y, z);
        if (y >= End || y + Pen->Side <= First) return;
        if (Clipped && (x >= Scale.Side || x + Pen->Side <= 0)) return;
        if (Recorded && (Scaled ? Recorded->Covered(figureX, figureY, figureZ) : Recorded->Covered(x, y, z))) {
            ++Skipped;
            return;
        }
        const int r0 = std::max(0, First - y), r1 = std::min(Pen->Side, End - y);
        const int c0 = Clipped ? std::max(0, -x) : 0, c1 = Clipped ? std::min(Pen->Side, Scale.Side - x) : Pen->Side;
        if (Scale.Side != SurfaceSize) Drawn.Mark(x + c0, y + r0, c1 - c0, r1 - r0); // see ClearFigure
        const PenCells within{c0, c1, r0, r1};
        if (const auto* fresh = Scaled && after ? FreshAfter(dx, dy, dz) : nullptr) {
            StampNewCells(*fresh, x, y, z, within);
        } else if (r0 == 0 && r1 == Pen->Side && c0 == 0 && c1 == Pen->Side) {
            Kernel(*Pen, Depth, Pixels, Scale.Side, x, y, z);
        } else {
            Cells(*Pen, Depth, Pixels, Scale.Side, x, y, z, within);
        }
    }

    // A stamp of the 800 figure left out without being asked for: the
    // stamps after it take it as the one before.
    void Passed(const SamplePosition& p)
    {
        if constexpr (Scaled) Asked(Scale.Position(p.Column), Scale.Position(p.Row), Scale.Depth(p.Depth));
        else (void)p;
    }

    void Asked(int x, int y, int16_t z)
    {
        HaveBefore = true;
        BeforeX = x;
        BeforeY = y;
        BeforeZ = z;
    }

    // What can win over the whole stamp asked for last, moved by (dx, dy, dz).
    const std::vector<NewCells::Run>* FreshAfter(int dx, int dy, int dz)
    {
        if (!Fresh || std::abs(dx) >= Pen->Side || std::abs(dy) >= Pen->Side) return nullptr;
        return Fresh->After(*Pen, Lowest, dx, dy, dz);
    }

    // The runs of cells that can win, within the cells given.
    void StampNewCells(const std::vector<NewCells::Run>& runs, int x, int y, int16_t z, PenCells within)
    {
        for (const NewCells::Run& run : runs) {
            const int c0 = std::max<int>(run.Column, within.C0), c1 = std::min(run.Column + run.Columns, within.C1);
            const int first = std::max<int>(run.First, within.R0), last = std::min<int>(run.End, within.R1);
            if (c0 < c1 && first < last) Cells(*Pen, Depth, Pixels, Scale.Side, x, y, z, PenCells{c0, c1, first, last});
        }
    }

    // Scaled up, the stamps between sub-steps k - 1 and k (see BetweenSubSteps),
    // each only where it can show. They draw less than a whole pen, so the
    // record neither takes them nor leaves them out.
    void Between(const SubStepLine& line, const SamplePosition& previous, const SamplePosition& next)
    {
        if constexpr (Scaled) {
            BetweenSubSteps(Scale, line, previous, next, [&](int x, int y, int16_t z, LeadCells lead) {
                ++Made;
                PenCells cells = line.ColumnLeads ? PenCells{lead.First, lead.End, 0, Pen->Side}
                                                  : PenCells{0, Pen->Side, lead.First, lead.End};
                cells.R0 = std::max(cells.R0, First - y);
                cells.R1 = std::min(cells.R1, End - y);
                if (Clipped) {
                    cells.C0 = std::max(cells.C0, -x);
                    cells.C1 = std::min(cells.C1, Scale.Side - x);
                    if (cells.C0 >= cells.C1) return;
                }
                if (cells.R0 >= cells.R1) return;
                if (Scale.Side != SurfaceSize)
                    Drawn.Mark(x + cells.C0, y + cells.R0, cells.C1 - cells.C0, cells.R1 - cells.R0);
                Cells(*Pen, Depth, Pixels, Scale.Side, x, y, z, cells);
            }, BetweenSpacing(Scale));
        } else {
            (void)line, (void)previous, (void)next;
        }
    }

    // Asks for the lines of the 800 figure's stamp at (x, y) ahead of time.
    void Prefetch(int16_t x, int16_t y) const
    {
        if (Clipped) return; // it may lie off the surface
        if constexpr (Scaled) {
            PrefetchStamp<0, 0>(Depth, Pixels, Scale.Position(x), Scale.Position(y), Scale.Side, Pen->Side);
        } else {
            PrefetchStamp<SurfaceSize, PenSize>(Depth, Pixels, x, y);
        }
    }
};

} // namespace

void Renderer::SetAngles(float a, float b, float c, float d)
{
    angles_ = RadiansPerSample(a, b, c, d);
}

namespace {

// Bands of whole tiles and cache lines of depth cells, each of which a
// thread then draws alone. A figure's stamps crowd some rows and leave
// others empty, so the edges share out the stamps the samples promise: a
// plain sample one stamp, a smooth one a stamp for each sub-step, spread
// over the rows between it and the sample before. Returns the first row of
// each band and the surface's side after the last; fewer bands where the
// stamps lie in fewer groups of rows than threads. A band walks only the
// stamps that reach its rows, but one across its edge costs both bands it
// lies in, so no band is thinner than a pen.
// `promised`, when the figure is split, takes the stamps promised to each
// group of rows; `costs`, when it holds a cost for each group, weighs them.
// A smooth segment that repeats one before promises nothing: the tracer
// only counts its stamps.
std::vector<int> BandEdges(const SurfaceScale& scale, std::span<const SamplePosition> samples, bool smooth,
                           int threads, double minCellsABand, const std::vector<double>& costs,
                           std::vector<double>& promised, SegmentRecord& repeats)
{
    const int groups = (scale.Side + BandRows - 1) / BandRows;
    const int worth = std::max(2, scale.Side / std::max(1, scale.PenSide));
    int bands = std::clamp(std::min({threads, groups, worth}), 1, MaxBands);
    if (bands == 1 || samples.empty()) return {0, scale.Side};
    std::vector<double> change(std::size_t(groups) + 1, 0.0);
    const auto spread = [&](int row0, int row1, double stamps) {
        const int first = std::clamp(scale.Position(std::min(row0, row1)) / BandRows, 0, groups - 1);
        const int last =
            std::clamp((scale.Position(std::max(row0, row1)) + scale.PenSide - 1) / BandRows, first, groups - 1);
        const double each = stamps / (last - first + 1);
        change[std::size_t(first)] += each;
        change[std::size_t(last) + 1] -= each;
    };
    spread(samples[0].Row, samples[0].Row, 1);
    if (smooth) repeats.Forget(uint32_t(samples.size()));
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const SamplePosition &from = samples[i - 1], &to = samples[i];
        if (!smooth) spread(to.Row, to.Row, 1);
        else if ((to.Column == from.Column && to.Row == from.Row) || !repeats.Seen(from, to))
            spread(from.Row, to.Row, std::max({std::abs(to.Column - from.Column), std::abs(to.Row - from.Row), 1}));
    }
    std::vector<double>& work = promised;
    work.assign(static_cast<std::size_t>(groups), 0.0);
    double level = 0, total = 0;
    for (int g = 0; g < groups; ++g) total += work[std::size_t(g)] = level += change[std::size_t(g)];
    if (minCellsABand > 0) {
        const double cells = total * double(scale.PenSide) * double(scale.PenSide);
        bands = std::clamp(int(cells / minCellsABand), 1, bands);
        if (bands == 1) return {0, scale.Side};
    }
    const bool weighed = costs.size() == work.size();
    const auto weight = [&](int g) { return work[std::size_t(g)] * (weighed ? costs[std::size_t(g)] : 1.0); };
    double whole = 0;
    for (int g = 0; g < groups; ++g) whole += weight(g);
    std::vector<int> edges{0};
    double sum = 0;
    for (int g = 0; g < groups && int(edges.size()) < bands; ++g) {
        sum += weight(g);
        if (sum >= whole * double(edges.size()) / bands && g + 1 < groups) edges.push_back((g + 1) * BandRows);
    }
    edges.push_back(scale.Side);
    return edges;
}

} // namespace

void Renderer::DrawFigure(uint8_t figureType, const std::atomic<bool>* stop)
{
    const bool turned = !view_.IsDefault();
    if (turned) PrepareTurned(figureType);
    ClearFigure();
    if (gridFlag_ && view_.IsDefault()) DrawGrid();
    else if (gridFlag_) DrawTurnedGrid();
    // A coefficient that is not a number would make every sample invalid; the
    // figure stops before its first stamp and keeps the cleared surface and grid.
    CheckAngles(figureType, angles_);

    TraceScratch& t = *scratch_;
    if (!turned) {
        t.Starts.clear();
        t.Sampler.Sample(figureType, angles_, steps_, t.Samples);
    }
    // A turned view leaves hidden samples out: along the curve, the place
    // of a sample is then its place among those shown.
    ChooseBandPens();
    if (turned && t.Samples.empty()) { // every sample hidden
        FinishTurned();
        return;
    }
    std::vector<double> promised;
    const std::vector<int> edges =
        BandEdges(scale_, t.Samples, smoothFlag_, threads_, minCellsABand_, rowCosts_, promised, t.Repeats);
    const int bands = int(edges.size()) - 1;
    std::vector<double> took(static_cast<std::size_t>(bands), 0.0);
    while (int(t.Bands.size()) < bands) t.Bands.push_back(std::make_unique<BandScratch>());
    std::vector<TraceCount> counts(static_cast<std::size_t>(bands));
    const auto band = [&](int k) {
        BandScratch& b = *t.Bands[std::size_t(k)];
        const int first = edges[std::size_t(k)], end = edges[std::size_t(k) + 1];
        if (smoothFlag_) b.Segments.Forget(steps_);
        if (turned) {
            // Stamps reach beyond the surface and deeper than the default
            // view's record holds.
            if (!b.TurnedStamps) b.TurnedStamps = std::make_unique<TurnedStampRecord>();
            b.TurnedStamps->Forget();
            counts[std::size_t(k)] = Side() == SurfaceSize
                                         ? Trace<TurnedStampRecord, false>(b.TurnedStamps.get(), b, first, end, k == 0, stop)
                                         : Trace<TurnedStampRecord, true>(b.TurnedStamps.get(), b, first, end, k == 0, stop);
        } else {
            if (!b.Stamps) b.Stamps = std::make_unique<StampRecord>();
            b.Stamps->Forget();
            counts[std::size_t(k)] = Side() == SurfaceSize
                                         ? Trace<StampRecord, false>(b.Stamps.get(), b, first, end, k == 0, stop)
                                         : Trace<StampRecord, true>(b.Stamps.get(), b, first, end, k == 0, stop);
        }
    };
    if (bands == 1) {
        band(0);
    } else {
        // Every band takes every stamp in the same order, clipped to its
        // rows: each pixel sees the stamps one thread would give it.
        // From one start for all: a band whose thread starts late, or the
        // first, which starts the others, has that much less time.
        const auto start = std::chrono::steady_clock::now();
        try {
            RunBands(bands, [&](int k) {
                band(k);
                took[std::size_t(k)] =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                // Each band's rows are its own: they take the turned floor there.
                if (turned) FinishTurnedRows(edges[std::size_t(k)], edges[std::size_t(k) + 1]);
            });
        } catch (...) {
            // Some bands' rows hold the turned floor already: all must.
            if (turned) FinishTurned();
            throw;
        }
        MeasureRowCosts(edges, promised, took);
    }
    if (turned) FinishTurned(bands > 1);
    // What one thread would count: the first band asks for every stamp.
    stampsMade_ += counts[0].Made;
    stampsSkipped_ += counts[0].Skipped;
}

// Each band's time per promised stamp, given to each of its groups of rows
// and averaged with what the figure before measured there: the wall-clock
// time of a thread that waited for a processor counts too, which the
// average evens out.
void Renderer::MeasureRowCosts(const std::vector<int>& edges, const std::vector<double>& promised,
                               const std::vector<double>& took)
{
    const bool before = rowCosts_.size() == promised.size();
    if (!before) rowCosts_.assign(promised.size(), 0.0);
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const std::size_t g0 = std::size_t(edges[k] / BandRows);
        const std::size_t g1 = std::min(promised.size(), std::size_t((edges[k + 1] + BandRows - 1) / BandRows));
        double stamps = 0;
        for (std::size_t g = g0; g < g1; ++g) stamps += promised[g];
        if (stamps <= 0) continue;
        const double cost = took[k] / stamps;
        for (std::size_t g = g0; g < g1; ++g) rowCosts_[g] = before && rowCosts_[g] > 0 ? (rowCosts_[g] + cost) / 2 : cost;
    }
    // A group no band promised a stamp to keeps a cost like the others'.
    double known = 0;
    int counted = 0;
    for (const double c : rowCosts_) {
        if (c > 0) known += c, ++counted;
    }
    for (double& c : rowCosts_) {
        if (c <= 0) c = counted > 0 ? known / counted : 1.0;
    }
}

template <class Record, bool Scaled>
Renderer::TraceCount Renderer::Trace(Record* record, BandScratch& band, int first, int end, bool counting,
                                      const std::atomic<bool>* stop)
{
    TraceScratch& t = *scratch_;
    Stamper<Record, Scaled> stamp{planes_.get(), depthBuffer_.data(), figureBitmap_.Stored(), scale_, *drawn_, record,
                                  first, end};
    if (band.CellsPen != penBuilds_) band.Cells.Forget();
    band.CellsPen = penBuilds_;
    const uint8_t* starts = t.Starts.empty() ? nullptr : t.Starts.data();
    stamp.Fresh = &band.Cells;
    if (starts) {
        stamp.Clipped = true;
        if (turnedClear_ == TurnedFloor) {
            stamp.Kernel = ChosenFilledStampKernel(scale_.Side, scale_.PenSide);
            stamp.Cells = ChosenFilledCellsKernel();
            stamp.Lowest = INT_MIN; // the kernels pass over empty cells themselves
        } else {
            stamp.Lowest = turnedLowest_;
        }
    }
    // The rows a smooth segment's stamps can reach: the stamps between
    // sub-steps follow the line, up to half a pixel of the 800 surface off
    // the sub-steps' rows.
    const int margin = int(std::ceil(scale_.Factor)) + 1;
    const bool whole = first == 0 && end == scale_.Side;
    const auto outside = [&](const SamplePosition& from, const SamplePosition& to) {
        return scale_.Position(std::min(from.Row, to.Row)) - margin >= end ||
               scale_.Position(std::max(from.Row, to.Row)) + margin + scale_.PenSide <= first;
    };
    if (chooser_) {
        stamp.Chooser = &*chooser_;
        stamp.BandPens = bandPens_.data();
    }
    const SamplePosition* p = t.Samples.data();
    stamp.SubStep(0, 0, p[0].Depth);
    stamp(p[0].Column, p[0].Row, p[0].Depth);
    for (uint32_t i = 1; i < t.Samples.size(); ++i) {
        // One sample's stamps take milliseconds even on the largest surface.
        if (stop && stop->load(std::memory_order_relaxed)) throw RenderStopped();
        const SamplePosition& from = p[i - 1];
        const SamplePosition& to = p[i];
        stamp.Sample = i;
        if (starts && starts[i]) {
            // After a hidden sample: stamped on its own, as the first one is.
            stamp.SubStep(0, 0, to.Depth);
            stamp(to.Column, to.Row, to.Depth);
        } else if (!smoothFlag_) {
            // Plain stamps land far apart: the next one's lines are fetched
            // while this one is drawn.
            if (i + 1 < t.Samples.size()) stamp.Prefetch(p[i + 1].Column, p[i + 1].Row);
            stamp.SubStep(0, 0, to.Depth);
            stamp(to.Column, to.Row, to.Depth);
        } else if ((to.Column != from.Column || to.Row != from.Row) &&
                   band.Segments.Seen(from, to)) {
            // The same stamps again: counted, not made. Scaled, the count is
            // that of the 800 figure. Its last stamp lies at `to`.
            const auto n = uint64_t(std::max(std::abs(to.Column - from.Column), std::abs(to.Row - from.Row)));
            stamp.Made += n;
            stamp.Skipped += n;
            stamp.Passed(to);
        } else if (outside(from, to)) {
            // Nothing of it in this band: the first band only counts it.
            if (counting) stamp.Made += SubStepStamps(scale_, from, to, BetweenSpacing(scale_), Scaled);
            stamp.Passed(to);
        } else if (whole) {
            SubSteps(from, to, stamp);
        } else {
            // Only the sub-steps that reach this band's rows; the first band
            // counts the others.
            const SubStepPlan plan = PlanSubSteps(from, to);
            const uint64_t made = stamp.Made;
            SubSteps(from, to, stamp, plan, SubStepsReaching(scale_, plan, first, end, margin));
            if (counting) stamp.Made = made + SubStepStamps(scale_, from, to, BetweenSpacing(scale_), Scaled);
        }
    }
    return {stamp.Made, stamp.Skipped};
}

void Renderer::ConnectSamples(const SamplePosition& from, const SamplePosition& to)
{
    coverage_.First = -1;
    if (Side() == SurfaceSize) {
        Stamper<StampRecord, false> stamp{planes_.get(), depthBuffer_.data(), figureBitmap_.Stored(), scale_, *drawn_,
                                          nullptr};
        SubSteps(from, to, stamp);
        stampsMade_ += stamp.Made;
    } else {
        Stamper<StampRecord, true> stamp{planes_.get(), depthBuffer_.data(), figureBitmap_.Stored(), scale_, *drawn_,
                                         nullptr};
        SubSteps(from, to, stamp);
        stampsMade_ += stamp.Made;
    }
}

std::span<const SamplePosition> Renderer::TracedSamples() const { return scratch_->Samples; }

std::span<const uint8_t> Renderer::TracedStarts() const { return scratch_->Starts; }

// Samples the figure, when it can be drawn, and chooses the clear: see
// turnedClear_.
void Renderer::PrepareTurned(uint8_t figureType)
{
    TraceScratch& t = *scratch_;
    turnedClear_ = TurnedFloor;
    t.Samples.clear();
    t.Starts.clear();
    for (int k = 0; k < AnglesUsed(figureType); ++k) {
        if (!std::isfinite(angles_[std::size_t(k)])) return; // DrawFigure says so after the grid
    }
    TurnedSamples(figureType, angles_, steps_, view_, t.Samples, t.Starts, t.Sampler, t.Points);
    int low = INT_MAX, high = INT_MIN;
    for (const SamplePosition& p : t.Samples) {
        low = std::min<int>(low, p.Depth);
        high = std::max<int>(high, p.Depth);
    }
    if (gridFlag_) {
        const ViewProjection projection(view_);
        for (const GridLinePlan& line : GridLinePlans()) {
            const auto from = projection.Placed(line.X1, line.Y1, line.Z1, GridOffset);
            const auto to = projection.Placed(line.X2, line.Y2, line.Z2, GridOffset);
            if (!from || !to) continue;
            low = std::min<int>({low, from->Depth, to->Depth});
            high = std::max<int>({high, from->Depth, to->Depth});
        }
    }
    if (low > high || !shallowClears_) return;
    const PenPlanes& pen = *planes_;
    low *= scale_.Unit;
    high *= scale_.Unit;
    // Scaled, the stamps between sub-steps lie a unit behind the farther one.
    const int clear = low + std::min(0, int(pen.LowestFilled)) - 2;
    if (clear <= INT16_MIN || pen.Empty + low < INT16_MIN || pen.Empty + high > clear) return;
    turnedClear_ = int16_t(clear);
    turnedLowest_ = clear - high;
}

// The cells no stamp or grid line won hold the turned view's clear.
void Renderer::FinishTurned(bool rowsDone)
{
    if (turnedClear_ != TurnedFloor) {
        if (!rowsDone) FinishTurnedRows(0, Side());
        coverage_.First = -1;
        clearedTo_ = TurnedFloor;
    }
    turnedClear_ = TurnedFloor;
}

// Rows first .. end - 1 of FinishTurned.
void Renderer::FinishTurnedRows(int first, int end)
{
    if (turnedClear_ == TurnedFloor) return;
    const int16_t from = turnedClear_;
    for (int c = 0; c < Side(); ++c) {
        int16_t* d = depthBuffer_.data() + DepthIndex(c, 0, Side());
        int r = first;
        // Blocks of a fixed count, which the compiler makes vector code of.
        for (; r + 16 <= end; r += 16) {
            for (int j = 0; j < 16; ++j) d[r + j] = d[r + j] == from ? TurnedFloor : d[r + j];
        }
        for (; r < end; ++r) d[r] = d[r] == from ? TurnedFloor : d[r];
    }
}

void Renderer::StampPen(int16_t x, int16_t y, int16_t z)
{
    coverage_.First = -1;
    Stamper<StampRecord, false> stamp{planes_.get(), depthBuffer_.data(), figureBitmap_.Stored(), scale_, *drawn_,
                                      nullptr};
    stamp.OnSurface(x, y, z, x, y, z);
    stampsMade_ += stamp.Made;
}

} // namespace sinevane
