/*
 * Returns changed copies of a view, wrapping dragged angles and clamping the zoom, with no state
 * between calls.
 */
#include "session/view_turn.h"

#include <algorithm>
#include <cmath>

#include "core/setting_table.h"

namespace sinevane {

namespace {

float Wrapped(double degrees)
{
    // 190 becomes -170, and -180 is folded into 180 so that a half turn has one value.
    const double turned = std::remainder(degrees, 360.0);
    return float(turned == -180.0 ? 180.0 : turned);
}

} // namespace

FigureView Dragged(FigureView view, double dx, double dy, bool roll)
{
    if (roll) view.Roll = Wrapped(view.Roll + dx * DragDegreesPerPixel);
    else view.Azimuth = Wrapped(view.Azimuth + dx * DragDegreesPerPixel);
    view.Elevation = Wrapped(view.Elevation + dy * DragDegreesPerPixel);
    return view;
}

FigureView Zoomed(FigureView view, double notches)
{
    const SettingRow& zoom = Row(SettingId::Zoom);
    const double next = std::clamp(double(view.Zoom) * std::pow(ZoomPerNotch, notches), zoom.Min, zoom.Max);
    // The row's setter takes whole settings, so a scratch set carries the view.
    DrawingSettings s;
    s.View = view;
    SetSwept(zoom, s, next);
    return s.View;
}

FigureView DefaultViewOf(FigureView view)
{
    FigureView reset;
    // Everything but the field of view falls back to FigureView's initial values.
    reset.Fov = view.Fov;
    return reset;
}

} // namespace sinevane
