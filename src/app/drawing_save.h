#pragma once
// The save-image dialog's drawings: the figure shown, drawn again as lines at
// the size asked for, where the chosen name asks for a drawing (SVG).

#include <atomic>
#include <optional>
#include <string>

#include "export/image_view.h"
#include "core/settings.h"

namespace sinevane {

// The figure shown, for a save that needs its lines (a drawing or a mesh);
// throws FileError naming `path` when none is painted.
const DrawingSettings& PaintedFigure(const std::optional<DrawingSettings>& painted, const std::string& path);

// Whether the name asks for a drawing rather than a picture.
bool NamesDrawing(const std::string& path);

// Throws FileError, also when no figure is painted; RenderError. Returns
// false, having left the old file, when `stop` was set before it was written.
bool SaveDrawing(const std::optional<DrawingSettings>& painted, int size, Background background,
                 const std::string& path, const std::atomic<bool>* stop = nullptr);

} // namespace sinevane
