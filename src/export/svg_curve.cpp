#include "export/svg_curve.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "renderer/renderer.h"
#include "renderer/view_projection.h"

namespace sinevane {

namespace {

// Stamps of the 800 figure this close, along either axis, overlap nearly
// whole: a stroke as wide as the pen between them stays on what they drew.
constexpr int JoinedSamples = 4;

bool Joined(const SamplePosition& a, const SamplePosition& b)
{
    return std::abs(a.Column - b.Column) <= JoinedSamples && std::abs(a.Row - b.Row) <= JoinedSamples;
}

constexpr uint8_t AtSample = 1, Drawn = 2, FromPrevious = 4; // a line from the point before

// A stamp on the surface: its pen's top-left cell and its depth, in the
// surface's pixels and units. Its pen's middle lies a pen's Middle further on.
struct Stamp {
    int X, Y;
    int16_t Depth;
    uint8_t Band = 0;
};

// The last stage: a run starts at a visible point and goes on while the next
// is visible and joined to it. It is written as its first point, its samples
// and, when that is no sample, its last point.
class Runs {
public:
    Runs(RunSink& out, double middle) : out_(out), middle_(middle) {}

    void Take(const Stamp& p, uint8_t flags, bool shown)
    {
        if (open_) {
            if (shown && (flags & FromPrevious) && p.Band != band_) {
                // The line to here in the old band, on from here in the new.
                out_.Next(At(p));
                out_.End();
                Open(p);
                return;
            }
            if (shown && (flags & FromPrevious)) {
                last_ = p;
                lastAtSample_ = flags & AtSample;
                extended_ = true;
                if (lastAtSample_) out_.Next(At(p));
                return;
            }
            Close();
        }
        if (shown) Open(p);
    }

    void Close()
    {
        if (!open_) return;
        if (extended_ && !lastAtSample_) out_.Next(At(last_));
        out_.End();
        open_ = false;
    }

private:
    CurvePoint At(const Stamp& p) const { return {p.X + middle_, p.Y + middle_}; }
    void Open(const Stamp& p)
    {
        out_.StartBand(p.Band);
        out_.Start(At(p));
        band_ = p.Band;
        open_ = true;
        extended_ = false;
    }

    RunSink& out_;
    const double middle_;
    bool open_ = false, extended_ = false, lastAtSample_ = false;
    uint8_t band_ = 0;
    Stamp last_{};
};

// The middle stage, removing hidden lines: each point waits until the depths
// of the points `reach` either side of it are known, the nearest of them
// kept by a queue of falling depths.
class HiddenTest {
public:
    HiddenTest(const Renderer& depths, const PenReach& pen, Runs& runs)
        : depths_(depths), reach_(std::size_t(std::ceil(pen.Width / 2))), height_(pen.Height),
          pixel_(int(pen.Middle)), runs_(runs), mask_(std::bit_ceil(2 * reach_ + 2) - 1), points_(mask_ + 1),
          flags_(mask_ + 1), falling_(mask_ + 1)
    {
    }

    void Push(const Stamp& p, uint8_t flags)
    {
        const std::size_t j = count_++;
        points_[j & mask_] = p;
        flags_[j & mask_] = flags;
        while (tail_ > head_ && points_[falling_[(tail_ - 1) & mask_] & mask_].Depth <= p.Depth) --tail_;
        falling_[tail_++ & mask_] = j;
        if (j >= reach_) Decide(j - reach_);
    }

    void Finish()
    {
        for (std::size_t i = count_ > reach_ ? count_ - reach_ : 0; i < count_; ++i) Decide(i);
    }

private:
    void Decide(std::size_t i)
    {
        while (falling_[head_ & mask_] + reach_ < i) ++head_;
        const Stamp& p = points_[i & mask_];
        const uint8_t flags = flags_[i & mask_];
        const auto own = int16_t(points_[falling_[head_ & mask_] & mask_].Depth + height_ + 1);
        // A turned view's stamps may lie past the picture's edges.
        const int x = p.X + pixel_, y = p.Y + pixel_, side = depths_.Side();
        const bool inside = x >= 0 && y >= 0 && x < side && y < side;
        runs_.Take(p, flags, (flags & Drawn) && inside && depths_.Nearer(x, y, own));
    }

    const Renderer& depths_;
    const std::size_t reach_;
    const int16_t height_;
    const int pixel_; // from a stamp's top-left pixel to that of its middle
    Runs& runs_;
    const std::size_t mask_;
    std::vector<Stamp> points_; // the last points, by their place in the walk
    std::vector<uint8_t> flags_;
    std::vector<std::size_t> falling_; // places of points whose depths fall from head_ to tail_
    std::size_t head_ = 0, tail_ = 0, count_ = 0;
};

// The first stage, one point a pixel of the surface: where two points fall on
// one pixel, the later joins the earlier, keeping the nearer depth and, for a
// sample, its place.
class Walk {
public:
    Walk(Runs& runs, HiddenTest* hidden) : runs_(runs), hidden_(hidden) {}

    void Add(const Stamp& p, uint8_t flags)
    {
        if (held_ && last_.X == p.X && last_.Y == p.Y) {
            const int16_t depth = std::max(last_.Depth, p.Depth);
            if (flags & AtSample) {
                kept_ = uint8_t(flags | (kept_ & Drawn));
                last_.Band = p.Band;
            } else {
                kept_ |= flags & Drawn;
            }
            last_.Depth = depth;
            return;
        }
        Pass();
        last_ = p;
        kept_ = flags;
        held_ = true;
    }

    void Finish()
    {
        Pass();
        if (hidden_) hidden_->Finish();
        runs_.Close();
    }

private:
    void Pass()
    {
        if (!held_) return;
        if (hidden_) hidden_->Push(last_, kept_);
        else runs_.Take(last_, kept_, kept_ & Drawn);
    }

