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

class SinglePointError : public std::runtime_error {
public:
    explicit SinglePointError(const std::string& what = "the figure is a single point") : std::runtime_error(what) {}
};

// The tube of `radius` (figure units) around the curve, scaled so that its
// largest extent is `size` millimetres. Open ends get round caps; a closed
// curve joins its ends. Rings are placed only where the curve bends enough to
// need them. Throws SinglePointError when no two points are apart.
TubeMesh BuildTube(const FigureCurve& curve, double radius, double size);

} // namespace sinevane
