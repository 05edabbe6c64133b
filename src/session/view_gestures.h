#pragma once
// How a pointer turns and zooms the figure, for every front end that has
// one: a drag across turns it about the vertical axis, up and down about the
// horizontal one, and a roll drag about the line of sight; each notch of a
// wheel zooms by a step. The view's values stay within the table's ranges.

#include <array>

#include "core/setting_table.h"
#include "core/settings.h"

namespace sinevane {

// The rows of the view, in the order a panel shows them.
inline constexpr std::array<SettingId, 6> ViewSettings = {SettingId::Azimuth, SettingId::Elevation, SettingId::Roll,
                                                          SettingId::Zoom,    SettingId::Projection, SettingId::Fov};

// Degrees a drag turns the figure for each pixel the pointer moves.
constexpr double DegreesPerPixel = 0.5;
// The zoom of one notch of the wheel, away from the user zooming in.
constexpr double ZoomPerNotch = 1.1;

// `start` turned by a drag of dx, dy pixels from where it began: azimuth and
// elevation, or with `roll` the roll alone, by dx.
FigureView DraggedView(const FigureView& start, int dx, int dy, bool roll);
// `view` zoomed by `notches` (negative: out), held within the zoom's range.
FigureView ZoomedView(const FigureView& view, int notches);
// Every value of the view at its row's default.
FigureView DefaultView();

} // namespace sinevane
