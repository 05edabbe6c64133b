#pragma once
// The figure as a solid: its tube built from the drawing settings and saved
// in the mesh format a file's name asks for.

#include <atomic>
#include <string>
#include <vector>

#include "export/image_formats.h"
#include "core/settings.h"
#include "export/tube_mesh.h"

namespace sinevane {

// Millimetres of the mesh's largest extent.
constexpr double DefaultMeshSize = 100;
constexpr double MinMeshSize = 10;
constexpr double MaxMeshSize = 1000;

inline bool IsMesh(const ImageFormatInfo& format) { return format.Kind == FormatKind::Mesh; }

// The tube of the pen's width around the figure's curve, cut where the
// figure repeats itself, `size` millimetres at its largest, on a flat base
// unless `base` says none. The pen's shape
// and colour, the grid and smoothing shape no mesh: the tube always follows
// the curve. Throws SinglePointError, CrowdedMeshError, or RenderError for a
// coefficient that is not a number.
TubeMesh FigureMesh(const DrawingSettings& settings, double size, MeshBase base = MeshBase::Flat);

std::vector<std::byte> EncodeMesh(ImageFormat format, const TubeMesh& mesh);

// Builds the mesh and puts the file in place whole, or leaves the old one.
// Throws SinglePointError or CrowdedMeshError naming the file, before
// anything is written, and FileError for a name of no mesh format or a failed
// write. Returns false, having left the old file, when `stop` was set before
// it was written.
bool SaveFigureMesh(const DrawingSettings& settings, const std::string& path, double size,
                    const std::atomic<bool>* stop = nullptr, MeshBase base = MeshBase::Flat);

// The same file in memory, as the page saves it; `name` is the file's.
std::vector<std::byte> EncodeFigureMesh(const DrawingSettings& settings, const std::string& name,
                                        double size = DefaultMeshSize, MeshBase base = MeshBase::Flat);

} // namespace sinevane
