#pragma once
// The command line's own values, beside those every way in reads alike
// (value_readers.h).

#include <string>

#include "export/image_view.h"
#include "export/svg_writer.h"
#include "export/tube_mesh.h"

namespace sinevane {

// white or none.
Background ParseBackground(const std::string& text);

// Pixels within MinStrokeWidth..MaxStrokeWidth.
double ParseStrokeWidth(const std::string& text);

// remove or keep.
HiddenLines ParseHidden(const std::string& text);

// Millimetres from MinMeshSize to MaxMeshSize, a decimal number.
double ParseMeshSize(const std::string& text);

// flat or none.
MeshBase ParseMeshBase(const std::string& text);

} // namespace sinevane
