/*
 * Checks undo and redo over whole drawing settings, with one coefficient standing for each state.
 * The history does not hold the current drawing itself: the caller passes it to Undo and Redo and
 * gets back the one to show, or nothing when there is no step. Steps come in through Record, or
 * through a Begin and End pair that joins many changes into one. The tests also fix what drops
 * redo steps, how an unfinished step is closed, and how many steps are kept.
 */
#include "core/settings_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace sinevane {
namespace {

DrawingSettings WithA(float a)
{
    DrawingSettings s;
    s.Coefficients[0] = a;
    return s;
}

// An empty result becomes a number that no test uses as a state, so an unexpected missing step
// fails the comparison and is not dereferenced.
float A(const std::optional<DrawingSettings>& s) { return s ? s->Coefficients[0] : -12345.0f; }

TEST(SameDrawingTest, EverySettingCountsButTheSteppingState)
{
    // Each case changes one setting of the default drawing, and each has to count as a different
    // drawing, the step index, step size and palette button included. Negative zero counts as
    // well, so a plain float comparison would not do.
    const struct {
        const char* name;
        std::function<void(DrawingSettings&)> change;
        bool same;
    } cases[] = {
        {"figure", [](DrawingSettings& s) { s.FigureType = 2; }, false},
        {"d", [](DrawingSettings& s) { s.Coefficients[3] = 0.5f; }, false},
        {"negative zero", [](DrawingSettings& s) { s.Coefficients[1] = -0.0f; }, false},
        {"steps", [](DrawingSettings& s) { s.StepCount = 450; }, false},
        {"step index", [](DrawingSettings& s) { s.StepIndex = 11; }, false},
        {"step size", [](DrawingSettings& s) { s.StepSize = 2.0f; }, false},
        {"pen", [](DrawingSettings& s) { s.PenShape = 4; }, false},
        {"colour", [](DrawingSettings& s) { s.PenColor = 0x123456; }, false},
        {"palette button", [](DrawingSettings& s) { s.PaletteIndex = 3; }, false},
        {"smooth", [](DrawingSettings& s) { s.Smooth = true; }, false},
        {"grid", [](DrawingSettings& s) { s.Grid = true; }, false},
    };
    for (const auto& c : cases) {
        DrawingSettings changed;
        c.change(changed);
        EXPECT_EQ(SameDrawing(DrawingSettings{}, changed), c.same) << c.name;
    }

    // A NaN from a file is the same drawing as itself.
    const DrawingSettings nan = WithA(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(SameDrawing(nan, nan));
    EXPECT_FALSE(SameDrawing(nan, WithA(0.0f)));
}

TEST(SettingsHistoryTest, UndoGoesBackAndRedoForwardStepByStep)
{
    SettingsHistory history;
    EXPECT_FALSE(history.Undo(WithA(0)));
    EXPECT_FALSE(history.Redo(WithA(0)));

    history.Record(WithA(0), WithA(1));
    history.Record(WithA(1), WithA(2));
    history.Record(WithA(2), WithA(3));
    EXPECT_EQ(history.UndoSteps(), 3u);

    // The argument is the drawing now shown. It is kept for redo, which is how the later Redo
    // calls can return to 3 although Undo handed back only earlier states.
    auto s = history.Undo(WithA(3));
    EXPECT_EQ(A(s), 2.0f);
    s = history.Undo(*s);
    EXPECT_EQ(A(s), 1.0f);
    s = history.Redo(*s);
    EXPECT_EQ(A(s), 2.0f);
    s = history.Redo(*s);
    EXPECT_EQ(A(s), 3.0f);
    EXPECT_FALSE(history.Redo(*s));

    // Undo all the way: the start, then nothing further.
    s = history.Undo(*s);
    s = history.Undo(*s);
    s = history.Undo(*s);
    EXPECT_EQ(A(s), 0.0f);
    EXPECT_FALSE(history.Undo(*s));
    EXPECT_EQ(history.RedoSteps(), 3u);
}

TEST(SettingsHistoryTest, ANewChangeAfterAnUndoDropsTheRedoSteps)
{
    SettingsHistory history;
    history.Record(WithA(0), WithA(1));
    history.Record(WithA(1), WithA(2));
    const auto back = history.Undo(WithA(2));
    ASSERT_TRUE(back.has_value());
    ASSERT_TRUE(history.CanRedo());

    // The new change starts from 1, the state undone to, so the way forward to 2 no longer
    // applies. Undoing it leads back to 1.
    history.Record(*back, WithA(7));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo(WithA(7)));
    EXPECT_EQ(A(history.Undo(WithA(7))), 1.0f);
}

TEST(SettingsHistoryTest, AChangeThatChangesNothingIsNoStepAndKeepsTheRedoSteps)
{
    SettingsHistory history;
    history.Record(WithA(0), WithA(1));
    const auto back = history.Undo(WithA(1));
    const DrawingSettings same = *back;
    // Before and after are equal, so no step is made. The redo steps must survive this, or a click
    // that alters nothing would throw them away; an empty Begin and End pair behaves the same.
    history.Record(*back, same);
    EXPECT_EQ(history.UndoSteps(), 0u);
    EXPECT_TRUE(history.CanRedo());

    history.Begin(*back);
    history.End(*back);
    EXPECT_EQ(history.UndoSteps(), 0u);
    EXPECT_TRUE(history.CanRedo());
}

TEST(SettingsHistoryTest, EverythingBetweenBeginAndEndIsOneStep)
{
    SettingsHistory history;
    history.Begin(WithA(0));
    EXPECT_TRUE(history.Open());
    // The states in between are never seen by the history.
    history.End(WithA(9));
    EXPECT_FALSE(history.Open());
    EXPECT_EQ(history.UndoSteps(), 1u);
    EXPECT_EQ(A(history.Undo(WithA(9))), 0.0f);
}

TEST(SettingsHistoryTest, AnOpenStepEndsWhereTheNextChangeOrAnUndoComes)
{
    {
        SettingsHistory history;
        history.Begin(WithA(0));
        // A second Begin closes the open step at its own state. That gives the steps 0 to 4 and 4
        // to 5, so undoing from 5 passes through 4 and then 0.
        history.Begin(WithA(4)); // the release of the first press never came
        history.End(WithA(5));
        auto s = history.Undo(WithA(5));
        EXPECT_EQ(A(s), 4.0f);
        EXPECT_EQ(A(history.Undo(*s)), 0.0f);
    }
    {
        SettingsHistory history;
        history.Begin(WithA(0));
        // The open step ends at 3, where the recorded change begins, which gives two steps: 0 to 3
        // and 3 to 6.
        history.Record(WithA(3), WithA(6));
        EXPECT_FALSE(history.Open());
        EXPECT_EQ(history.UndoSteps(), 2u);
    }
    {
        SettingsHistory history;
        history.Begin(WithA(0));
        // Undo first closes the open step as 0 to 8 and then takes it back at once. The drawing in
        // progress is not lost, since Redo returns 8.
        const auto s = history.Undo(WithA(8));
        EXPECT_FALSE(history.Open());
        EXPECT_EQ(A(s), 0.0f);
        EXPECT_EQ(A(history.Redo(*s)), 8.0f);
    }
}

TEST(SettingsHistoryTest, GoingBackGivesTheDrawingBefore)
{
    SettingsHistory history;
    history.Record(WithA(1), WithA(2));
    const auto s = history.Undo(WithA(2));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->Coefficients[0], 1.0f);
}

TEST(SettingsHistoryTest, OnlyTheNewestStepsAreKept)
{
    for (const std::size_t limit : {std::size_t{1}, std::size_t{3}, SettingsHistory::DefaultLimit}) {
        SettingsHistory history(limit);
        // Five changes more than the limit push out the five oldest steps, so undoing as far as
        // possible ends at state 5 each time. With a limit of 3 there are 8 changes, and 8 - 3 =
        // 5.
        const int changes = int(limit) + 5;
        for (int i = 0; i < changes; ++i) history.Record(WithA(float(i)), WithA(float(i + 1)));
        EXPECT_EQ(history.UndoSteps(), limit);
        std::optional<DrawingSettings> s = WithA(float(changes));
        for (std::size_t i = 0; i < limit; ++i) s = history.Undo(*s);
        EXPECT_EQ(A(s), float(changes) - float(limit)) << limit;
        EXPECT_FALSE(history.Undo(*s)) << limit;
        // Everything undone can be redone.
        for (std::size_t i = 0; i < limit; ++i) s = history.Redo(*s);
        EXPECT_EQ(A(s), float(changes)) << limit;
    }
    EXPECT_EQ(SettingsHistory::DefaultLimit, 1000u);
}

} // namespace
} // namespace sinevane
