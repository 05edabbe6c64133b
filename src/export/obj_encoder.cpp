#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "decimal_text.h"
#include "mesh_encoders.h"

namespace sinevane {

namespace {

constexpr std::size_t Batch = std::size_t(1) << 16;

// Text with "." whatever the locale.
class Lines {
public:
    explicit Lines(ByteSink& out) : out_(out) { text_.reserve(Batch + 256); }

    void Text(const char* s) { text_ += s; }
    void Number(double v, int precision)
    {
        text_ += FixedText(v, precision);
    }
    void Whole(uint64_t v)
    {
        char digits[24];
        text_.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    }
    void EndLine()
    {
        text_ += '\n';
        if (text_.size() >= Batch) Flush();
    }
    void Flush()
    {
        out_.Write(std::as_bytes(std::span(text_)));
        text_.clear();
    }

private:
    ByteSink& out_;
    std::string text_;
};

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
    Lines lines(out);
    lines.Text("# sinevane tube: millimetres, Y up");
    lines.EndLine();
    for (const auto& vertex : mesh.Vertices) {
        lines.Text("v");
        for (const double v : YUp(vertex)) {
            lines.Text(" ");
            lines.Number(v, 4);
        }
        lines.EndLine();
    }
    for (const auto& normal : VertexNormals(mesh)) {
        lines.Text("vn");
        for (const double v : normal) {
            lines.Text(" ");
            lines.Number(v, 6);
        }
        lines.EndLine();
    }
    for (const auto& t : mesh.Triangles) {
        lines.Text("f");
        for (const uint32_t corner : t) {
            lines.Text(" ");
            lines.Whole(corner + 1);
            lines.Text("//");
            lines.Whole(corner + 1);
        }
        lines.EndLine();
    }
    lines.Flush();
}

} // namespace sinevane
