#pragma once
// A figure's curve as a solid for 3-D printers: a closed tube of the pen's
// width around the smooth curve, sized in millimetres.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "renderer/curve_walk.h"

namespace sinevane {

// Millimetres in a right-handed frame with Z up: X is the figure's x, Y its
// -z (away from the viewer) and Z its -y, so the object stands as the window
// shows it. It is centred over the origin and rests on Z = 0.
struct TubeMesh {
    std::vector<std::array<float, 3>> Vertices;
    std::vector<std::array<uint32_t, 3>> Triangles; // counterclockwise seen from outside
};

// Sides of every ring of the tube.
constexpr int TubeSides = 24;

// What the tube rests on. A round tube touches the bed at a point, which
// slicers refuse for want of a first layer; a flat base gives it a patch.
enum class MeshBase : uint8_t { Flat, None };

// How far above its lowest point the flat base cuts the tube, in radii: the
// patch is 1.2 radii wide where the tube lies level.
constexpr double BaseDepth = 0.2;

class SinglePointError : public std::runtime_error {
public:
    explicit SinglePointError(const std::string& what = "the figure is a single point") : std::runtime_error(what) {}
};

// Two vertices of the tube on one point once rounded to the file's single
// precision: a reader that joins triangles by their corners would find
// edges of four triangles, so the file would not be closed.
class CrowdedMeshError : public std::runtime_error {
public:
    explicit CrowdedMeshError(
        const std::string& what = "the figure's points come too close together for a mesh's single-precision vertices")
        : std::runtime_error(what)
    {
    }
};

// The tube of `radius` (figure units) around the curve, scaled so that its
// largest extent is `size` millimetres. Open ends get round caps; a closed
// curve joins its ends. Rings are placed only where the curve bends enough to
// need them. A flat base cuts the tube level BaseDepth radii above its lowest
// point and closes it there. Throws SinglePointError when no two points are
// apart, and CrowdedMeshError when two vertices would meet.
TubeMesh BuildTube(const FigureCurve& curve, double radius, double size, MeshBase base = MeshBase::Flat);

} // namespace sinevane
