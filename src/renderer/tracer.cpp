// The curve tracer: samples a figure, projects it and stamps the pen. The
// figure is traced on the 800 surface; a surface of another side places each
// stamp scaled (SurfaceScale) and, in smooth mode, adds the stamps between.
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

namespace {

// A line of sub-steps of smooth mode on the 800 surface: sub-step k lies at
// column C0 + k * SC, row R0 + k * SR, each rounded on its own.
struct SubStepLine {
    int16_t C0, R0;
    float SC, SR;
    bool ColumnLeads; // the column moves one pixel a sub-step, else the row
};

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

    // Scaled up, sub-steps k - 1 and k of a line lie a few pixels apart along
    // the leading axis: one stamp for each pixel between, on the line, one
    // depth unit behind the farther of the two. So the line is drawn one
    // stamp a pixel, while what the two sub-steps draw stays as it is.
    void Between(const SubStepLine& line, int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d)
    {
        if constexpr (Scaled) {
            const int from = Scale.Position(line.ColumnLeads ? c0 : r0), to = Scale.Position(line.ColumnLeads ? c : r);
            if (std::abs(to - from) < 2) return; // adjacent, or one pixel when scaled down
            const int step = to > from ? 1 : -1;
            const auto depth = int16_t(std::min(Scale.Depth(d0), Scale.Depth(d)) - 1);
            const double lead0 = line.ColumnLeads ? line.C0 : line.R0, minor0 = line.ColumnLeads ? line.R0 : line.C0;
            const double minorStep = line.ColumnLeads ? line.SR : line.SC;
            for (int at = from + step; at != to; at += step) {
                const double t = std::fabs(at / Scale.Factor - lead0); // sub-steps along the line, k - 1 .. k
                const auto minor = int(std::lround((t * minorStep + minor0) * Scale.Factor));
                if (line.ColumnLeads) OnSurface(at, minor, depth);
                else OnSurface(minor, at, depth);
            }
        } else {
            (void)line, (void)c0, (void)r0, (void)d0, (void)c, (void)r, (void)d;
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
    const bool columnLeads = moveCode == 1 || (moveCode == 3 && std::fabs(dC) >= std::fabs(dR));
    if (columnLeads) {
        n = std::fabs(dC);
        sC = FloatSign(dC);
        sR = float(dR / double(n));
    } else {
        n = std::fabs(dR);
        sR = FloatSign(dR);
        sC = float(dC / double(n));
    }
    const auto sD = float(dD / double(n));
    const SubStepLine line{c0, r0, sC, sR, columnLeads};

    const auto steps = uint16_t(n);
    int16_t pc = c0, pr = r0, pd = d0;
    for (uint16_t k = 1; k <= steps; ++k) {
        const int16_t kc = RoundToInt(float(k * double(sC) + c0)), kr = RoundToInt(float(k * double(sR) + r0));
        const int16_t kd = RoundToInt(float(k * double(sD) + d0));
        stamp.Between(line, pc, pr, pd, kc, kr, kd);
        stamp(kc, kr, kd);
        pc = kc;
        pr = kr;
        pd = kd;
    }
}

} // namespace

void Renderer::SetAngles(float a, float b, float c, float d)
{
    angles_ = {RadiansPerSample(a), RadiansPerSample(b), RadiansPerSample(c), RadiansPerSample(d)};
}

// A coefficient that is not a number would make every sample invalid; the
// figure stops before its first stamp and keeps the cleared surface and grid.
void Renderer::CheckAngles(uint8_t figureType) const { sinevane::CheckAngles(figureType, angles_); }

void Renderer::DrawFigure(uint8_t figureType)
{
    ClearFigure();
    if (gridFlag_) DrawGrid();
    CheckAngles(figureType);

    TraceScratch& t = *scratch_;
    t.Sampler.Sample(figureType, angles_, steps_, t.Samples);
    if (smoothFlag_) t.Segments.Forget(steps_);
    if (Side() == SurfaceSize) {
        if (!t.Stamps) t.Stamps = std::make_unique<StampRecord>();
        t.Stamps->Forget();
        Trace<StampRecord, false>(t.Stamps.get());
    } else {
        if (!t.ScaledStamps) t.ScaledStamps = std::make_unique<ScaledStampRecord>();
        t.ScaledStamps->Forget();
        Trace<ScaledStampRecord, true>(t.ScaledStamps.get());
    }
}

template <class Record, bool Scaled>
void Renderer::Trace(Record* record)
{
    TraceScratch& t = *scratch_;
    Stamper<Record, Scaled> stamp{*planes_, depthBuffer_.data(), figureBitmap_.Stored(), scale_, *drawn_, record};
    const SamplePosition* p = t.Samples.data();
    stamp(p[0].Column, p[0].Row, p[0].Depth);
    for (uint32_t i = 1; i < t.Samples.size(); ++i) {
        const SamplePosition& from = p[i - 1];
        const SamplePosition& to = p[i];
        if (!smoothFlag_) {
            // Plain stamps land far apart: the next one's lines are fetched
            // while this one is drawn.
            if (i + 1 < t.Samples.size()) stamp.Prefetch(p[i + 1].Column, p[i + 1].Row);
            stamp(to.Column, to.Row, to.Depth);
        } else if ((to.Column != from.Column || to.Row != from.Row) &&
                   t.Segments.Seen(from.Column, from.Row, from.Depth, to.Column, to.Row, to.Depth)) {
            // The same stamps again: counted, not made. Scaled, the count is
            // that of the 800 figure.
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
    coverage_.First = -1;
    if (Side() == SurfaceSize) {
        Stamper<StampRecord, false> stamp{*planes_, depthBuffer_.data(), figureBitmap_.Stored(), scale_, *drawn_,
                                          nullptr};
        SubSteps(c0, r0, d0, c, r, d, stamp);
        stampsMade_ += stamp.Made;
    } else {
        Stamper<StampRecord, true> stamp{*planes_, depthBuffer_.data(), figureBitmap_.Stored(), scale_, *drawn_,
                                         nullptr};
        SubSteps(c0, r0, d0, c, r, d, stamp);
        stampsMade_ += stamp.Made;
    }
}

void Renderer::StampPen(int16_t x, int16_t y, int16_t z)
{
    coverage_.First = -1;
    Stamper<StampRecord, false> stamp{*planes_, depthBuffer_.data(), figureBitmap_.Stored(), scale_, *drawn_,
                                      nullptr};
    stamp.OnSurface(x, y, z);
    stampsMade_ += stamp.Made;
}

} // namespace sinevane
