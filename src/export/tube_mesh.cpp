#include "export/tube_mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace sinevane {

namespace {

struct V {
    double X = 0, Y = 0, Z = 0;
    V operator+(const V& o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
    V operator-(const V& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
    V operator*(double k) const { return {X * k, Y * k, Z * k}; }
};

double Dot(const V& a, const V& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
V Cross(const V& a, const V& b) { return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X}; }
double Length(const V& a) { return std::sqrt(Dot(a, a)); }
V Unit(const V& a) { return a * (1.0 / Length(a)); }
double Angle(const V& a, const V& b) { return std::atan2(Length(Cross(a, b)), Dot(a, b)); }

// Rodrigues' rule: v turned by `angle` about the unit axis k.
V Rotate(const V& v, const V& k, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return v * c + Cross(k, v) * s + k * (Dot(k, v) * (1 - c));
}

// Points closer than this (figure units) would give slivers, not shape.
constexpr double MinGap = 0.01;
// A ring is left out while the curve since the last one turns less than this
// and strays from the straight tube by less than ChordTolerance radii.
constexpr double MaxTurn = 7.5 * std::numbers::pi / 180;
constexpr double ChordTolerance = 0.01;
// Latitude steps of a round cap, pole included.
constexpr int CapSteps = TubeSides / 4;
// The flat base cuts no higher than this, in radii.
constexpr double MaxBaseDepth = 0.5;
// The miter of a sharp corner is stretched no further than twice the radius.
constexpr double MinMiterCosine = 0.5;

// Figure space (x right, y down, z toward the viewer) seen as it is drawn is
// left-handed; this frame is right-handed with Z up.
V FileSpace(const FigurePoint& p) { return {p.X, -double(p.Z), -double(p.Y)}; }

std::vector<V> DistinctPoints(const FigureCurve& curve, bool& closed)
{
    std::vector<V> q;
    for (const FigurePoint& p : curve.Points) {
        const V v = FileSpace(p);
        if (q.empty() || Length(v - q.back()) > MinGap) q.push_back(v);
    }
    closed = curve.Closed;
    if (closed) {
        while (q.size() > 1 && Length(q.back() - q.front()) <= MinGap) q.pop_back();
    }
    if (curve.SinglePoint() || q.size() < 2) throw SinglePointError();
    closed = closed && q.size() >= 3; // two points "closed" only go there and back
    return q;
}

// The points that keep a ring: the ends, and wherever the turn or the stray
// from the chord since the last ring would grow too large.
std::vector<V> RingCentres(const std::vector<V>& q, bool closed, double radius)
{
    const std::size_t n = q.size();
    auto seg = [&](std::size_t k) { return q[(k + 1) % n] - q[k % n]; };
    std::vector<V> kept{q[0]};
    double turned = 0, length = 0;
    const std::size_t last = closed ? n - 1 : n - 2;
    for (std::size_t i = 1; i <= last && n > 2; ++i) {
        turned += Angle(seg(i - 1), seg(i));
        length += Length(seg(i - 1));
        if (turned > MaxTurn || (length + Length(seg(i))) * turned > 4 * ChordTolerance * radius) {
            kept.push_back(q[i]);
            turned = 0;
            length = 0;
        }
    }
    if (!closed) kept.push_back(q[n - 1]);
    return kept;
}

// A normal of the first direction: any unit vector square to it.
V AnyNormal(const V& d)
{
    const V axis = std::fabs(d.X) < 0.6 ? V{1, 0, 0} : V{0, 1, 0};
    return Unit(Cross(d, axis));
}

// N carried from direction `from` to `to` by the smallest turn, so the rings
// do not twist along the curve.
V Transport(const V& n, const V& from, const V& to)
{
    const V axis = Cross(from, to);
    const double s = Length(axis);
    V turned = s < 1e-12 ? n : Rotate(n, axis * (1 / s), std::atan2(s, Dot(from, to)));
    turned = turned - to * Dot(turned, to);
    return Unit(turned);
}

// A figure that comes back to where it has been, far closer than the tube's
// width (a huge coefficient can make one run to and fro along a line), puts
// vertices of different rings on one point in single precision.
void CheckVerticesApart(const TubeMesh& mesh)
{
    std::vector<std::array<float, 3>> sorted = mesh.Vertices;
    // The browser's library has no ranges algorithms yet.
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) throw CrowdedMeshError();
}

class TubeBuilder {
public:
    explicit TubeBuilder(double radius) : radius_(radius) {}

