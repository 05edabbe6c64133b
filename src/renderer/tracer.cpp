// The curve tracer: samples a figure, projects it and stamps the pen.
#include "renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "figure_samples.h"
#include "numeric.h"
#include "stamp_kernels.h"
#include "trace_memory.h"

namespace sinevane {

constexpr double DegreesToRadians = 0.017453292519943295769236907684886;

namespace {

// Stamps through the chosen kernel and counts; with a record, leaves out the
// stamps it proves useless.
struct Stamper {
    const PenPlanes& Pen;
    int16_t* Depth;
    uint32_t* Pixels;
    StampRecord* Record;
    StampFunction Kernel = ChosenStampKernel();
    uint64_t Made = 0;
    uint64_t Skipped = 0;

    void operator()(int16_t x, int16_t y, int16_t z)
    {
        ++Made;
        if (Record && Record->Covered(x, y, z)) {
            ++Skipped;
            return;
        }
        Kernel(Pen, Depth, Pixels, x, y, z);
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
    Angles = {float(a * DegreesToRadians), float(b * DegreesToRadians),
              float(c * DegreesToRadians), float(d * DegreesToRadians)};
}

// A coefficient that is not a number would make every sample invalid; the
// figure stops before its first stamp and keeps the cleared surface and grid.
void Renderer::CheckAngles(uint8_t figureType) const
{
    static const char* const names[] = {"a", "b", "c", "d"};
    for (int k = 0; k < AnglesUsed(figureType); ++k) {
        if (!std::isfinite(Angles[std::size_t(k)])) {
            throw RenderError(std::string("Invalid floating point operation: coefficient ") +
                              names[k] + " is not a finite number");
        }
    }
}

void Renderer::DrawFigure(uint8_t figureType)
{
    ClearFigure();
    if (GridFlag) DrawGrid();
    CheckAngles(figureType);

    TraceScratch& t = *scratch_;
    t.Sampler.Sample(figureType, Angles, Steps, t.Samples);
    t.Stamps.Forget();
    if (SmoothFlag) t.Segments.Forget(Steps);

    Stamper stamp{PreparedPen(), DepthBuffer.data(), FigureBitmap.Stored(), &t.Stamps};
    const SamplePosition* p = t.Samples.data();
    stamp(p[0].Column, p[0].Row, p[0].Depth);
    for (uint32_t i = 1; i < t.Samples.size(); ++i) {
        const SamplePosition& from = p[i - 1];
        const SamplePosition& to = p[i];
        if (!SmoothFlag) {
            // Plain stamps land far apart: the next one's lines are fetched
            // while this one is drawn.
            if (i + 1 < t.Samples.size()) PrefetchStamp(stamp.Depth, stamp.Pixels, p[i + 1].Column, p[i + 1].Row);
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
    StampsMade += stamp.Made;
    StampsSkipped += stamp.Skipped;
}

void Renderer::ConnectSamples(int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d)
{
    Stamper stamp{PreparedPen(), DepthBuffer.data(), FigureBitmap.Stored(), nullptr};
    SubSteps(c0, r0, d0, c, r, d, stamp);
    StampsMade += stamp.Made;
}

} // namespace sinevane
