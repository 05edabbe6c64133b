/*
 * Each function returns a changed copy of a view and keeps no state, so a drag passes its starting
 * view and total offset every time.
 */
#include "session/view_gestures.h"

#include <algorithm>
#include <cmath>

#include "core/setting_table.h"

namespace sinevane {

FigureView DraggedView(const FigureView& start, int dx, int dy, bool roll)
{
    FigureView view = start;
    if (roll) {
        view.Roll = float(double(start.Roll) + dx * DegreesPerPixel);
    } else {
        view.Azimuth = float(double(start.Azimuth) + dx * DegreesPerPixel);
        view.Elevation = float(double(start.Elevation) + dy * DegreesPerPixel);
    }
    return view;
}

FigureView ZoomedView(const FigureView& view, int notches)
{
    const SettingRow& zoom = Row(SettingId::Zoom);
    FigureView zoomed = view;
    // Notches compound: 2 multiply the zoom by 1.21, -1 divides it by 1.1.
    const double z = double(view.Zoom) * std::pow(ZoomPerNotch, notches);
    zoomed.Zoom = std::clamp(float(z), float(zoom.Min), float(zoom.Max));
    return zoomed;
}

FigureView DefaultView()
{
    DrawingSettings settings;
    // Rows write into whole settings, so a scratch set carries the view.
    for (const SettingId id : ViewSettings) Row(id).Set(settings, Row(id).Default);
    return settings.View;
}

} // namespace sinevane
