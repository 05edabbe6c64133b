// The curve tracer: samples a figure, projects it and stamps the pen. The
// figure is traced on the 800 surface; a surface of another side places each
// stamp scaled (SurfaceScale) and, in smooth mode, adds the stamps between.
#include "renderer/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "renderer/drawn_tiles.h"
#include "renderer/figure_samples.h"
#include "renderer/numeric.h"
#include "renderer/stamp_kernels.h"
#include "renderer/sub_steps.h"
#include "renderer/trace_memory.h"

namespace sinevane {

namespace {

// Places the 800 figure's stamps on the surface and stamps them through the
// chosen kernel, counting; with a record, leaves out the stamps it proves
// useless. Every stamp made marks the tiles it covers.
template <class Record, bool Scaled>
struct Stamper {
    const PenPlanes& Pen;
    int16_t* Depth;
    uint32_t* Pixels;
    const SurfaceScale& Scale;
    DrawnTiles& Drawn;
    Record* Recorded;
    StampFunction Kernel = ChosenStampKernel(Scale.Side, Pen.Side);
    uint64_t Made = 0;
    uint64_t Skipped = 0;

    // A stamp of the 800 figure: the pen's top-left cell at (x, y), depth z.
    [[gnu::always_inline]] void operator()(int16_t x, int16_t y, int16_t z)
    {
        if constexpr (Scaled) OnSurface(Scale.Position(x), Scale.Position(y), Scale.Depth(z));
        else OnSurface(x, y, z);
    }

    // A stamp in the surface's own pixels and depth units.
    [[gnu::always_inline]] void OnSurface(int x, int y, int16_t z)
    {
        ++Made;
        if (Recorded && Recorded->Covered(x, y, z)) {
            ++Skipped;
            return;
        }
        if (Scale.Side != SurfaceSize) Drawn.Mark(x, y, Pen.Side, Pen.Side); // see ClearFigure
        Kernel(Pen, Depth, Pixels, Scale.Side, x, y, z);
    }

    // Scaled up, the stamps between sub-steps k - 1 and k (see BetweenSubSteps).
    void Between(const SubStepLine& line, const SamplePosition& previous, const SamplePosition& next)
    {
        if constexpr (Scaled) {
            BetweenSubSteps(Scale, line, previous, next, [this](int x, int y, int16_t z) { OnSurface(x, y, z); });
        } else {
            (void)line, (void)previous, (void)next;
        }
    }

    // Asks for the lines of the 800 figure's stamp at (x, y) ahead of time.
    void Prefetch(int16_t x, int16_t y) const
    {
        if constexpr (Scaled) {
            PrefetchStamp<0, 0>(Depth, Pixels, Scale.Position(x), Scale.Position(y), Scale.Side, Pen.Side);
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

void Renderer::DrawFigure(uint8_t figureType, const std::atomic<bool>* stop)
{
    ClearFigure();
    if (gridFlag_) DrawGrid();
    // A coefficient that is not a number would make every sample invalid; the
    // figure stops before its first stamp and keeps the cleared surface and grid.
    CheckAngles(figureType, angles_);

    TraceScratch& t = *scratch_;
    t.Sampler.Sample(figureType, angles_, steps_, t.Samples);
    if (smoothFlag_) t.Segments.Forget(steps_);
    if (Side() == SurfaceSize) {
        if (!t.Stamps) t.Stamps = std::make_unique<StampRecord>();
        t.Stamps->Forget();
        Trace<StampRecord, false>(t.Stamps.get(), stop);
    } else {
        if (!t.ScaledStamps) t.ScaledStamps = std::make_unique<ScaledStampRecord>();
        t.ScaledStamps->Forget();
        Trace<ScaledStampRecord, true>(t.ScaledStamps.get(), stop);
    }
}

template <class Record, bool Scaled>
void Renderer::Trace(Record* record, const std::atomic<bool>* stop)
{
    TraceScratch& t = *scratch_;
    Stamper<Record, Scaled> stamp{*planes_, depthBuffer_.data(), figureBitmap_.Stored(), scale_, *drawn_, record};
    const SamplePosition* p = t.Samples.data();
    stamp(p[0].Column, p[0].Row, p[0].Depth);
    for (uint32_t i = 1; i < t.Samples.size(); ++i) {
        // One sample's stamps take milliseconds even on the largest surface.
        if (stop && stop->load(std::memory_order_relaxed)) throw RenderStopped();
        const SamplePosition& from = p[i - 1];
        const SamplePosition& to = p[i];
        if (!smoothFlag_) {
            // Plain stamps land far apart: the next one's lines are fetched
            // while this one is drawn.
            if (i + 1 < t.Samples.size()) stamp.Prefetch(p[i + 1].Column, p[i + 1].Row);
            stamp(to.Column, to.Row, to.Depth);
        } else if ((to.Column != from.Column || to.Row != from.Row) &&
                   t.Segments.Seen(from, to)) {
            // The same stamps again: counted, not made. Scaled, the count is
            // that of the 800 figure.
            const auto n = uint64_t(std::max(std::abs(to.Column - from.Column), std::abs(to.Row - from.Row)));
            stamp.Made += n;
            stamp.Skipped += n;
        } else {
            SubSteps(from, to, stamp);
        }
    }
    stampsMade_ += stamp.Made;
    stampsSkipped_ += stamp.Skipped;
}

void Renderer::ConnectSamples(const SamplePosition& from, const SamplePosition& to)
{
    coverage_.First = -1;
    if (Side() == SurfaceSize) {
        Stamper<StampRecord, false> stamp{*planes_, depthBuffer_.data(), figureBitmap_.Stored(), scale_, *drawn_,
                                          nullptr};
        SubSteps(from, to, stamp);
        stampsMade_ += stamp.Made;
    } else {
        Stamper<StampRecord, true> stamp{*planes_, depthBuffer_.data(), figureBitmap_.Stored(), scale_, *drawn_,
                                         nullptr};
        SubSteps(from, to, stamp);
        stampsMade_ += stamp.Made;
    }
}

std::span<const SamplePosition> Renderer::TracedSamples() const { return scratch_->Samples; }

void Renderer::StampPen(int16_t x, int16_t y, int16_t z)
{
    coverage_.First = -1;
    Stamper<StampRecord, false> stamp{*planes_, depthBuffer_.data(), figureBitmap_.Stored(), scale_, *drawn_,
                                      nullptr};
    stamp.OnSurface(x, y, z);
    stampsMade_ += stamp.Made;
}

} // namespace sinevane
