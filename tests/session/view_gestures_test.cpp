// A pointer's drags and wheel notches as views: half a degree a pixel,
// a tenth more or less zoom a notch, within the zoom's range.
#include <gtest/gtest.h>

#include <cmath>

#include "session/view_gestures.h"

namespace sinevane {
namespace {

TEST(ViewGesturesTest, ADragTurnsByHalfADegreeAPixelFromWhereItBegan)
{
    FigureView start;
    start.Azimuth = 10;
    start.Elevation = -20;
    start.Roll = 5;
    start.Zoom = 2;
    start.Kind = Projection::Perspective;
    // Angles move by half the pixels: dx -41 gives 10 - 20.5 = -10.5 and dy -3 gives -20 - 1.5 =
    // -21.5. With roll set, dx goes to Roll instead and dy has no effect, so {-10, 999} ends at 5
    // - 5 = 0.
    const struct {
        int dx, dy;
        bool roll;
        float azimuth, elevation, rollAngle;
    } cases[] = {
        {0, 0, false, 10, -20, 5},     {100, 0, false, 60, -20, 5},  {0, 60, false, 10, 10, 5},
        {-41, -3, false, -10.5f, -21.5f, 5}, {100, 60, true, 10, -20, 55}, {-10, 999, true, 10, -20, 0},
        {1440, 0, false, 730, -20, 5}, // turns go on past a full turn
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << (c.roll ? " roll" : ""));
        const FigureView v = DraggedView(start, c.dx, c.dy, c.roll);
        // Exact comparison works because halves of small whole numbers have exact float values.
        EXPECT_EQ(v.Azimuth, c.azimuth);
        EXPECT_EQ(v.Elevation, c.elevation);
        EXPECT_EQ(v.Roll, c.rollAngle);
        EXPECT_EQ(v.Zoom, start.Zoom);
        EXPECT_EQ(v.Kind, start.Kind);
        EXPECT_EQ(v.Fov, start.Fov);
    }
}

TEST(ViewGesturesTest, EachNotchZoomsByATenthWithinTheRange)
{
    const SettingRow& zoom = Row(SettingId::Zoom);
    // 3.9 * 1.1 = 4.29 and 0.105 / 1.1 = 0.095 both overshoot the range, so those rows expect the
    // limit itself.
    const struct {
        float from;
        int notches;
        float to;
    } cases[] = {
        {1, 1, float(1.1)},         {1, -1, float(1 / 1.1)}, {1, 2, float(1.1 * 1.1)}, {1, 0, 1},
        {3.9f, 1, float(zoom.Max)}, {float(zoom.Max), 5, float(zoom.Max)},
        {0.105f, -1, float(zoom.Min)}, {2, -100, float(zoom.Min)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.notches);
        FigureView v;
        v.Zoom = c.from;
        v.Azimuth = 30;
        const FigureView zoomed = ZoomedView(v, c.notches);
        EXPECT_FLOAT_EQ(zoomed.Zoom, c.to);
        // EXPECT_FLOAT_EQ tolerates a few units in the last place, so these two checks catch a
        // zoom that lands just outside a limit.
        EXPECT_GE(zoomed.Zoom, float(zoom.Min));
        EXPECT_LE(zoomed.Zoom, float(zoom.Max));
        EXPECT_EQ(zoomed.Azimuth, 30);
    }
}

TEST(ViewGesturesTest, TheDefaultViewIsEveryRowsDefault)
{
    const FigureView v = DefaultView();
    EXPECT_TRUE(v.IsDefault());
    DrawingSettings settings;
    settings.View = v;
    // Reads the view back through the table's getters, so a default changed in the table or in
    // DefaultView alone fails here, with the row's name.
    for (const SettingId id : ViewSettings) EXPECT_EQ(Row(id).Get(settings), Row(id).Default) << Row(id).Name;
}

} // namespace
} // namespace sinevane
