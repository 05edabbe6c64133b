/*
 * Writes a tube mesh as binary STL: an 80-byte header and the triangle count, then one fixed-size
 * record a triangle. A record holds the facet normal and the three corners, which PutFloat packs
 * through one moving pointer. Records go to the sink in batches, so the buffer stays small however
 * large the mesh.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "core/little_endian.h"
#include "export/mesh_encoders.h"

namespace sinevane {

namespace {

// Twelve floats of 4 bytes and 2 attribute bytes: 48 + 2 = 50.
constexpr std::size_t TriangleBytes = 50;
// 10000 triangles go out as 4096, 4096 and 1808.
constexpr std::size_t BatchTriangles = 4096;

// Not starting with "solid": readers take such a file for the text form.
constexpr char Header[] = "binary STL from sinevane: millimetres, Z up";

void PutFloat(std::byte*& to, float v)
{
    StoreLE32(to, FloatBits(v));
    to += 4;
}

// The cross product of b - a and c - a, so corner order decides its side: (0,0,0), (1,0,0),
// (0,1,0) gives (0,0,1).
std::array<float, 3> FacetNormal(const std::array<float, 3>& a, const std::array<float, 3>& b,
                                 const std::array<float, 3>& c)
{
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area has no direction, and dividing by its zero length would write NaN.
    if (length == 0) return {0, 0, 0};
    return {float(n[0] / length), float(n[1] / length), float(n[2] / length)};
}

} // namespace

void EncodeStl(const TubeMesh& mesh, ByteSink& out)
{
    std::vector<std::byte> bytes(80, std::byte(' '));
    std::memcpy(bytes.data(), Header, sizeof Header - 1);
    PutLE32(bytes, uint32_t(mesh.Triangles.size()));
    out.Write(bytes);

    for (std::size_t first = 0; first < mesh.Triangles.size(); first += BatchTriangles) {
        const std::size_t count = std::min(BatchTriangles, mesh.Triangles.size() - first);
        // Zeroes reused bytes too, which the skipped attribute bytes rely on.
        bytes.assign(count * TriangleBytes, std::byte(0));
        std::byte* to = bytes.data();
        for (std::size_t i = first; i < first + count; ++i) {
            const auto& t = mesh.Triangles[i];
            const auto& a = mesh.Vertices[t[0]];
            const auto& b = mesh.Vertices[t[1]];
            const auto& c = mesh.Vertices[t[2]];
            for (const float v : FacetNormal(a, b, c)) PutFloat(to, v);
            for (const auto* corner : {&a, &b, &c}) {
                for (const float v : *corner) PutFloat(to, v);
            }
            to += 2; // attribute bytes, zero
        }
        out.Write(bytes);
    }
}

} // namespace sinevane
