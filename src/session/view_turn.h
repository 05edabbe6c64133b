#pragma once
// How a drag turns the figure and a wheel or a pinch zooms it, the same in
// every front end: across for azimuth, up and down for elevation, and roll
// in place of azimuth when asked for.

#include "core/settings.h"

namespace sinevane {

// Degrees the figure turns for each pixel of a drag, in the layout's pixels
// of a figure 800 pixels a side.
constexpr double DragDegreesPerPixel = 0.5;
// The zoom one notch of a wheel multiplies by.
constexpr double ZoomPerNotch = 1.1;

// The view after a drag of dx, dy pixels; with `roll`, across turns the roll.
// The angles stay within -180..180, so that they read well in a link.
FigureView Dragged(FigureView view, double dx, double dy, bool roll);
// The view zoomed by `notches` of a wheel (a pinch gives fractions of one),
// within the zoom's range.
FigureView Zoomed(FigureView view, double notches);
// The figure's own view, with the field of view kept.
FigureView DefaultViewOf(FigureView view);

} // namespace sinevane
