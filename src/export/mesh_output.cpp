/*
 * Builds the figure's tube from the drawing settings and writes it as a mesh file or into memory.
 * Both ways go through NamedMesh, which checks the name before the costlier building and adds the
 * file's name to the errors of a figure that makes no mesh. Only a finished mesh reaches an
 * encoder, so a failure up to then leaves an old file as it was.
 */
#include "export/mesh_output.h"

#include <utility>

#include "export/image_output.h"
#include "core/quoted.h"
#include "core/render_figure.h"

namespace sinevane {

namespace {

// The settings as the tracer takes them, through the one hand-over.
struct CurveSettings {
    // Kept in radians per sample, as TraceCurve is given them.
    std::array<float, 4> Angles{};
    uint16_t Steps = 0;
    void SetAngles(float a, float b, float c, float d)
    {
        Angles = RadiansPerSample(a, b, c, d);
    }
    void SetSmooth(uint8_t) {} // a tube is joined whatever the pen does
    void SetGrid(uint8_t) {}   // the grid is no part of a solid
    void SetSteps(uint16_t steps) { Steps = steps; }
};

} // namespace

TubeMesh FigureMesh(const DrawingSettings& settings, double size, MeshBase base)
{
    CurveSettings curve;
    HandOverSettings(curve, settings);
    // The hand-over must come first, as it fills the angles and steps read here. Half the pen's
    // width is the tube's radius.
    return BuildTube(TraceCurve(settings.FigureType, curve.Angles, curve.Steps), PenWidthAt(1) / 2, size, base);
}

std::vector<std::byte> EncodeMesh(ImageFormat format, const TubeMesh& mesh)
{
    MemorySink memory;
    FormatInfo(format).EncodeMesh(mesh, memory);
    return std::move(memory.Bytes);
}

namespace {

// The format the name asks for and the mesh, or the error naming the file.
std::pair<const ImageFormatInfo*, TubeMesh> NamedMesh(const DrawingSettings& settings, const std::string& path,
                                                      double size, MeshBase base)
{
    const ImageFormatInfo* format = FormatOfName(path);
    // Known formats such as PNG are refused here as well, since their EncodeMesh is null.
    if (!format || !IsMesh(*format)) {
        throw FileError("Cannot save " + Quoted(path) + " as a mesh: the name must end in " + ExtensionList(IsMesh));
    }
    TubeMesh mesh;
    try {
        mesh = FigureMesh(settings, size, base);
    } catch (const SinglePointError& e) {
        // Thrown again as the same type, so that a caller can still tell the two refusals apart.
        // Other errors pass through unchanged.
        throw SinglePointError("Cannot save " + Quoted(path) + ": " + e.what());
    } catch (const CrowdedMeshError& e) {
        throw CrowdedMeshError("Cannot save " + Quoted(path) + ": " + e.what());
    }
    return {format, std::move(mesh)};
}

} // namespace

bool SaveFigureMesh(const DrawingSettings& settings, const std::string& path, double size,
                    const std::atomic<bool>* stop, MeshBase base)
{
    const auto named = NamedMesh(settings, path, size, base);
    // The mesh is complete before WriteWhole opens its sink, so `stop` takes effect from here on,
    // not during the building.
    return WriteWhole(path, stop, [&](FileSink& file) { named.first->EncodeMesh(named.second, file); });
}

std::vector<std::byte> EncodeFigureMesh(const DrawingSettings& settings, const std::string& name, double size,
                                        MeshBase base)
{
    const auto named = NamedMesh(settings, name, size, base);
    return EncodeMesh(named.first->Format, named.second);
}

} // namespace sinevane