    void Build(const std::vector<V>& p, bool closed)
    {
        const std::size_t m = p.size();
        const std::size_t segments = closed ? m : m - 1;
        std::vector<V> d(segments), normal(segments);
        for (std::size_t k = 0; k < segments; ++k) d[k] = Unit(p[(k + 1) % m] - p[k]);
        normal[0] = AnyNormal(d[0]);
        for (std::size_t k = 1; k < segments; ++k) normal[k] = Transport(normal[k - 1], d[k - 1], d[k]);
        if (closed) {
            // The twist a loop gathers, spread evenly so that the last ring meets the first.
            const V back = Transport(normal[segments - 1], d[segments - 1], d[0]);
            const double twist = std::atan2(Dot(Cross(normal[0], back), d[0]), Dot(normal[0], back));
            for (std::size_t k = 1; k < segments; ++k) {
                normal[k] = Rotate(normal[k], d[k], -twist * double(k) / double(segments));
            }
        }

        for (std::size_t j = 0; j < m; ++j) {
            const bool first = !closed && j == 0, lastRing = !closed && j == m - 1;
            const std::size_t in = first ? 0 : (j + segments - 1) % segments;
            Ring(p[j], d[in], normal[in], lastRing || first ? nullptr : &d[j % segments]);
        }
        for (std::size_t j = 0; j + 1 < m; ++j) Join(j, j + 1);
        if (closed) Join(m - 1, 0);
        if (!closed) {
            Cap(p[0], d[0], normal[0], 0, false);
            Cap(p[m - 1], d[segments - 1], normal[segments - 1], m - 1, true);
        }
    }

    // Cuts the tube level a little above its lowest point and closes it
    // there. Where the tube lies round on the bed, BaseDepth radii give a
    // patch wide enough; where its lowest point is the tip of a sharp corner,
    // the cut goes higher, up to half the radius, until the patch has the
    // area of a square of the radius.
    void FlattenBase()
    {
        double low = vertices_[0].Z;
        for (const V& v : vertices_) low = std::min(low, v.Z);
        double depth = BaseDepth * radius_;
        while (depth < MaxBaseDepth * radius_ && CutArea(low + depth) < radius_ * radius_) depth += radius_ / 10;
        FlattenBelow(low + depth, depth / 20);
    }

    TubeMesh Finish(double size) const
    {
        V low = vertices_[0], high = vertices_[0];
        for (const V& v : vertices_) {
            low = {std::min(low.X, v.X), std::min(low.Y, v.Y), std::min(low.Z, v.Z)};
            high = {std::max(high.X, v.X), std::max(high.Y, v.Y), std::max(high.Z, v.Z)};
        }
        const V extent = high - low;
        const double scale = size / std::max({extent.X, extent.Y, extent.Z});
        const V origin{(low.X + high.X) / 2, (low.Y + high.Y) / 2, low.Z};
        TubeMesh mesh;
        mesh.Vertices.reserve(vertices_.size());
        for (const V& v : vertices_) {
            const V w = (v - origin) * scale;
            mesh.Vertices.push_back({float(w.X), float(w.Y), float(w.Z)});
        }
        mesh.Triangles = triangles_;
        return mesh;
    }

private:
    // The area the plane Z = level cuts from the solid: the part of the
    // surface below it seen from below, less what faces up.
    double CutArea(double level) const
    {
        double area = 0;
        for (const auto& t : triangles_) {
            std::array<V, 6> corners;
            std::size_t n = 0;
            for (std::size_t k = 0; k < 3; ++k) {
                const V& a = vertices_[t[k]];
                const V& b = vertices_[t[(k + 1) % 3]];
                if (a.Z <= level) corners[n++] = a;
                if ((a.Z <= level) != (b.Z <= level)) corners[n++] = a + (b - a) * ((level - a.Z) / (b.Z - a.Z));
            }
            for (std::size_t k = 1; k + 1 < n; ++k) {
                area -= Cross(corners[k] - corners[0], corners[k + 1] - corners[0]).Z / 2;
            }
        }
        return area;
    }

