#pragma once
// The writers of a tube mesh, one a format, as the table of formats names
// them. Each throws what the sink throws.

#include "export/image_view.h"
#include "export/tube_mesh.h"

namespace sinevane {

// Binary STL: millimetres, Z up, a facet normal for every triangle.
void EncodeStl(const TubeMesh& mesh, ByteSink& out);

// Wavefront OBJ: millimetres, Y up as 3-D programs expect (X, Z, -Y of the
// mesh), with a unit normal at every vertex for smooth shading.
void EncodeObj(const TubeMesh& mesh, ByteSink& out);

} // namespace sinevane
