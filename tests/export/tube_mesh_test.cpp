// The tube meshes of a table of figures checked as a slicer needs them:
// closed and manifold once corners are joined by position, outward, no empty
// triangles, within the triangle budget, as large as asked, and resting on a
// flat patch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "export/mesh_output.h"
#include "renderer/renderer.h"

namespace sinevane {
namespace {

constexpr std::size_t MaxTriangles = 4'000'000;

DrawingSettings Figure(uint8_t type, float a, float b, float c, float d, uint16_t steps)
{
    DrawingSettings s;
    s.FigureType = type;
    s.Coefficients = {a, b, c, d};
    s.StepCount = steps;
    s.Smooth = 1;
    return s;
}

std::array<double, 3> Corner(const TubeMesh& mesh, uint32_t i)
{
    const auto& v = mesh.Vertices.at(i);
    return {v[0], v[1], v[2]};
}

std::array<double, 3> Cross(const std::array<double, 3>& u, const std::array<double, 3>& v)
{
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

std::array<double, 3> Minus(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// Twice the area of each triangle, as the file's floats give it.
double DoubleArea(const TubeMesh& mesh, const std::array<uint32_t, 3>& t)
{
    const auto a = Corner(mesh, t[0]);
    const auto n = Cross(Minus(Corner(mesh, t[1]), a), Minus(Corner(mesh, t[2]), a));
    return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

using Triangles = std::vector<std::array<uint32_t, 3>>;

// The triangles as a reader of STL sees them: corners at one point are one
// corner, whatever the mesh numbered them.
Triangles Welded(const TubeMesh& mesh, std::size_t& points)
{
    std::vector<uint32_t> order(mesh.Vertices.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::ranges::sort(order, {}, [&](uint32_t i) { return mesh.Vertices[i]; });
    std::vector<uint32_t> joined(order.size());
    points = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || mesh.Vertices[order[k]] != mesh.Vertices[order[k - 1]]) ++points;
        joined[order[k]] = uint32_t(points - 1);
    }
    Triangles welded;
    for (const auto& t : mesh.Triangles) welded.push_back({joined.at(t[0]), joined.at(t[1]), joined.at(t[2])});
    return welded;
}

using Edge = std::pair<uint32_t, uint32_t>;

std::vector<Edge> DirectedEdges(const Triangles& triangles)
{
    std::vector<Edge> edges;
    for (const auto& t : triangles) {
        for (std::size_t k = 0; k < 3; ++k) edges.emplace_back(t[k], t[(k + 1) % 3]);
    }
    std::ranges::sort(edges);
    return edges;
}

// Each directed edge once and its reverse once: every edge is shared by
// exactly two triangles that agree on which side is out.
std::size_t UnmatchedEdges(const std::vector<Edge>& edges)
{
    // Sorted, the reversed edges match the edges one for one exactly when
    // each edge has its twin.
    std::vector<Edge> reversed;
    reversed.reserve(edges.size());
    for (const Edge& e : edges) reversed.emplace_back(e.second, e.first);
    std::ranges::sort(reversed);
    std::size_t unmatched = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const bool twice = i + 1 < edges.size() && edges[i + 1] == edges[i];
        if (twice || edges[i] != reversed[i]) ++unmatched;
    }
    return unmatched;
}

double SignedVolume(const TubeMesh& mesh)
{
    double six = 0;
    for (const auto& t : mesh.Triangles) {
        const auto a = Corner(mesh, t[0]), b = Corner(mesh, t[1]), c = Corner(mesh, t[2]);
        const auto n = Cross(b, c);
        six += a[0] * n[0] + a[1] * n[1] + a[2] * n[2];
    }
    return six / 6;
}

struct MeshCase {
    const char* name;
    DrawingSettings settings;
    int euler; // 2: a capped tube, as a ball; 0: a loop, as a ring
    std::size_t maxTriangles;
};

// The area of the triangles that lie on the bed, and how many of them face
// up, into the solid.
struct Patch {
    double Down = 0, Up = 0; // mm², seen from below
};

Patch BedPatch(const TubeMesh& mesh)
{
    Patch patch;
    for (const auto& t : mesh.Triangles) {
        if (mesh.Vertices[t[0]][2] != 0 || mesh.Vertices[t[1]][2] != 0 || mesh.Vertices[t[2]][2] != 0) continue;
        const auto a = Corner(mesh, t[0]);
        const auto n = Cross(Minus(Corner(mesh, t[1]), a), Minus(Corner(mesh, t[2]), a));
        (n[2] < 0 ? patch.Down : patch.Up) += std::fabs(n[2]) / 2;
    }
    return patch;
}

class TubeMeshTest : public testing::TestWithParam<std::tuple<MeshCase, MeshBase>> {};

TEST_P(TubeMeshTest, IsAClosedOutwardSolidOfTheAskedSize)
{
    const auto& [c, base] = GetParam();
    const double size = 80;
    const TubeMesh mesh = FigureMesh(c.settings, size, base);
    ASSERT_FALSE(mesh.Triangles.empty());
    EXPECT_LE(mesh.Triangles.size(), c.maxTriangles);

    std::size_t points = 0;
    const Triangles welded = Welded(mesh, points);
    EXPECT_EQ(points, mesh.Vertices.size()); // no two corners on one point
    const auto edges = DirectedEdges(welded);
    EXPECT_EQ(UnmatchedEdges(edges), 0u);
    // Vertices - edges + faces: one shell of the expected shape, every vertex used.
    const auto e = std::ptrdiff_t(edges.size() / 2);
    EXPECT_EQ(std::ptrdiff_t(points) - e + std::ptrdiff_t(welded.size()), c.euler);

    EXPECT_GT(SignedVolume(mesh), 0);
    double smallest = INFINITY;
    for (const auto& t : mesh.Triangles) smallest = std::min(smallest, DoubleArea(mesh, t));
    EXPECT_GT(smallest, 1e-9);

    std::array<float, 3> low = mesh.Vertices[0], high = mesh.Vertices[0];
    for (const auto& v : mesh.Vertices) {
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], v[k]);
            high[k] = std::max(high[k], v[k]);
        }
    }
    EXPECT_NEAR(std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]}), size, 1e-3);
    EXPECT_FLOAT_EQ(low[2], 0); // standing on the bed
    EXPECT_NEAR(low[0] + high[0], 0, 1e-3);
    EXPECT_NEAR(low[1] + high[1], 0, 1e-3);

    // A round tube touches the bed at a point; a flat base rests on a patch,
    // every piece of it facing down.
    const Patch patch = BedPatch(mesh);
    if (base == MeshBase::Flat) {
        EXPECT_GT(patch.Down - patch.Up, 1.0) << "mm²";
    } else {
        EXPECT_EQ(patch.Down + patch.Up, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Figures, TubeMeshTest,
    testing::Combine(testing::Values(
        MeshCase{"open", Figure(1, 3, 5, 7, 0, 100), 2, 100'000},
        MeshCase{"loop", Figure(1, 1, 1, 0, 0, 400), 0, 50'000},
        MeshCase{"retracing", Figure(1, 3, 5, 7, 0, 2000), 0, 100'000},
        MeshCase{"sharp_corners", Figure(1, 179, 89, 91, 0, 60), 2, 100'000},
        MeshCase{"figure_3", Figure(3, 1, 7, 11, 13, 300), 2, 100'000},
        MeshCase{"two_samples", Figure(1, 0, 0, -90, 0, 1), 2, 2'000},
        // A line of 1,001 samples needs a ring at each end only.
        MeshCase{"straight", Figure(1, 0, 0.01f, 0.005f, 0, 1000), 2, 1'000},
        // Repeats itself after 36,000 samples.
        MeshCase{"max_steps", Figure(2, 0.01f, 0.02f, 0.03f, 0.04f, 65535), 0, MaxTriangles},
        MeshCase{"max_steps_open", Figure(1, 0.0137f, 0.0291f, 0.0413f, 0, 65535), 2, MaxTriangles},
        // Every sample a sharp corner: a ring each.
        MeshCase{"max_steps_sharp", Figure(1, 179.3f, 89.1f, 91.7f, 0, 65535), 0, MaxTriangles},
        MeshCase{"max_steps_sharp_open", Figure(3, 137.11f, 89.13f, 91.17f, 53.19f, 65535), 2, MaxTriangles}),
        testing::Values(MeshBase::Flat, MeshBase::None)),
    [](const testing::TestParamInfo<std::tuple<MeshCase, MeshBase>>& p) {
        return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) == MeshBase::Flat ? "" : "_no_base");
    });

TEST(TubeMesh, FollowsTheFigureAsTheWindowShowsIt)
{
    // A line from (250, 0, 0) to (250, 250, 125) of figure space: x right,
    // y down, z toward the viewer. The file's Z is up (-y) and its Y points
    // away from the viewer (-z).
    const TubeMesh mesh = FigureMesh(Figure(1, 0, 90, 90, 0, 1), 100, MeshBase::None);
    const auto top = std::ranges::max_element(mesh.Vertices, {}, [](const auto& v) { return v[2]; });
    const auto bottom = std::ranges::min_element(mesh.Vertices, {}, [](const auto& v) { return v[2]; });
    // The start (y = 0) is the top end; the end (y = 250) lies lower and nearer (smaller Y).
    EXPECT_LT((*bottom)[1], (*top)[1]);
    EXPECT_NEAR((*top)[0], (*bottom)[0], 1e-3);
}

// A ring lying level, x from -250 to 250 and y at 0: the mesh is the ring's
// width across, 531 units, whatever its base, and the tube's diameter high.
TEST(TubeMesh, TheFlatBaseCutsTheRoundTubeAFifthOfItsRadiusAboveItsLowestPoint)
{
    const double size = 100;
    const DrawingSettings ring = Figure(1, 1, 0, 1, 0, 400);
    const auto height = [&](MeshBase base) {
        const TubeMesh mesh = FigureMesh(ring, size, base);
        float low = INFINITY, high = -INFINITY;
        for (const auto& v : mesh.Vertices) {
            low = std::min(low, v[2]);
            high = std::max(high, v[2]);
        }
        return double(high) - low;
    };
    const double diameter = height(MeshBase::None); // 31 units of the 531 across
    EXPECT_NEAR(diameter, size * 31 / 531, 1e-3);
    EXPECT_NEAR(diameter - height(MeshBase::Flat), BaseDepth * diameter / 2, 1e-3);
    // The patch is a band 1.2 radii wide all along the ring, an ellipse of
    // 250 by 125 units.
    const Patch patch = BedPatch(FigureMesh(ring, size));
    const double unit = diameter / 31, a = 250 * unit, b = 125 * unit;
    const double around = std::numbers::pi * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
    EXPECT_NEAR(patch.Down, around * 1.2 * diameter / 2, 0.05 * patch.Down);
    EXPECT_EQ(patch.Up, 0);
}

TEST(TubeMesh, ASinglePointHasNoTube)
{
    for (const DrawingSettings& s : {Figure(1, 0, 0, 0, 0, 400), Figure(2, 3, 5, 7, 9, 0), Figure(7, 3, 5, 7, 9, 500),
                                     Figure(1, 1e-6f, 1e-6f, 1e-6f, 0, 10)}) {
        EXPECT_THROW(FigureMesh(s, 100), SinglePointError);
    }
}

TEST(TubeMesh, AFigureWhoseVerticesWouldMeetInSinglePrecisionHasNoMesh)
{
    // a = -1e30 puts x and y at 0: the figure runs to and fro along a line,
    // and rings of different samples fall on the same points.
    for (const MeshBase base : {MeshBase::Flat, MeshBase::None}) {
        EXPECT_THROW(FigureMesh(Figure(3, -1e30f, -51.6f, 204.4f, 103.29f, 54609), 100, base), CrowdedMeshError);
    }
}

TEST(TubeMesh, ACoefficientThatIsNotANumberFailsAsTheRenderDoes)
{
    EXPECT_THROW(FigureMesh(Figure(1, NAN, 5, 7, 0, 100), 100), RenderError);
}

} // namespace
} // namespace sinevane