    // What lies below the level is pressed up onto it rather than taken away:
    // the mesh keeps every edge it had, each still shared by two triangles,
    // and the part pressed flat is the patch the tube rests on. Above the
    // level the surface is the tube's own, as the cut leaves it. Where the
    // mitres of sharp corners overlap, pieces of the patch lie over one
    // another facing both ways, as the tube there passes through itself; a
    // slicer's first layer lies above them.
    void FlattenBelow(double level, double snap)
    {
        // A corner within `snap` of the cut moves onto it, so that no sliver
        // of a triangle is left between it and the cut.
        std::vector<int8_t> side(vertices_.size());
        for (std::size_t i = 0; i < vertices_.size(); ++i) {
            V& v = vertices_[i];
            if (std::fabs(v.Z - level) <= snap) v.Z = level;
            side[i] = v.Z < level ? -1 : v.Z > level ? 1 : 0;
        }
        // Where the cut crosses an edge: one new corner, shared by the
        // triangles on either side of the edge.
        std::unordered_map<uint64_t, uint32_t> crossings;
        auto crossing = [&](uint32_t a, uint32_t b) {
            const uint64_t key = uint64_t(std::min(a, b)) << 32 | std::max(a, b);
            const auto [at, added] = crossings.try_emplace(key, uint32_t(vertices_.size()));
            if (added) {
                const V& p = vertices_[a];
                const V& q = vertices_[b];
                V c = p + (q - p) * ((level - p.Z) / (q.Z - p.Z));
                c.Z = level;
                vertices_.push_back(c);
                side.push_back(0);
            }
            return at->second;
        };
        auto flat = [&](uint32_t i) {
            const V& v = vertices_[i];
            return side[i] < 0 ? V{v.X, v.Y, level} : v;
        };
        auto area = [&](uint32_t a, uint32_t b, uint32_t c) { return Length(Cross(flat(b) - flat(a), flat(c) - flat(a))); };

        std::vector<std::array<uint32_t, 3>> cut;
        cut.reserve(triangles_.size());
        for (std::array<uint32_t, 3> t : triangles_) {
            const int below = int(side[t[0]] < 0) + int(side[t[1]] < 0) + int(side[t[2]] < 0);
            const int above = int(side[t[0]] > 0) + int(side[t[1]] > 0) + int(side[t[2]] > 0);
            if (below == 0 || above == 0) {
                cut.push_back(t);
                continue;
            }
            if (below + above == 2) {
                // One corner on the cut: the edge opposite it is crossed.
                while (side[t[0]] != 0) std::rotate(t.begin(), t.begin() + 1, t.end());
                const uint32_t x = crossing(t[1], t[2]);
                cut.push_back({t[0], t[1], x});
                cut.push_back({t[0], x, t[2]});
                continue;
            }
            // One corner alone on its side: a triangle there, a four-sided piece
            // on the other, split along the diagonal that leaves no sliver.
            while (side[t[0]] == side[t[1]] || side[t[0]] == side[t[2]]) std::rotate(t.begin(), t.begin() + 1, t.end());
            const uint32_t x = crossing(t[0], t[1]), y = crossing(t[2], t[0]);
            cut.push_back({t[0], x, y});
            if (std::min(area(x, t[1], t[2]), area(x, t[2], y)) >= std::min(area(x, t[1], y), area(t[1], t[2], y))) {
                cut.push_back({x, t[1], t[2]});
                cut.push_back({x, t[2], y});
            } else {
                cut.push_back({x, t[1], y});
                cut.push_back({t[1], t[2], y});
            }
        }
        triangles_ = std::move(cut);
        for (std::size_t i = 0; i < vertices_.size(); ++i) vertices_[i] = flat(uint32_t(i));
    }

