/*
 * Turns points of a figure into pixel positions on the 800 surface for one view. The constructor
 * works out the sines and cosines and the eye distance once, Project takes a single point through
 * rotation, zoom, perspective and rounding, and At shifts the result to its stored position. The
 * public methods all go through Project, so a point is hidden for the same reasons in each. The
 * free functions build a projection from a view and feed it a figure's samples or the grid's
 * lines.
 */
#include "renderer/view_projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "renderer/numeric.h"

// Each product and sum is rounded on its own: the places must come out the
// same on every processor and compiler.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace sinevane {

namespace {

constexpr double Degree = std::numbers::pi / 180;
constexpr double Farthest = 4000; // beyond this a pixel no longer fits a position

} // namespace

// Angles arrive in degrees. The eye stands where half the surface, 400 pixels, just fills half the
// field of view at depth zero: a field of 90 gives 400 / tan 45 = 400, and one of 60 about 693.
ViewProjection::ViewProjection(const FigureView& view)
    : cosA_(std::cos(double(view.Azimuth) * Degree))
    , sinA_(std::sin(double(view.Azimuth) * Degree))
    , cosB_(std::cos(double(view.Elevation) * Degree))
    , sinB_(std::sin(double(view.Elevation) * Degree))
    , cosG_(std::cos(double(view.Roll) * Degree))
    , sinG_(std::sin(double(view.Roll) * Degree))
    , zoom_(double(view.Zoom))
    , eye_(400 / std::tan(double(view.Fov) * Degree / 2))
    , kind_(view.Kind)
{
}

// Steps of every point, written out so that a loop over many points keeps
// them in registers; false for a hidden point.
inline bool ViewProjection::Project(double x, double y, double z, ViewPixel& out) const
{
    // The order of the turns matters: vertical axis first, then horizontal, then line of sight.
    // With an azimuth of 90 alone, (1, 0, 0) ends at depth -1.
    const double xa = x * cosA_, za = z * sinA_, zc = z * cosA_, xs = x * sinA_;
    const double x1 = xa + za, z1 = zc - xs;
    const double yc = y * cosB_, zs = z1 * sinB_, ys = y * sinB_, zb = z1 * cosB_;
    const double y2 = yc - zs, z2 = ys + zb;
    const double xg = x1 * cosG_, yg = y2 * sinG_, xh = x1 * sinG_, yh = y2 * cosG_;
    const double x3 = xg - yg, y3 = xh + yh;
    double u = x3 * zoom_, v = y3 * zoom_;
    const double w = z2 * zoom_;
    if (kind_ == Projection::Perspective) {
        // Larger w is nearer the eye. Cutting one pixel before the eye keeps the divisor from
        // reaching zero or changing sign. With the eye at 400, w = 200 doubles the picture, w =
        // -400 halves it and w = 399 is hidden.
        const double near = eye_ - 1;
        if (w >= near) return false;
        const double away = eye_ - w;
        const double k = eye_ / away;
        u = u * k;
        v = v * k;
    }
    const float fu = float(u), fv = float(v), fw = float(w);
    // Tested before the conversion to int, so that a huge u or v never reaches it; exactly 4000
    // still passes.
    if (std::fabs(fu) > Farthest || std::fabs(fv) > Farthest) return false;
    out = {RoundToInt(fu), RoundToInt(fv), RoundToInt(fw)};
    return true;
}

inline SamplePosition ViewProjection::At(const ViewPixel& p, int offset) const
{
    // An oblique view shows depth by sliding the pixel: (50, 20, 10) with offset 400 becomes 440,
    // 430, 10.
    const int lean = kind_ == Projection::Oblique ? p.Z : 0;
    return {int16_t(p.X - lean + offset), int16_t(p.Y + lean + offset), int16_t(p.Z)};
}

std::optional<ViewPixel> ViewProjection::Rounded(double x, double y, double z) const
{
    ViewPixel p;
    if (!Project(x, y, z, p)) return std::nullopt;
    return p;
}

std::optional<SamplePosition> ViewProjection::Placed(double x, double y, double z, int offset) const
{
    ViewPixel p;
    if (!Project(x, y, z, p)) return std::nullopt;
    return At(p, offset);
}

void ViewProjection::PlaceAll(std::span<const FigurePoint> points, int offset, std::vector<SamplePosition>& samples,
                              std::vector<uint8_t>& starts) const
{
    // Sized for the case that nothing is hidden, filled by index and cut to the n kept entries at
    // the end; earlier contents are overwritten.
    samples.resize(points.size());
    starts.resize(points.size());
    std::size_t n = 0;
    bool fresh = true;
    for (const FigurePoint& f : points) {
        ViewPixel p;
        if (!Project(f.X, f.Y, f.Z, p)) {
            // Shown, hidden, hidden, shown, shown gives starts of 1, 1, 0.
            fresh = true;
            continue;
        }
        samples[n] = At(p, offset);
        starts[n++] = fresh ? 1 : 0;
        fresh = false;
    }
    samples.resize(n);
    starts.resize(n);
}

void TurnedSamples(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps, const FigureView& view,
                   std::vector<SamplePosition>& samples, std::vector<uint8_t>& starts, FigureSampler& sampler,
                   std::vector<FigurePoint>& points)
{
    sampler.ExactPoints(figureType, angles, steps, points);
    ViewProjection(view).PlaceAll(points, StampOffset, samples, starts);
}

std::vector<GridStroke> TurnedGridStrokes(const SurfaceScale& scale, const FigureView& view)
{
    const ViewProjection projection(view);
    const std::span<const GridLinePlan> lines = GridLinePlans();
    const double half = scale.Unit / 2.0;
    std::vector<GridStroke> strokes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const GridLinePlan& line = lines[i];
        // Looks only among the lines before this one, so the first copy is drawn and later ones
        // are skipped.
        if (std::find(lines.begin(), lines.begin() + std::ptrdiff_t(i), line) != lines.begin() + std::ptrdiff_t(i)) {
            continue;
        }
        const auto from = projection.Placed(line.X1, line.Y1, line.Z1, GridOffset);
        const auto to = projection.Placed(line.X2, line.Y2, line.Z2, GridOffset);
        if (!from || !to) continue;
        strokes.push_back({scale.Position(from->Column) + half, scale.Position(from->Row) + half,
                           scale.Position(to->Column) + half, scale.Position(to->Row) + half, double(scale.Unit),
                           double(from->Depth), double(to->Depth), TurnedGridColour(from->Depth, projection.Zoom()),
                           TurnedGridColour(to->Depth, projection.Zoom())});
    }
    return strokes;
}

uint32_t TurnedGridColour(int depth, double zoom)
{
    // Dividing by the zoom keeps a line's shade the same at every zoom, which must not be zero.
    // Depth 100 at zoom 2 gives t = 25 and g = 103; depth -100 gives 153.
    const double t = std::trunc(double(depth) / (2 * zoom));
    const auto g = uint32_t(std::clamp(128 - t, 0.0, 255.0));
    return g << 16 | g << 8 | 0xFF;
}

} // namespace sinevane