    Runs& runs_;
    HiddenTest* hidden_;
    bool held_ = false;
    Stamp last_{};
    uint8_t kept_ = 0;
};

// Stands for the stamps of a segment that is not drawn, where only their
// being there counts: on no pixel of the surface.
constexpr Stamp Gap{INT32_MIN, INT32_MIN, 0};

class Collect final : public RunSink {
public:
    void Start(const CurvePoint& first) override { Runs.push_back({first}); }
    void Next(const CurvePoint& point) override { Runs.back().push_back(point); }
    void End() override {}
    std::vector<CurveRun> Runs;
};

} // namespace

TracedFigure TracedBy(const Renderer& renderer, uint8_t figureType, bool smooth)
{
    return {renderer.Scale(),
            renderer.FigurePen(),
            renderer.TracedSamples(),
            figureType,
            renderer.Angles(),
            smooth,
            renderer.TracedStarts(),
            renderer.Bands() ? &*renderer.Bands() : nullptr,
            renderer.BandColourWords()};
}

SampledFigure::SampledFigure(const DrawingSettings& settings, int side)
    : scale_(side), pen_(settings.PenShape, settings.PenColor, scale_.Factor), figureType_(settings.FigureType),
      angles_(RadiansPerSample(settings.Coefficients[0], settings.Coefficients[1], settings.Coefficients[2],
                               settings.Coefficients[3])),
      smooth_(settings.Smooth)
{
    CheckAngles(figureType_, angles_);
    if (settings.View.IsDefault()) FigureSampler().Sample(figureType_, angles_, settings.StepCount, samples_);
    else {
        FigureSampler sampler;
        std::vector<FigurePoint> points;
        TurnedSamples(figureType_, angles_, settings.StepCount, settings.View, samples_, starts_, sampler, points);
    }
    chooser_ = ChooserFor(settings.Colours, samples_);
    if (chooser_) bandColours_ = BandColours(settings.Colours.Gradient, settings.PenColor, chooser_->Bands);
}

TracedFigure SampledFigure::Traced() const
{
    return {scale_,  pen_,    samples_, figureType_, angles_, smooth_,
            starts_, chooser_ ? &*chooser_ : nullptr, bandColours_};
}

bool WalkRuns(const TracedFigure& figure, const Renderer* depths, RunSink& out, const std::atomic<bool>* stop)
{
    // A figure with hidden samples has lost their places, which the repeat
    // is found by: it is walked whole.
    const std::span<const uint8_t> starts = figure.Starts;
    const bool broken = std::find(starts.begin() + (starts.empty() ? 0 : 1), starts.end(), 1) != starts.end();
    const std::span<const SamplePosition> samples = figure.Samples.first(
        broken ? figure.Samples.size() : SamplesBeforeRepeat(figure.FigureType, figure.Angles, figure.Samples));
    if (samples.empty()) return true;
    const SurfaceScale& scale = figure.Scale;
    const PenReach pen = ReachOf(figure.FigurePen);

    Runs runs(out, pen.Middle);
    std::optional<HiddenTest> hidden;
    if (depths) hidden.emplace(*depths, pen, runs);
    Walk walk(runs, hidden ? &*hidden : nullptr);
    const BandChooser* chooser = figure.Chooser;
    const auto bandOf = [&](uint32_t i, uint32_t k, uint32_t n, int16_t depth) {
        return chooser ? uint8_t(chooser->Band(i, k, n, depth)) : uint8_t(0);
    };
    const auto stampOf = [&](const SamplePosition& p, uint8_t band) {
        return Stamp{scale.Position(p.Column), scale.Position(p.Row), scale.Depth(p.Depth), band};
    };

    // Keeping every part, the samples alone decide the runs, with a gap for
    // each segment that is not drawn: a drawn segment's stamps between its
    // samples end no run, and on a surface of 800 or more, stamps of
    // different places never share a pixel, so a segment that is not drawn
    // always leaves a pixel of its own between its ends. Scaled down they
    // may share one, and every stamp is walked.
    // Bands change between samples, where only the stamps tell.
    const bool everyStamp = depths || scale.Factor < 1 || chooser;
    walk.Add(stampOf(samples[0], bandOf(0, 0, 0, samples[0].Depth)), AtSample | Drawn);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (stop && (i & 255) == 0 && stop->load(std::memory_order_relaxed)) return false;
        const bool line = !(broken && starts[i]) && (figure.Smooth || Joined(samples[i - 1], samples[i]));
        const uint8_t between = line ? Drawn | FromPrevious : 0;
        const uint8_t end = uint8_t(AtSample | Drawn | (line ? FromPrevious : 0));
        if (everyStamp) {
            // Each stamp waits for the next, so that the last one is known.
            Stamp held{};
            bool holding = false;
            uint8_t band = 0;
            VisitSegment(
                scale, samples[i - 1], samples[i],
                [&](int x, int y, int16_t z) {
                    if (holding) walk.Add(held, between);
                    held = {x, y, z, band};
                    holding = true;
                },
                [&](uint32_t k, uint32_t n, int16_t depth) { band = bandOf(uint32_t(i), k, n, depth); });
            walk.Add(held, end);
        } else {
            if (!line) walk.Add(Gap, 0);
            walk.Add(stampOf(samples[i], 0), end);
        }
    }
    walk.Finish();
    return true;
}

std::vector<CurveRun> CurveRuns(const Renderer& renderer, uint8_t figureType, bool smooth, bool keepHidden)
{
    Collect runs;
    WalkRuns(TracedBy(renderer, figureType, smooth), keepHidden ? nullptr : &renderer, runs);
    return runs.Runs;
}

} // namespace sinevane
