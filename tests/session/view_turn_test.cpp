/*
 * Checks that drags, wheel notches and a reset turn one view into the next. Drag results must lie
 * above -180 and up to 180, and zoom must stop at the limits in the Zoom row of the settings
 * table. A reset view has to count as default while still carrying its old Fov.
 */
#include "session/view_turn.h"

#include <gtest/gtest.h>

#include "core/setting_table.h"

namespace sinevane {
namespace {

TEST(ViewTurnTest, ADragTurnsByItsPixelsAndWrapsTheAngles)
{
    // Half a degree a pixel, then wrapped: 170 + 20 = 190 becomes -170, and elevation 90 + 360 =
    // 450 comes back to 90.
    const struct {
        float Azimuth, Elevation, Roll;
        double Dx, Dy;
        bool RollAcross;
        float WantAzimuth, WantElevation, WantRoll;
    } cases[] = {
        {0, 0, 0, 60, -20, false, 30, -10, 0},
        {0, 0, 0, 60, 0, true, 0, 0, 30},
        {170, 0, 0, 40, 0, false, -170, 0, 0},   // past 180 comes round
        {-170, 0, 0, -20, 0, false, 180, 0, 0},  // -180 is said as 180
        {0, 90, 10, 0, 720, false, 0, 90, 10},   // a whole turn and more
    };
    for (const auto& c : cases) {
        FigureView view;
        view.Azimuth = c.Azimuth;
        view.Elevation = c.Elevation;
        view.Roll = c.Roll;
        const FigureView turned = Dragged(view, c.Dx, c.Dy, c.RollAcross);
        EXPECT_FLOAT_EQ(turned.Azimuth, c.WantAzimuth) << c.Dx;
        EXPECT_FLOAT_EQ(turned.Elevation, c.WantElevation) << c.Dy;
        EXPECT_FLOAT_EQ(turned.Roll, c.WantRoll) << c.Dx;
        EXPECT_EQ(turned.Zoom, view.Zoom);
        EXPECT_EQ(turned.Kind, view.Kind);
    }
}

TEST(ViewTurnTest, TheWheelZoomsWithinTheZoomsRange)
{
    const SettingRow& zoom = Row(SettingId::Zoom);
    FigureView view;
    EXPECT_FLOAT_EQ(Zoomed(view, 1).Zoom, float(ZoomPerNotch));
    EXPECT_FLOAT_EQ(Zoomed(view, -2).Zoom, float(1 / (ZoomPerNotch * ZoomPerNotch)));
    // Notches may be fractional: two half notches must multiply up to one whole notch.
    EXPECT_FLOAT_EQ(Zoomed(Zoomed(view, 0.5), 0.5).Zoom, float(ZoomPerNotch));
    EXPECT_EQ(Zoomed(view, 1000).Zoom, float(zoom.Max));
    EXPECT_EQ(Zoomed(view, -1000).Zoom, float(zoom.Min));
}

TEST(ViewTurnTest, TheResetKeepsOnlyTheFieldOfView)
{
    FigureView view;
    view.Azimuth = 30;
    view.Zoom = 2;
    view.Kind = Projection::Perspective;
    view.Fov = 90;
    const FigureView reset = DefaultViewOf(view);
    // IsDefault has to accept this view even with Fov set to 90.
    EXPECT_TRUE(reset.IsDefault());
    EXPECT_EQ(reset.Fov, 90);
}

} // namespace
} // namespace sinevane
