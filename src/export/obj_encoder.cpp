#include <cmath>
#include <string>
#include <vector>

#include "core/decimal_text.h"
#include "export/mesh_encoders.h"
#include "export/text_output.h"

namespace sinevane {

namespace {

// OBJ's Y up: the mesh's (X, Y, Z) becomes (X, Z, -Y), a turn, not a mirror.
std::array<double, 3> YUp(const std::array<float, 3>& v) { return {v[0], v[2], -double(v[1])}; }

// Each vertex's normal: the area-weighted mean of its triangles' normals.
std::vector<std::array<double, 3>> VertexNormals(const TubeMesh& mesh)
{
    std::vector<std::array<double, 3>> normals(mesh.Vertices.size(), {0, 0, 0});
    for (const auto& t : mesh.Triangles) {
        const auto a = YUp(mesh.Vertices[t[0]]), b = YUp(mesh.Vertices[t[1]]), c = YUp(mesh.Vertices[t[2]]);
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        for (const uint32_t corner : t) {
            for (int k = 0; k < 3; ++k) normals[corner][std::size_t(k)] += n[k];
        }
    }
    for (auto& n : normals) {
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Opposite triangles can cancel where the tube folds back on itself; any
        // unit normal serves there.
        n = length > 0 ? std::array{n[0] / length, n[1] / length, n[2] / length} : std::array{0.0, 1.0, 0.0};
    }
    return normals;
}

} // namespace

void EncodeObj(const TubeMesh& mesh, ByteSink& out)
{
    TextOutput obj(out); // "." whatever the locale: FixedText and to_string of wholes
    obj << "# sinevane tube: millimetres, Y up\n";
    for (const auto& vertex : mesh.Vertices) {
        obj << "v";
        for (const double v : YUp(vertex)) obj << " " << FixedText(v, 4);
        obj << "\n";
    }
    for (const auto& normal : VertexNormals(mesh)) {
        obj << "vn";
        for (const double v : normal) obj << " " << FixedText(v, 6);
        obj << "\n";
    }
    for (const auto& t : mesh.Triangles) {
        obj << "f";
        for (const uint32_t corner : t) {
            const std::string index = std::to_string(corner + 1);
            obj << " " << index << "//" << index;
        }
        obj << "\n";
    }
    obj.Flush();
}

} // namespace sinevane
