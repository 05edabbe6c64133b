// The curve tracer: samples a figure, projects it and stamps the pen.
#include "renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "drawn_tiles.h"
#include "figure_samples.h"
#include "numeric.h"
#include "stamp_kernels.h"
#include "trace_memory.h"

namespace sinevane {

constexpr double DegreesToRadians = 0.017453292519943295769236907684886;

namespace {

// Stamps through the chosen kernel and counts; with a record, leaves out the
// stamps it proves useless. Every stamp made marks the tiles it covers.
template <class Record>
struct Stamper {
    const PenPlanes& Pen;
    int16_t* Depth;
    uint32_t* Pixels;
    int Side;
    DrawnTiles& Drawn;
    Record* Recorded;
    StampFunction Kernel = ChosenStampKernel(Side, Pen.Side);
    uint64_t Made = 0;
    uint64_t Skipped = 0;

    void operator()(int16_t x, int16_t y, int16_t z)
    {
        ++Made;
        if (Recorded && Recorded->Covered(x, y, z)) {
            ++Skipped;
            return;
        }
        Drawn.Mark(x, y, Pen.Side, Pen.Side);
        Kernel(Pen, Depth, Pixels, Side, x, y, z);
    }
};

// The sub-steps of smooth mode: a line of stamps one pixel apart along the
// leading axis, from just after the previous sample up to and including this
// one. A sample whose column and row did not move is stamped where it is, as
// without smoothing; unless it is nearer than its predecessor this changes
// nothing.
template <class Stamp>
void SubSteps(int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d, Stamp& stamp)
{
    const auto dC = float(c - c0), dR = float(r - r0), dD = float(d - d0);
    const int moveCode = (std::fabs(dC) >= 0.5f ? 1 : 0) | (std::fabs(dR) >= 0.5f ? 2 : 0);
    if (moveCode == 0) {
        stamp(c, r, d);
        return;
    }

    float n, sC, sR;
    if (moveCode == 1 || (moveCode == 3 && std::fabs(dC) >= std::fabs(dR))) {
        n = std::fabs(dC);
        sC = FloatSign(dC);
        sR = float(dR / double(n));
    } else {
        n = std::fabs(dR);
        sR = FloatSign(dR);
        sC = float(dC / double(n));
    }
    const auto sD = float(dD / double(n));

    const auto steps = uint16_t(n);
    for (uint16_t k = 1; k <= steps; ++k) {
        stamp(RoundToInt(float(k * double(sC) + c0)), RoundToInt(float(k * double(sR) + r0)),
              RoundToInt(float(k * double(sD) + d0)));
    }
}

} // namespace

void Renderer::SetAngles(float a, float b, float c, float d)
{
    angles_ = {float(a * DegreesToRadians), float(b * DegreesToRadians), float(c * DegreesToRadians),
               float(d * DegreesToRadians)};
}

// A coefficient that is not a number would make every sample invalid; the
// figure stops before its first stamp and keeps the cleared surface and grid.
void Renderer::CheckAngles(uint8_t figureType) const
{
    static const char* const names[] = {"a", "b", "c", "d"};
    for (int k = 0; k < AnglesUsed(figureType); ++k) {
        if (!std::isfinite(angles_[std::size_t(k)])) {
            throw RenderError(std::string("Invalid floating point operation: coefficient ") + names[k] +
                              " is not a finite number");
        }
    }
}

void Renderer::DrawFigure(uint8_t figureType)
{
    ClearFigure();
    if (gridFlag_) DrawGrid();
    CheckAngles(figureType);

    TraceScratch& t = *scratch_;
    t.Sampler.Sample(figureType, angles_, steps_, t.Samples, Placement{scale_.Factor, scale_.PenOrigin});
    if (smoothFlag_) t.Segments.Forget(steps_);
    if (Side() == SurfaceSize) {
        if (!t.Stamps) t.Stamps = std::make_unique<StampRecord>();
        t.Stamps->Forget();
        Trace(t.Stamps.get());
    } else {
        if (!t.ScaledStamps) t.ScaledStamps = std::make_unique<ScaledStampRecord>();
        t.ScaledStamps->Forget();
        Trace(t.ScaledStamps.get());
    }
}

template <class Record>
void Renderer::Trace(Record* record)
{
    TraceScratch& t = *scratch_;
    Stamper<Record> stamp{*planes_, depthBuffer_.data(), figureBitmap_.Stored(), Side(), *drawn_, record};
    // Plain stamps land far apart: on the window's surface the next one's
    // lines are fetched while this one is drawn.
    const bool prefetch = Side() == SurfaceSize && planes_->Side == PenSize && !smoothFlag_;
    const SamplePosition* p = t.Samples.data();
    stamp(p[0].Column, p[0].Row, p[0].Depth);
    for (uint32_t i = 1; i < t.Samples.size(); ++i) {
        const SamplePosition& from = p[i - 1];
        const SamplePosition& to = p[i];
        if (!smoothFlag_) {
            if (prefetch && i + 1 < t.Samples.size()) PrefetchStamp(stamp.Depth, stamp.Pixels, p[i + 1].Column, p[i + 1].Row);
            stamp(to.Column, to.Row, to.Depth);
        } else if ((to.Column != from.Column || to.Row != from.Row) &&
                   t.Segments.Seen(from.Column, from.Row, from.Depth, to.Column, to.Row, to.Depth)) {
            const auto n = uint64_t(std::max(std::abs(to.Column - from.Column), std::abs(to.Row - from.Row)));
            stamp.Made += n;
            stamp.Skipped += n;
        } else {
            SubSteps(from.Column, from.Row, from.Depth, to.Column, to.Row, to.Depth, stamp);
        }
    }
    stampsMade_ += stamp.Made;
    stampsSkipped_ += stamp.Skipped;
}

void Renderer::ConnectSamples(int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d)
{
    Stamper<StampRecord> stamp{*planes_, depthBuffer_.data(), figureBitmap_.Stored(), Side(), *drawn_, nullptr};
    SubSteps(c0, r0, d0, c, r, d, stamp);
    stampsMade_ += stamp.Made;
}

void Renderer::StampPen(int16_t x, int16_t y, int16_t z)
{
    Stamper<StampRecord> stamp{*planes_, depthBuffer_.data(), figureBitmap_.Stored(), Side(), *drawn_, nullptr};
    stamp(x, y, z);
    stampsMade_ += stamp.Made;
}

} // namespace sinevane