    uint32_t RingStart(std::size_t ring) const { return uint32_t(ring * TubeSides); }

    // A ring square to `d` about `centre`; at a corner, where the curve goes
    // on along `out`, it lies in the plane halfway between, as two straight
    // tubes meet.
    void Ring(const V& centre, const V& d, const V& n, const V* out)
    {
        const V b = Cross(d, n);
        V u = d;
        double cosine = 1;
        if (out) {
            const V half = d + *out;
            if (Length(half) > 1e-9) {
                u = Unit(half);
                cosine = std::max(Dot(d, u), MinMiterCosine);
            }
        }
        for (int s = 0; s < TubeSides; ++s) {
            const double a = 2 * std::numbers::pi * s / TubeSides;
            const V o = (n * std::cos(a) + b * std::sin(a)) * radius_;
            vertices_.push_back(centre + o - d * (Dot(o, u) / cosine));
        }
    }

    // Two rings of TubeSides corners each; `a` behind `b` along the tube.
    void Join(std::size_t a, std::size_t b) { Band(RingStart(a), RingStart(b)); }

    void Band(uint32_t a, uint32_t b)
    {
        for (uint32_t s = 0; s < TubeSides; ++s) {
            const uint32_t t = (s + 1) % TubeSides;
            triangles_.push_back({a + s, a + t, b + s});
            triangles_.push_back({a + t, b + t, b + s});
        }
    }

    // A half sphere over the open end at ring `ring`, facing along `d` at the
    // end, against it at the start.
    void Cap(const V& centre, const V& d, const V& n, std::size_t ring, bool atEnd)
    {
        const V b = Cross(d, n);
        const V outward = atEnd ? d : d * -1.0;
        uint32_t previous = RingStart(ring);
        for (int l = 1; l < CapSteps; ++l) {
            const double phi = std::numbers::pi / 2 * l / CapSteps;
            const V c = centre + outward * (radius_ * std::sin(phi));
            const uint32_t start = uint32_t(vertices_.size());
            for (int s = 0; s < TubeSides; ++s) {
                const double a = 2 * std::numbers::pi * s / TubeSides;
                vertices_.push_back(c + (n * std::cos(a) + b * std::sin(a)) * (radius_ * std::cos(phi)));
            }
            if (atEnd) Band(previous, start);
            else Band(start, previous);
            previous = start;
        }
        const auto pole = uint32_t(vertices_.size());
        vertices_.push_back(centre + outward * radius_);
        for (uint32_t s = 0; s < TubeSides; ++s) {
            const uint32_t t = (s + 1) % TubeSides;
            if (atEnd) triangles_.push_back({previous + s, previous + t, pole});
            else triangles_.push_back({pole, previous + t, previous + s});
        }
    }

    double radius_;
    std::vector<V> vertices_;
    std::vector<std::array<uint32_t, 3>> triangles_;
};

} // namespace

TubeMesh BuildTube(const FigureCurve& curve, double radius, double size, MeshBase base)
{
    bool closed = false;
    const std::vector<V> points = DistinctPoints(curve, closed);
    const std::vector<V> centres = RingCentres(points, closed, radius);
    TubeBuilder builder(radius);
    builder.Build(centres, closed && centres.size() >= 3);
    if (base == MeshBase::Flat) builder.FlattenBase();
    TubeMesh mesh = builder.Finish(size);
    CheckVerticesApart(mesh);
    return mesh;
}

} // namespace sinevane
