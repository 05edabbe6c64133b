/*
 * Checks the text form of a drawing, a list of NAME=VALUE pieces joined by &, in both directions.
 * SettingsLink writes the settings and, if given one, an animation; ReadLink returns both, and
 * ReadSettingsLink the settings alone, starting from a base that supplies whatever the link omits.
 * Most comparisons write the result as a link again, which covers exactly the settings a link
 * carries; bits are compared where digits might lose precision. Bad links have to throw a
 * UsageError that names the offending piece.
 */
#include "core/settings_link.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "core/setting_table.h"
#include "core/value_readers.h"
#include "core/random_figure.h"

namespace sinevane {
namespace {

using ::testing::HasSubstr;

// Differs from the defaults in most settings a link carries. The coefficients include 1000.0001f,
// which comes back exactly only if enough digits are written.
DrawingSettings Knot()
{
    DrawingSettings s;
    s.FigureType = 2;
    s.Coefficients = {3.0f, -31.5f, 0.001f, 1000.0001f};
    s.StepCount = 650;
    s.PenShape = 3;
    s.PenColor = 0x00FF00FF;
    s.Smooth = true;
    return s;
}

TEST(SettingsLinkTest, WritesEveryFigureSettingByItsOptionName)
{
    EXPECT_EQ(SettingsLink(DrawingSettings{}),
              "figure=1&a=0&b=0&c=0&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0");
    EXPECT_EQ(SettingsLink(Knot()),
              "figure=2&a=3&b=-31.5&c=0.001&d=1000.0001&steps=650&pen=frame&color=FF00FF&smooth=1&grid=0");
}

TEST(SettingsLinkTest, ReadsBackWhatItWritesBitForBit)
{
    for (uint64_t seed = 0; seed < 200; ++seed) {
        DrawingSettings s = RandomSettings(DrawingSettings{}, seed);
        // Goes past 16 bits on purpose of the range: seed 199 gives 65869, which wraps to 333, so
        // step counts from the whole range are tried. Pen shapes up to 199 include numbers that
        // have no name.
        s.StepCount = uint16_t(seed * 331);
        s.PenShape = uint8_t(seed);
        // The mask clears the sign and the lowest exponent bit. An exponent of all ones is then
        // impossible, so the value is neither infinite nor NaN, which a link would refuse.
        s.Coefficients[3] = std::bit_cast<float>(uint32_t(seed * 0x01234567u) & 0x7F7FFFFFu); // finite
        const DrawingSettings read = ReadSettingsLink(SettingsLink(s), DrawingSettings{});
        EXPECT_EQ(SettingsLink(read), SettingsLink(s));
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(std::bit_cast<uint32_t>(read.Coefficients[k]), std::bit_cast<uint32_t>(s.Coefficients[k]));
        }
        EXPECT_EQ(read.FigureType, s.FigureType);
        EXPECT_EQ(read.StepCount, s.StepCount);
        EXPECT_EQ(read.PenShape, s.PenShape);
        EXPECT_EQ(read.PenColor, s.PenColor);
        EXPECT_EQ(read.Smooth, s.Smooth);
        EXPECT_EQ(read.Grid, s.Grid);
    }
}

TEST(SettingsLinkTest, WhatALinkLeavesOutComesFromTheBase)
{
    DrawingSettings base = Knot();
    // A link has no piece for the step index, so it can only come from the base. The empty link at
    // the end is valid too and gives the base's settings.
    base.StepIndex = 4;
    const DrawingSettings s = ReadSettingsLink("a=7&grid=1", base);
    EXPECT_EQ(s.Coefficients[0], 7.0f);
    EXPECT_TRUE(s.Grid);
    EXPECT_EQ(s.Coefficients[1], -31.5f);
    EXPECT_EQ(s.StepIndex, 4);
    EXPECT_EQ(SettingsLink(ReadSettingsLink("", base)), SettingsLink(base));
}

TEST(SettingsLinkTest, ValuesAreReadAsTheCommandLineReadsThem)
{
    // Names and values are both unescaped before use, so %61=%33 is a=3. Pens without a name are
    // written as their number, -0 keeps its sign, and 0.1000000001 rounds to the float that is
    // written as 0.1.
    struct Case {
        std::string link;
        std::string expected; // the settings as a link writes them
    } cases[] = {
        {"pen=4", "figure=1&a=0&b=0&c=0&d=0&steps=400&pen=ring&color=FFFFFF&smooth=0&grid=0"},
        {"pen=9&figure=0", "figure=0&a=0&b=0&c=0&d=0&steps=400&pen=9&color=FFFFFF&smooth=0&grid=0"},
        {"color=0xff0000&steps=0", "figure=1&a=0&b=0&c=0&d=0&steps=0&pen=ball&color=FF0000&smooth=0&grid=0"},
        {"a=+2.5&b=1e2&c=-0&d=.5", "figure=1&a=2.5&b=100&c=-0&d=0.5&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0"},
        {"a=0.1000000001", "figure=1&a=0.1&b=0&c=0&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0"},
        {"a=1&a=2", "figure=1&a=2&b=0&c=0&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0"}, // the later wins
        {"%61=%33&pen=cu%62e", "figure=1&a=3&b=0&c=0&d=0&steps=400&pen=cube&color=FFFFFF&smooth=0&grid=0"},
        {"steps=65535&smooth=1&grid=1", "figure=1&a=0&b=0&c=0&d=0&steps=65535&pen=ball&color=FFFFFF&smooth=1&grid=1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsLink(ReadSettingsLink(c.link, DrawingSettings{})), c.expected) << c.link;
    }
}

TEST(SettingsLinkTest, RandomPicksAsTheCommandLineDoesAndGivenValuesOverrideThem)
{
    EXPECT_EQ(SettingsLink(ReadSettingsLink("random=1&seed=42", DrawingSettings{})),
              SettingsLink(RandomSettings(DrawingSettings{}, 42)));
    DrawingSettings picked = RandomSettings(DrawingSettings{}, 42);
    picked.Coefficients[1] = 5.0f;
    picked.Grid = true;
    // The random pick is made first wherever random=1 stands, and given values are laid over it.
    // Here b=5 comes before random=1 and still wins.
    EXPECT_EQ(SettingsLink(ReadSettingsLink("b=5&seed=42&grid=1&random=1", DrawingSettings{})),
              SettingsLink(picked));
    EXPECT_EQ(SettingsLink(ReadSettingsLink("random=0", Knot())), SettingsLink(Knot()));
}

// An animation in a link reads back as it was written, sweeps in order.
TEST(SettingsLinkTest, AnimationsReadBackAsTheyWereWritten)
{
    // Settings at their plain value are not written: frames that run from end to end and linear
    // easing add no piece. Without sweeps nothing is added at all, not even the frame count.
    const struct {
        LinkAnimation animation;
        const char* written;
    } cases[] = {
        {{}, ""},
        {{{{{SweptSetting::B, 4, 6}}}, 60, 25}, "&sweep=b=4:6&frames=60&fps=25"},
        {{{{{SweptSetting::A, 3, 4}, {SweptSetting::Steps, 300, 600}}, FrameOrder::Loop, Easing::Linear}, 120, 30},
         "&sweep=a=3:4&sweep=steps=300:600&frames=120&fps=30&loop=1"},
        {{{{{SweptSetting::D, 1.0 / 3, -2e-05}}, FrameOrder::Bounce, Easing::Smooth}, 8, 100},
         "&sweep=d=0.3333333333333333:-2e-05&frames=8&fps=100&bounce=1&ease=smooth"},
        {{{{{SweptSetting::C, 0.1, 0}}, FrameOrder::Ends, Easing::Smooth}, 2, 1}, "&sweep=c=0.1:0&frames=2&fps=1&ease=smooth"},
    };
    for (const auto& c : cases) {
        const std::string link = SettingsLink(Knot(), c.animation);
        EXPECT_EQ(link, SettingsLink(Knot()) + c.written);
        const LinkContent read = ReadLink(link, DrawingSettings{});
        // The base here is the default drawing, so a match with Knot shows that the settings came
        // from the link although animation pieces follow them.
        EXPECT_EQ(SettingsLink(read.Settings), SettingsLink(Knot()));
        const SweepMotion& motion = read.Animation.Motion;
        // Asserted first because the loop indexes both lists by the length of the one read.
        ASSERT_EQ(motion.Sweeps.size(), c.animation.Motion.Sweeps.size()) << link;
        for (std::size_t i = 0; i < motion.Sweeps.size(); ++i) {
            EXPECT_EQ(motion.Sweeps[i].Setting, c.animation.Motion.Sweeps[i].Setting) << link;
            // The ends of a sweep are 64-bit values, so 1.0 / 3 needs its sixteen digits to return
            // with the same bits.
            EXPECT_EQ(std::bit_cast<uint64_t>(motion.Sweeps[i].From), std::bit_cast<uint64_t>(c.animation.Motion.Sweeps[i].From));
            EXPECT_EQ(std::bit_cast<uint64_t>(motion.Sweeps[i].To), std::bit_cast<uint64_t>(c.animation.Motion.Sweeps[i].To));
        }
        EXPECT_EQ(motion.Order, c.animation.Motion.Order) << link;
        EXPECT_EQ(motion.Ease, c.animation.Motion.Ease) << link;
        EXPECT_EQ(read.Animation.Frames, c.animation.Frames) << link;
        EXPECT_EQ(read.Animation.Fps, c.animation.Fps) << link;
        // Reading for the settings alone accepts a link with an animation and leaves the animation
        // out of the result.
        EXPECT_EQ(ReadSettingsLink(link, DrawingSettings{}), read.Settings);
    }
    // Pieces in any order, escaped as a browser may, a later switch winning.
    const LinkContent read = ReadLink("fps=12&sweep=a%3D1%3A2&loop=1&a=9&loop=0&bounce=1&frames=4", DrawingSettings{});
    // The piece a=9 and the sweep of a stand side by side: one sets the coefficient, the other the
    // animation. The later loop=0 cancels loop=1 before the two switches are weighed against each
    // other, so bounce=1 is no conflict.
    EXPECT_EQ(read.Settings.Coefficients[0], 9.0f);
    EXPECT_EQ(read.Animation.Motion.Order, FrameOrder::Bounce);
    EXPECT_EQ(read.Animation.Fps, 12);
    EXPECT_EQ(read.Animation.Frames, 4);
}

TEST(SettingsLinkTest, BadLinksAreRefusedNamingTheValue)
{
    // The expected text need only occur in the message. Names mind case, and an empty piece
    // between two & is an error. Animation pieces need a sweep even when they switch something
    // off, as loop=0 does. An odd frame count with bounce=1 is refused in either order, so that
    // check has to wait until the whole link is read.
    struct Case {
        std::string link;
        std::string said;
    } cases[] = {
        {"figure=4x", "figure takes a whole number from 0 to 255, not \"4x\""},
        {"figure=256", "figure takes a whole number from 0 to 255"},
        {"a=nan", "a takes a finite number, not \"nan\""},
        {"d=1e39", "d takes a finite number, not \"1e39\""},
        {"b= 5", "b takes a finite number, not \" 5\""},
        {"c=", "c takes a finite number, not \"\""},
        {"steps=-1", "steps takes a whole number from 0 to 65535"},
        {"pen=pencil", "pen takes ball, cube, frame, ring or a number 0..255, not \"pencil\""},
        {"color=red", "color takes six hex digits RRGGBB, not \"red\""},
        {"smooth=yes", "smooth takes a whole number from 0 to 1, not \"yes\""},
        {"grid=2", "grid takes a whole number from 0 to 1"},
        {"seed=3", "seed needs random=1"},
        {"random=1&seed=x", "seed takes a whole number"},
        {"size=1600", "the link has no setting \"size\""},
        {"A=1", "the link has no setting \"A\""},
        {"a=1&&b=2", "the link's \"\" is not NAME=VALUE"},
        {"smooth", "the link's \"smooth\" is not NAME=VALUE"},
        {"a=%zz", "the link's \"a=%zz\" has a % not followed by two hex digits"},
        {"a=1%", "has a % not followed by two hex digits"},
        {"a=%0A", "a takes a finite number, not \"\\n\""},
        {"<b>x</b>=1", "the link has no setting \"<b>x</b>\""},
        // Animations.
        {"sweep=e=1:2", "sweep takes NAME=FROM:TO with NAME one of " + RowNames(SweepableRows()) + ", not \"e=1:2\""},
        {"sweep=a=1:1", "sweep a=FROM:TO takes two different values"},
        {"sweep=a=0:1&sweep=b=0:1&sweep=a=1:2", "the link names a twice; each setting takes one sweep"},
        {"frames=20", "frames needs sweep=NAME=FROM:TO"},
        {"a=2&ease=smooth", "ease needs sweep=NAME=FROM:TO"},
        {"loop=0", "loop needs sweep=NAME=FROM:TO"},
        {"sweep=a=0:1&frames=1", "frames takes a whole number from 2 to 100000"},
        {"sweep=a=0:1&fps=101", "fps takes a whole number from 1 to 100"},
        {"sweep=a=0:1&ease=fast", "ease takes linear or smooth, not \"fast\""},
        {"sweep=a=0:1&loop=2", "loop takes a whole number from 0 to 1"},
        {"sweep=a=0:1&loop=1&bounce=1", "loop=1 and bounce=1 are two ways to run the frames; give only one"},
        {"sweep=a=0:1&bounce=1&frames=7", "bounce=1 takes an even number of frames, not 7"},
        {"sweep=a=0:1&frames=61&bounce=1", "bounce=1 takes an even number of frames, not 61"},
    };
    for (const Case& c : cases) {
        try {
            ReadSettingsLink(c.link, DrawingSettings{});
            // Reached only if nothing was thrown. Just UsageError is caught here; an exception of
            // another type leaves the loop and fails the test.
            ADD_FAILURE() << c.link << " was read";
        } catch (const UsageError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.said)) << c.link;
        }
    }
}

} // namespace
} // namespace sinevane
