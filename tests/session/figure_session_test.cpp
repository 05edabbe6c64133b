// The figure's settings as a front end holds them: undo, redo and whether a
// save would write anything new, without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "session/figure_session.h"
#include "session/settings_store.h"

namespace sinevane {
namespace {

TEST(FigureSessionTest, AChangeIsOneStepAlsoWhenItFails)
{
    FigureSession session;
    session.Change([&] { session.Settings.FigureType = 2; });
    EXPECT_THROW(session.Change([&] {
        session.Settings.PenShape = 3;
        throw std::runtime_error("half done");
    }),
                 std::runtime_error);
    session.Change([] {}); // changes nothing: no step
    EXPECT_EQ(session.History.UndoSteps(), 2u);
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Settings.PenShape, 1);
    EXPECT_EQ(session.Settings.FigureType, 2);
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Settings.FigureType, 1);
    EXPECT_FALSE(session.Undo());
    ASSERT_TRUE(session.Redo());
    EXPECT_EQ(session.Settings.FigureType, 2);
}

// Unsaved goes by what a save writes: every stored setting bit for bit, not
// the palette button.
TEST(FigureSessionTest, UnsavedIsWhatASaveWouldWriteAnew)
{
    FigureSession session;
    session.MarkSaved(session.Settings);
    EXPECT_FALSE(session.Unsaved());
    session.Settings.PaletteIndex = 3;
    EXPECT_FALSE(session.Unsaved());
    session.Settings.Coefficients[2] = -0.0f;
    EXPECT_TRUE(session.Unsaved()) << "-0 is written as other bits than 0";
    session.MarkSaved(session.Settings);
    EXPECT_FALSE(session.Unsaved());
    session.Settings.Coefficients[2] = std::numeric_limits<float>::quiet_NaN();
    session.MarkSaved(session.Settings);
    EXPECT_FALSE(session.Unsaved()) << "a NaN is the same bits as itself";
    session.Settings.StepIndex = 4;
    EXPECT_TRUE(session.Unsaved());
}

} // namespace
} // namespace sinevane
