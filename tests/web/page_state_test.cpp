/*
 * Drives PageState as a web page would and compares what it shows, links, says and saves with the
 * same work done directly through the rendering, settings and export functions. The usual path is
 * a link or a setter on page_, then Shown(page_) against CanvasBytesOf for the expected settings.
 * Refusals go through ExpectRefused, which needs the link and the picture taken beforehand. The
 * fixture makes a temporary folder the current one, so a file written by its bare name lands
 * there, and an empty folder shows that nothing was left behind.
 */
#include "web/page_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "export/animation.h"
#include "core/file_io.h"
#include "export/image_output.h"
#include "core/render_figure.h"
#include "core/settings_file.h"
#include "core/settings_link.h"
#include "core/setting_table.h"
#include "core/value_entry.h"
#include "core/quoted.h"
#include "session/view_gestures.h"
#include "export/surface_view.h"
#include "export/mesh_output.h"
#include "export/picture_settings.h"
#include "export/svg_writer.h"
#include "temp_folder.h"
#include "tools/render_options.h"

namespace sinevane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The canvas bytes of the figure these settings draw, as the command line's
// renderer draws it.
std::vector<uint8_t> CanvasBytesOf(const DrawingSettings& s)
{
    Renderer r;
    RenderFigure(r, s);
    std::vector<uint8_t> bytes;
    for (const uint32_t word : r.FigureBitmap().Words()) {
        // A bitmap word holds red, green and blue in its low three bytes, while the canvas takes
        // them in that order followed by alpha: 0x00FF8000 becomes FF 80 00 FF. The word's top
        // byte is dropped and alpha is fixed at 255.
        bytes.insert(bytes.end(), {uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), 0xFF});
    }
    return bytes;
}

// Returns a copy, so a picture taken before a change can still be compared after the page has
// drawn again. It reads PictureBytes bytes from the page's pointer.
std::vector<uint8_t> Shown(const PageState& page)
{
    return {page.Picture(), page.Picture() + PictureBytes};
}

// Gives the record as a vector, which the file tests can then lengthen, cut short or damage at one
// byte.
std::vector<std::byte> RecordBytes(SettingsRecord record)
{
    const auto bytes = ToBytes(record);
    return {bytes.begin(), bytes.end()};
}

// Files are read from the current folder, as the page's module does.
class PageStateTest : public test::TempFolderTest {
protected:
    // The base class runs first, because the folder must exist before it can be entered. The old
    // current folder is remembered before the switch so that TearDown can go back to it.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        before_ = fs::current_path();
        fs::current_path(Dir());
    }
    // The current folder belongs to the whole process, so a test that left it changed would move
    // the ones after it.
    void TearDown() override { fs::current_path(before_); }

    // A refused change leaves the settings, the link and the picture alone.
    void ExpectRefused(bool accepted, const PageState& page, const std::string& link,
                       const std::vector<uint8_t>& picture, const std::string& said)
    {
        // The call under test is an argument, so it has already run when this body starts, and the
        // page comes by reference, so its message, link and picture are read as the call left
        // them. The link and picture to compare with must be taken before that call.
        EXPECT_FALSE(accepted);
        EXPECT_THAT(page.Message(), HasSubstr(said));
        EXPECT_EQ(page.Link(), link);
        EXPECT_TRUE(Shown(page) == picture);
    }

    // GoogleTest makes a new fixture object for each test, so a test begins with a page in its
    // start-up state and an empty history, whatever ran before.
    PageState page_;
    fs::path before_;
};

TEST_F(PageStateTest, StartsWithTheStartUpFigureDrawn)
{
    EXPECT_EQ(page_.Settings(), DrawingSettings{});
    EXPECT_TRUE(Shown(page_) == CanvasBytesOf(DrawingSettings{}));
    // The index picks the value: 0 is the step size, 1 to 4 are the coefficients a to d, and 5 is
    // the number of steps. The step size keeps its decimal place, "1.0", while a whole coefficient
    // is written without one.
    EXPECT_EQ(page_.ValueText(0), "1.0");
    EXPECT_EQ(page_.ValueText(1), "0"); // as the link says it
    EXPECT_EQ(page_.ValueText(5), "400");
}

TEST_F(PageStateTest, EveryChangeDrawsTheFigureOfTheNewSettings)
{
    // The order matters, because a coefficient moves by the step size in force at the time. Two
    // steps up take a from 0 to 2 and one down takes b to -1, both at size 1. Index 7 then makes
    // the size 0.1, so one step takes c to 0.1. The step count has its own stride and goes from
    // 400 to 450.
    page_.SetFigure(2);
    page_.Step(1, true);
    page_.Step(1, true);
    page_.Step(2, false);
    page_.SetStepIndex(7);
    page_.Step(3, true);
    page_.Step(5, true);
    page_.SetPen(4);
    page_.SetColour(0x00FF8000);
    page_.SetSmooth(true);
    page_.SetGrid(true);
    DrawingSettings expected;
    expected.FigureType = 2;
    expected.Coefficients = {2.0f, -1.0f, 0.1f, 0.0f};
    expected.StepIndex = 7;
    expected.StepSize = StepSizes[7];
    expected.StepCount = 450;
    expected.PenShape = 4;
    expected.PenColor = 0x00FF8000;
    expected.Smooth = true;
    expected.Grid = true;
    EXPECT_EQ(page_.Settings(), expected);
    EXPECT_EQ(page_.ValueText(3), "0.1");
    EXPECT_TRUE(Shown(page_) == CanvasBytesOf(expected));

    page_.Reset();
    // expected is reused with just the coefficients and the step size put back, so this also
    // proves that Reset keeps the figure, step count, pen, colour, smoothing and grid.
    expected.Coefficients = {};
    expected.StepIndex = StartStepIndex;
    expected.StepSize = 1.0f;
    EXPECT_EQ(page_.Settings(), expected);
    EXPECT_TRUE(Shown(page_) == CanvasBytesOf(expected));
}

TEST_F(PageStateTest, TypedValuesFollowTheWindowsAndTheCommandLinesRules)
{
    // A typed step size must be an entry of the step size list, and what is stored with it is the
    // entry's index: 0.05 is entry 6. For the same reason 0.3 is refused below, although it is a
    // good number.
    EXPECT_TRUE(page_.TypeValue(0, "0.05"));
    EXPECT_EQ(page_.Settings().StepIndex, 6);
    EXPECT_TRUE(page_.TypeValue(1, "3"));
    EXPECT_TRUE(page_.TypeValue(2, "+5e0"));
    EXPECT_TRUE(page_.TypeValue(5, "1234"));
    EXPECT_EQ(page_.Link(), "figure=1&a=3&b=5&c=0&d=0&steps=1234&pen=ball&color=FFFFFF&smooth=0&grid=0");
    EXPECT_TRUE(Shown(page_) == CanvasBytesOf(page_.Settings()));

    // One link and one picture serve all the refusals below, since none of them may change
    // anything. If one did, the checks after it would fail as well, so look at the first failure.
    const std::string link = page_.Link();
    const std::vector<uint8_t> picture = Shown(page_);
    ExpectRefused(page_.TypeValue(1, "three"), page_, link, picture, "a takes a finite number, not \"three\"");
    ExpectRefused(page_.TypeValue(4, "inf"), page_, link, picture, "d takes a finite number");
    ExpectRefused(page_.TypeValue(5, "65536"), page_, link, picture, "steps takes a whole number from 0 to 65535");
    ExpectRefused(page_.TypeValue(5, "7 7"), page_, link, picture, "steps takes a whole number");
    // A decimal comma does not make a whole number, even with a zero after it. In the next two
    // lines a second comma, or a comma after a point, leaves the text unreadable as a number.
    ExpectRefused(page_.TypeValue(5, "7,0"), page_, link, picture, "steps takes a whole number");
    ExpectRefused(page_.TypeValue(1, "1,5,0"), page_, link, picture, "a takes a finite number");
    ExpectRefused(page_.TypeValue(1, "1.5,0"), page_, link, picture, "a takes a finite number");
    ExpectRefused(page_.TypeValue(0, "0.3"), page_, link, picture, "step size takes 0.001, 0.002");
    ExpectRefused(page_.TypeValue(6, "1"), page_, link, picture, "no value can be typed");
}

TEST_F(PageStateTest, ALinkGivesAWholeFigure)
{
    // The step size has no part in a link, so opening one must leave this index alone while
    // everything the link can say is replaced.
    page_.SetStepIndex(3);
    EXPECT_TRUE(page_.OpenLink("a=3&b=5&c=7&smooth=1&color=FF0000"));
    EXPECT_EQ(page_.Link(), "figure=1&a=3&b=5&c=7&d=0&steps=400&pen=ball&color=FF0000&smooth=1&grid=0");
    EXPECT_EQ(page_.Settings().StepIndex, 3); // the page's own
    EXPECT_TRUE(Shown(page_) == CanvasBytesOf(page_.Settings()));
    EXPECT_TRUE(page_.Message().empty());

    EXPECT_TRUE(page_.OpenLink("pen=cube")); // what a link leaves out starts over
    EXPECT_EQ(page_.Link(), "figure=1&a=0&b=0&c=0&d=0&steps=400&pen=cube&color=FFFFFF&smooth=0&grid=0");
}

// A link's good parts are used and each bad part is named once, cut short.
TEST_F(PageStateTest, ALinksGoodPartsAreUsedAndEachBadOneNamedOnce)
{
    // Far longer than a message may be. With its name the part is cut to 39 characters, "steps="
    // taking 6 of them, which is why 33 sevens are expected before the ellipsis.
    const std::string longValue(200000, '7');
    struct Case {
        std::string Fragment;
        std::string Link;                  // what the page then holds
        std::vector<std::string> Refused;  // each part's message, in order
    };
    // All cases run on the same page. That works because a link starts over for the settings it
    // leaves out, so nothing drawn by one case reaches the next. An animation is different: a link
    // without one leaves the page's, so the case that sets a sweep stands last. Its refused frame
    // count falls back to the default, and the sweep is still used.
    const std::vector<Case> cases = {
        {"a=3&step=0.5&b=5", "figure=1&a=3&b=5&c=0&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0",
         {"the link has no setting \"step\""}},
        {"a=1&b=x&c=2&b=x", "figure=1&a=1&b=0&c=2&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0",
         {"b takes a finite number, not \"x\""}},
        {"figure=2&evil=<script>&pen=ring", "figure=2&a=0&b=0&c=0&d=0&steps=400&pen=ring&color=FFFFFF&smooth=0&grid=0",
         {"the link has no setting \"evil\""}},
        {"steps=" + longValue + "&grid=1", "figure=1&a=0&b=0&c=0&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=1",
         {"steps takes a whole number from 0 to 65535, not \"" + std::string(33, '7') + "\u2026\""}},
        {"a&smooth=2&color=12345&d=%zz", "figure=1&a=0&b=0&c=0&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0",
         {"the link's \"a\" is not NAME=VALUE", "smooth takes a whole number from 0 to 1",
          "color takes six hex digits RRGGBB, not \"12345\"", "has a % not followed by two hex digits"}},
        {"seed=4&b=2", "figure=1&a=0&b=2&c=0&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0",
         {"seed needs random=1"}},
        {"figure=9&pen=200", "figure=9&a=0&b=0&c=0&d=0&steps=400&pen=200&color=FFFFFF&smooth=0&grid=0", {}},
        // The animation's parts are read together: without a sweep they make none.
        {"a=2&frames=30", "figure=1&a=2&b=0&c=0&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0",
         {"frames needs sweep=NAME=FROM:TO"}},
        {"sweep=b=1:2&frames=1&c=3",
         "figure=1&a=0&b=0&c=3&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0&sweep=b=1:2&frames=" +
             std::to_string(DefaultFrames) + "&fps=" + std::to_string(DefaultFps),
         {"frames takes a whole number from 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fragment.substr(0, 60));
        // The result is true just when no part was refused. A false result does not mean that the
        // link was ignored: the link and the picture checked next hold its good parts.
        EXPECT_EQ(page_.OpenLink(c.Fragment), c.Refused.empty());
        EXPECT_EQ(page_.Link(), c.Link);
        EXPECT_TRUE(Shown(page_) == CanvasBytesOf(page_.Settings()));
        // Must stop the test on a mismatch, because the loop below indexes both lists by the
        // expected count. A part given twice, such as b=x, counts once here.
        ASSERT_EQ(page_.Refused().size(), c.Refused.size());
        for (std::size_t i = 0; i < c.Refused.size(); ++i) {
            EXPECT_THAT(page_.Refused()[i], HasSubstr(c.Refused[i]));
            EXPECT_THAT(page_.Message(), HasSubstr(page_.Refused()[i]));
        }
        // The message stays short whatever the link holds.
        EXPECT_LT(page_.Message().size(), 400u);
    }
}

TEST_F(PageStateTest, ALinkPartIsCutAtACharacterNotInsideOne)
{
    std::string name;
    for (int i = 0; i < 50; ++i) name += "\u00e9"; // two bytes each
    EXPECT_FALSE(page_.OpenLink(name + "=1"));
    ASSERT_EQ(page_.Refused().size(), 1u);
    // The part has 52 characters, the fifty of the name and "=1", so it is cut to 39. At two bytes
    // each that is 78 bytes, and a cut counted in bytes could have ended inside a character.
    EXPECT_THAT(page_.Refused()[0], HasSubstr("\"" + name.substr(0, 39 * 2) + "\u2026\""));
    // Bytes of no character count one each, and a message shows each as an escape.
    EXPECT_FALSE(page_.OpenLink(std::string(300, '\x96') + "=1"));
    ASSERT_EQ(page_.Refused().size(), 1u);
    // Quoted closes its text with a quotation mark, but in a cut part the ellipsis comes before
    // that mark. So the last character is taken off and both are added again in the right order.
    const std::string escaped = Quoted(std::string(39, '\x96'));
    EXPECT_THAT(page_.Refused()[0], HasSubstr(escaped.substr(0, escaped.size() - 1) + "\u2026\""));
    EXPECT_LT(page_.Refused()[0].size(), 400u);
    // A part of forty characters is read whole; one of forty-one is cut.
    EXPECT_FALSE(page_.OpenLink(std::string(38, 'q') + "=1"));
    EXPECT_THAT(page_.Refused()[0], HasSubstr("no setting \"" + std::string(38, 'q') + "\""));
    // With "=1" this part has 41 characters, and the cut to 39 takes the "=1" away. The complaint
    // therefore changes from an unknown setting to a part that is not NAME=VALUE.
    EXPECT_FALSE(page_.OpenLink(std::string(39, 'q') + "=1"));
    EXPECT_THAT(page_.Refused()[0], HasSubstr("\"" + std::string(39, 'q') + "\u2026\" is not NAME=VALUE"));
}

// Parts from another page lay over what is shown, not over the start-up figure.
TEST_F(PageStateTest, PartsFromAnotherPageLayOverTheFigureShown)
{
    // The figure, a, b and pen set here must all survive the next call. In particular a stays 2,
    // because a refused value leaves the shown one in place instead of the start-up one.
    ASSERT_TRUE(page_.OpenLink("figure=3&a=2&b=5&pen=ring"));
    EXPECT_FALSE(page_.SetParts("c=4&zoom2=1&a=bad"));
    EXPECT_EQ(page_.Link(), "figure=3&a=2&b=5&c=4&d=0&steps=400&pen=ring&color=FFFFFF&smooth=0&grid=0");
    ASSERT_EQ(page_.Refused().size(), 2u);
    EXPECT_THAT(page_.Refused()[0], HasSubstr("no setting \"zoom2\""));
    EXPECT_THAT(page_.Refused()[1], HasSubstr("a takes a finite number"));
    EXPECT_TRUE(page_.SetParts("d=1"));
    // The list belongs to the latest call, so a call with nothing to refuse empties it.
    EXPECT_TRUE(page_.Refused().empty());
}

TEST_F(PageStateTest, FieldsShowWhatTheLinkHolds)
{
    // The first value needs all its digits to be read back as the same float. A field that rounded
    // it would no longer agree with the link, and typing the shown text again would change the
    // figure.
    ASSERT_TRUE(page_.OpenLink("a=3.1415927&b=-0.001&steps=65535"));
    EXPECT_EQ(page_.ValueText(1), "3.1415927");
    EXPECT_EQ(page_.ValueText(2), "-0.001");
    EXPECT_EQ(page_.ValueText(5), "65535");
    for (const uint8_t index : {uint8_t(1), uint8_t(2), uint8_t(5)}) {
        EXPECT_THAT(page_.Link(), HasSubstr(ValueName(index) + "=" + page_.ValueText(index)));
    }
}

TEST_F(PageStateTest, TypedTextIsTrimmedAndTakesADecimalComma)
{
    const struct {
        uint8_t Index;
        std::string Typed;
        std::string Shown;
    } cases[] = {
        {5, " 7 ", "7"}, {1, "4,5", "4.5"}, {2, "\t-0,25  ", "-0.25"}, {3, " 12 ", "12"}, {0, " 0.5", "0.5"},
    };
    // The spaces and tabs go from both ends, and the comma is turned into a point before the value
    // is shown again. The typed values build up on one page, so the picture compared at the end
    // has all five of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        EXPECT_TRUE(page_.TypeValue(c.Index, c.Typed));
        EXPECT_EQ(page_.ValueText(c.Index), c.Shown);
    }
    EXPECT_TRUE(Shown(page_) == CanvasBytesOf(page_.Settings()));
}

TEST_F(PageStateTest, ValuesNoControlShowsAreSaidWithWhatTheyDraw)
{
    EXPECT_TRUE(page_.Notes().empty());
    // The controls offer neither figure 9 nor pen 200, yet a link may hold them, and the page
    // draws something for both. ElementsAre fixes the number and the order of the notes, so in the
    // second link pen 4 is shown to need none.
    ASSERT_TRUE(page_.OpenLink("figure=9&pen=200&color=FF0000"));
    EXPECT_THAT(page_.Notes(), ::testing::ElementsAre("figure 9: a single pen", "pen 200: drawn as a ring"));
    EXPECT_THAT(page_.Description(), HasSubstr("figure 9"));
    EXPECT_THAT(page_.Description(), HasSubstr("red ring"));
    ASSERT_TRUE(page_.OpenLink("figure=0&pen=4"));
    EXPECT_THAT(page_.Notes(), ::testing::ElementsAre("figure 0: a single pen"));
}

TEST_F(PageStateTest, TheDescriptionFollowsTheSettings)
{
    ASSERT_TRUE(page_.OpenLink("figure=2&a=3&b=-1.5&c=0&d=7&steps=650&pen=cube&color=12AB34&smooth=1&grid=1"));
    EXPECT_EQ(page_.Description(),
              "figure 2 with a = 3, b = -1.5, c = 0, d = 7, 650 steps, drawn with a #12AB34 cube, smooth, on the grid");
    // The first text shows a colour without a name, written as hex digits. Now a palette colour is
    // given by name, and turning smoothing off drops the word instead of saying that it is off.
    page_.SetSmooth(false);
    page_.SetColour(Palette[3]);
    EXPECT_THAT(page_.Description(), HasSubstr("650 steps, drawn with a blue cube, on the grid"));
    // The view is left out of the description while it is the default one, and its parts are added
    // as soon as they are set.
    EXPECT_THAT(page_.Description(), Not(HasSubstr("azimuth")));
    ASSERT_TRUE(page_.TypeSetting("azimuth", "30"));
    ASSERT_TRUE(page_.TypeSetting("projection", "perspective"));
    EXPECT_THAT(page_.Description(), HasSubstr("on the grid, azimuth 30, projection perspective"));
}

TEST_F(PageStateTest, UndoAndRedoGoThroughTheUsersChanges)
{
    const DrawingSettings start = page_.Settings();
    EXPECT_FALSE(page_.CanUndo());
    EXPECT_FALSE(page_.Undo());
    page_.SetFigure(2);
    // A whole link is one step to undo, however many settings it changes. Undoing it later gives
    // figure 2 with a back at 0, which is the state SetFigure left.
    ASSERT_TRUE(page_.OpenLink("figure=2&a=3&b=5"));
    // A held stepper is one step however many times it steps.
    page_.BeginChange();
    // Four steps of size 1 take a from 3 to 7. Because they lie between BeginChange and EndChange,
    // one Undo goes back to 3 and never stops at 6, 5 or 4.
    for (int i = 0; i < 4; ++i) page_.Step(1, true);
    page_.EndChange();
    EXPECT_FALSE(page_.TypeValue(2, "bad")); // a refusal is no step
    const DrawingSettings last = page_.Settings();
    EXPECT_EQ(last.Coefficients[0], 7.0f);

    // The history now holds three steps: the figure, the link and the held stepper. So three calls
    // succeed and a fourth returns false, and the refused value typed above must not have added
    // one.
    ASSERT_TRUE(page_.Undo());
    EXPECT_EQ(page_.Link(), "figure=2&a=3&b=5&c=0&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0");
    EXPECT_TRUE(Shown(page_) == CanvasBytesOf(page_.Settings()));
    ASSERT_TRUE(page_.Undo());
    EXPECT_EQ(page_.Settings().FigureType, 2);
    EXPECT_EQ(page_.Settings().Coefficients[0], 0.0f);
    ASSERT_TRUE(page_.Undo());
    EXPECT_EQ(page_.Settings(), start);
    EXPECT_FALSE(page_.Undo());
    EXPECT_TRUE(page_.CanRedo());
    // Redo goes forward through the same three steps and ends at the settings copied before the
    // first Undo.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(page_.Redo());
    EXPECT_EQ(page_.Settings(), last);
    EXPECT_TRUE(Shown(page_) == CanvasBytesOf(last));
    EXPECT_FALSE(page_.Redo());
}

// The view is turned and zoomed by the session's gestures, each drag one
// step to undo however many moves it has, and the link and the picture follow.
TEST_F(PageStateTest, TheViewTurnsZoomsAndUndoesAsOneStepADrag)
{
    ASSERT_TRUE(page_.OpenLink("a=3&b=5&c=7"));
    page_.BeginTurn();
    // TurnTo takes the distance from the start of the drag, not from the last move. The three
    // calls therefore end at 60 and -30. Were they added up, they would give 120 and -60.
    for (const int k : {1, 2, 3}) page_.TurnTo(20 * k, -10 * k, false); // each move from where the drag began
    page_.EndTurn();
    EXPECT_EQ(page_.Settings().View, DraggedView(FigureView{}, 60, -30, false));
    page_.ZoomView(1);
    EXPECT_EQ(page_.Settings().View.Zoom, ZoomedView(FigureView{}, 1).Zoom);
    EXPECT_THAT(page_.Link(), HasSubstr("azimuth=" + SettingText(Row(SettingId::Azimuth),
                                                                 page_.Settings().View.Azimuth)));
    EXPECT_TRUE(Shown(page_) == CanvasBytesOf(page_.Settings()));
    // Without this check the comparison above would also pass if both sides ignored the view. The
    // same settings with the default view must give a different picture.
    DrawingSettings unturned = page_.Settings();
    unturned.View = {};
    EXPECT_FALSE(Shown(page_) == CanvasBytesOf(unturned));
    // The zoom was the last step, so it goes first and the turn is still there. The second Undo
    // takes back the whole drag, and the Redo brings back the turn without the zoom.
    ASSERT_TRUE(page_.Undo());
    EXPECT_EQ(page_.Settings().View.Zoom, 1.0f);
    ASSERT_TRUE(page_.Undo());
    EXPECT_TRUE(page_.Settings().View.IsDefault());
    ASSERT_TRUE(page_.Redo());
    EXPECT_EQ(page_.Settings().View.Azimuth, DraggedView(FigureView{}, 60, -30, false).Azimuth);
    page_.BeginTurn();
    // With the last argument true the drag changes the roll. The azimuth and elevation of the
    // redone drag are still set here, so only the roll is compared with a drag that starts from
    // the default view.
    page_.TurnTo(40, 0, true);
    page_.EndTurn();
    EXPECT_EQ(page_.Settings().View.Roll, DraggedView(FigureView{}, 40, 0, true).Roll);
    page_.ResetView();
    EXPECT_TRUE(page_.Settings().View.IsDefault());
    EXPECT_TRUE(Shown(page_) == CanvasBytesOf(page_.Settings()));
}

TEST_F(PageStateTest, EveryGalleryFigureIsAWholeLinkThatDraws)
{
    const auto& links = PageState::GalleryLinks();
    EXPECT_GE(links.size(), 12u);
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(links[i]);
        ASSERT_TRUE(page_.OpenLink(links[i]));
        EXPECT_TRUE(page_.Notes().empty());
        // The page's own link is compared, not the gallery's text. Two entries that spell the same
        // figure differently, by order or by a value left out, are thus still found to be
        // duplicates.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), page_.Link()), 0);
        seen.push_back(page_.Link());
        // The small picture is the figure the scaled renderer draws at that size.
        const int side = 160;
        // Asked for by its place in the gallery, yet compared with a drawing of page_.Settings().
        // The two agree because OpenLink has just put the same gallery link on the page.
        const std::vector<uint8_t>& picture = page_.GalleryPicture(i, side);
        const std::unique_ptr<Renderer> r = MakeRenderer(side);
        RenderFigure(*r, page_.Settings());
        const ImageView view = SurfaceView(*r);
        ASSERT_EQ(picture.size(), std::size_t(side) * side * 4);
        // One flag gathers all 25600 pixels, so a wrong picture fails once for its link instead of
        // once a pixel. Alpha is not compared.
        bool same = true;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const uint32_t word = view.Row(y)[x];
                const uint8_t* p = &picture[(std::size_t(y) * side + x) * 4];
                same = same && p[0] == uint8_t(word >> 16) && p[1] == uint8_t(word >> 8) && p[2] == uint8_t(word);
            }
        }
        EXPECT_TRUE(same);
    }
}

// A setting the page has no control of its own for is typed into a field of
// its own, by the table's rules.
TEST_F(PageStateTest, ASettingWithoutAControlIsTypedByItsRow)
{
    for (const SettingRow* row : PageState::RowsWithoutControl()) EXPECT_TRUE(row->Fronts & InLink);
    const std::size_t before = PageState::RowsWithoutControl().size();
    // Static, because the lambdas below capture nothing: a static variable can be used in them
    // without a capture. It stands in for a field of DrawingSettings, which both lambdas ignore.
    static float held = 0;
    SettingRow row;
    row.Name = "lean";
    row.Kind = SettingKind::Real;
    row.Words = "the lean";
    row.Get = [](const DrawingSettings&) { return double(held); };
    row.Set = [](DrawingSettings&, double v) { held = float(v); };
    const ScopedSettingRow added(row);
    // The list is asked for again after the row has been added, since it follows the table. The
    // new row is expected at its end.
    const std::vector<const SettingRow*> rows = PageState::RowsWithoutControl();
    ASSERT_EQ(rows.size(), before + 1);
    const SettingRow& lean = *rows.back();
    EXPECT_EQ(lean.Name, "lean");
    EXPECT_TRUE(page_.TypeRow(lean, " 2,5 "));
    // RowText reads through the row's Get, so it shows what Set stored: " 2,5 " was trimmed and
    // its comma read as a point. After the refused word below the stored value must still be 2.5.
    EXPECT_EQ(page_.RowText(lean), "2.5");
    EXPECT_FALSE(page_.TypeRow(lean, "steep"));
    EXPECT_THAT(page_.Message(), HasSubstr("lean takes a finite number"));
    EXPECT_EQ(page_.RowText(lean), "2.5");
}

// The colours along the curve as the picker sets them: the page draws what
// the command line draws for the same options, its link opens to the same
// picture, and a value the table refuses changes nothing.
TEST_F(PageStateTest, ColoursAlongTheCurveDrawAsTheCommandLineDraws)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> set;
    };
    const Case cases[] = {
        {{{"colors", "along"}}},
        {{{"a", "3"}, {"b", "5"}, {"c", "7"}, {"smooth", "1"}, {"colors", "along"}, {"gradient", "fire"},
          {"bands", "7"}}},
        {{{"figure", "2"}, {"a", "3"}, {"b", "5"}, {"c", "7"}, {"d", "11"}, {"pen", "cube"}, {"colors", "depth"},
          {"gradient", "pen-to:0080FF"}, {"bands", "64"}}},
    };
    for (const Case& c : cases) {
        PageState page;
        std::vector<std::string> args;
        for (const auto& [name, value] : c.set) {
            EXPECT_TRUE(page.TypeSetting(name, value)) << page.Message();
            EXPECT_EQ(page.SettingText(name), value);
            // The same pairs build the page's settings and a command line. A switch takes no value
            // there, so smooth with "1" becomes "--smooth" and with "0" would become
            // "--no-smooth". Other settings become two words, such as "--bands" and "7".
            if (RowNamed(name)->Kind == SettingKind::Switch) args.push_back((value == "1" ? "--" : "--no-") + name);
            else args.insert(args.end(), {"--" + name, value});
        }
        SCOPED_TRACE(page.Link());
        // The name just goes through the option parser along with the rest; the test saves no
        // picture under it.
        args.insert(args.end(), {"-o", "x.png"});
        const DrawingSettings line = ApplyOptions(DrawingSettings{}, ParseRenderOptions(args));
        EXPECT_EQ(page.Settings(), line);
        EXPECT_TRUE(Shown(page) == CanvasBytesOf(line));
        // Guards the comparison above: the colours must really change the picture, otherwise both
        // sides could agree by drawing the start-up figure.
        EXPECT_FALSE(Shown(page) == CanvasBytesOf(DrawingSettings{}));

        PageState linked;
        EXPECT_TRUE(linked.OpenLink(page.Link()));
        EXPECT_TRUE(Shown(linked) == Shown(page));
    }

    EXPECT_TRUE(page_.TypeSetting("colors", "along"));
    const std::string link = page_.Link();
    const std::vector<uint8_t> picture = Shown(page_);
    // One above the 64 that the last case has just accepted, so the two together fix the upper end
    // of the range.
    ExpectRefused(page_.TypeSetting("bands", "65"), page_, link, picture, "bands");
    ExpectRefused(page_.TypeSetting("gradient", "pen-to:<b>"), page_, link, picture, "gradient takes");
    ExpectRefused(page_.TypeSetting("colors", "rainbow"), page_, link, picture, "pen, along or depth");
    ExpectRefused(page_.TypeSetting("step size", "1"), page_, link, picture, "no setting");
}

// The view's fields and a link with a view: the picture is the turned
// figure the command line draws, the link says the view, and a value out of
// range is refused by name, changing nothing.
TEST_F(PageStateTest, TheViewTurnsThePictureAndTheLinkFollows)
{
    ASSERT_TRUE(page_.OpenLink("figure=1&a=3&b=5&c=7&smooth=1&grid=1&azimuth=30&elevation=20"));
    // The link also names figure 1 and leaves out the steps, pen and colour. All of these are
    // start-up values, so a default DrawingSettings needs no lines for them.
    DrawingSettings turned;
    turned.Coefficients = {3, 5, 7, 0};
    turned.Smooth = turned.Grid = true;
    turned.View.Azimuth = 30;
    turned.View.Elevation = 20;
    EXPECT_EQ(page_.Settings(), turned);
    EXPECT_EQ(Shown(page_), CanvasBytesOf(turned));
    EXPECT_THAT(page_.Link(), testing::EndsWith("&grid=1&azimuth=30&elevation=20"));

    struct Typed {
        const char* Name;
        const char* Text;
        bool Taken;
        const char* Message;
    };
    // The rows run in order on one page and build on each other. The zoom of 2.5 is still there
    // when 5 is refused, and an accepted row must give an empty message, so an old complaint does
    // not stay.
    for (const Typed& t : {Typed{"zoom", "2.5", true, ""}, Typed{"projection", "perspective", true, ""},
                           Typed{"fov", "90", true, ""},
                           Typed{"zoom", "5", false, "zoom takes a number from 0.1 to 4, not \"5\""},
                           Typed{"projection", "flat", false,
                                 "projection takes oblique, orthographic or perspective, not \"flat\""},
                           Typed{"tilt", "1", false, "there is no setting \"tilt\""}}) {
        // Taken anew for each row, because the accepted rows before it have moved the settings on.
        const DrawingSettings before = page_.Settings();
        EXPECT_EQ(page_.TypeSetting(t.Name, t.Text), t.Taken) << t.Name << " " << t.Text;
        EXPECT_EQ(page_.Message(), t.Message);
        if (t.Taken) {
            EXPECT_EQ(page_.SettingText(t.Name), t.Text);
        } else {
            EXPECT_EQ(page_.Settings(), before);
        }
    }
    // The view after all rows: the angles from the link, and the zoom, projection and field of
    // view that were accepted. The refused rows left no trace in it.
    turned.View = {30, 20, 0, 2.5f, Projection::Perspective, 90};
    EXPECT_EQ(Shown(page_), CanvasBytesOf(turned));
    EXPECT_THAT(page_.Link(), testing::EndsWith("&azimuth=30&elevation=20&zoom=2.5&projection=perspective&fov=90"));

    page_.ResetView();
    EXPECT_TRUE(page_.Settings().View.IsDefault());
    // The field of view is still the 90 typed above, yet the view counts as the default one. The
    // picture and the link checked next show nothing of it.
    EXPECT_EQ(page_.Settings().View.Fov, 90);
    turned.View = {};
    EXPECT_EQ(Shown(page_), CanvasBytesOf(turned)) << "the default view draws the figure of before";
    EXPECT_THAT(page_.Link(), testing::EndsWith("&smooth=1&grid=1"));
}

TEST_F(PageStateTest, FilesAreReadByTheSettingsFilesReader)
{
    DrawingSettings saved;
    saved.FigureType = 3;
    saved.Coefficients = {1.5f, 7.0f, 11.0f, 13.0f};
    saved.PenShape = 2;
    // The link checked below holds 345678, so the top byte lives on in the settings alone, and a
    // file is the way to bring it in.
    saved.PenColor = 0x12345678; // a top byte the link cannot say
    saved.StepIndex = 12;
    const std::vector<std::byte> good = RecordBytes(MakeSettingsRecord(saved));
    std::vector<std::byte> longer = good;
    // The record takes 64 bytes and the rest is filler. Such a file must still open, with the
    // settings read from its start.
    longer.resize(200, std::byte{0x5A});

    EXPECT_TRUE(page_.OpenFile("knot.q3d", longer));
    EXPECT_EQ(page_.Settings().FigureType, 3);
    EXPECT_EQ(page_.Settings().PenColor, 0x12345678u);
    // The record was given just the step index, 12. The size that belongs to it is expected to be
    // filled in on opening.
    EXPECT_EQ(page_.Settings().StepSize, 5.0f);
    EXPECT_EQ(page_.Link(), "figure=3&a=1.5&b=7&c=11&d=13&steps=400&pen=cube&color=345678&smooth=0&grid=0");
    EXPECT_TRUE(Shown(page_) == CanvasBytesOf(page_.Settings())); // opaque whatever the top byte
    EXPECT_TRUE(fs::is_empty(Dir())) << "the copy read is left behind";

    const std::string link = page_.Link();
    const std::vector<uint8_t> picture = Shown(page_);
    // One byte less than a record, the longest file that must be refused as too short.
    const std::vector<std::byte> shortFile(good.begin(), good.begin() + 63);
    ExpectRefused(page_.OpenFile("short.q3d", shortFile), page_, link, picture,
                  "Cannot read \"short.q3d\": the file is too short (63 of 64 bytes)");
    std::vector<std::byte> capital = good;
    // The mark at the start of a file is compared with regard to case, so this one changed letter
    // makes it a foreign file.
    capital[0] = std::byte{'S'};
    ExpectRefused(page_.OpenFile("capital.q3d", capital), page_, link, picture,
                  "\"capital.q3d\" is not a Sinevane settings file");
    SettingsRecord nan = MakeSettingsRecord(saved);
    // A cell holds the bits of a float, and 0x7FC00000 is a NaN. The coefficients lie in a row
    // from CoefficientCell, so the fourth, d, is three cells further on.
    nan.Cells[CoefficientCell + 3] = 0x7FC00000;
    ExpectRefused(page_.OpenFile("nan.q3d", RecordBytes(nan)), page_, link, picture,
                  "\"nan.q3d\" is not used: its coefficient d is not a finite number");
    // The page reads a file through a copy in the current folder, so a name with a path in it
    // could reach outside that folder. It is refused even though the bytes are good.
    ExpectRefused(page_.OpenFile("../up.q3d", good), page_, link, picture, "is not the name of a file");
    ExpectRefused(page_.OpenFile("", good), page_, link, picture, "is not the name of a file");
    EXPECT_TRUE(fs::is_empty(Dir()));
}

TEST_F(PageStateTest, TheSettingsFileSavedIsTheCoresRecord)
{
    page_.OpenLink("figure=2&a=-2.5&steps=650&pen=ring&color=00FF00&grid=1");
    const auto bytes = page_.SettingsFile();
    // Must stop the test on a mismatch: the span below has a fixed size and would read past the
    // end of a shorter vector.
    ASSERT_EQ(bytes.size(), SettingsRecordSize);
    EXPECT_EQ(FromBytes(std::span<const std::byte, SettingsRecordSize>(bytes.data(), SettingsRecordSize)),
              MakeSettingsRecord(page_.Settings()));
}

// A file's extension block comes back in the file saved, values the page
// does not know included; a damaged one is named, and the record opens.
TEST_F(PageStateTest, TheExtensionBlockSurvivesOpenAndSave)
{
    DrawingSettings saved;
    saved.FigureType = 2;
    saved.StepCount = 975;
    SettingsExtension extension;
    extension.SetText(0xBEEF, "a newer page's setting");
    extension.SetFloat(3, 2.5f);
    const std::vector<std::byte> file = SettingsFileBytes(MakeSettingsRecord(saved), extension);
    ASSERT_TRUE(page_.OpenFile("newer.q3d", file));
    EXPECT_EQ(page_.Message(), "");
    EXPECT_EQ(page_.Settings().StepCount, 975);
    EXPECT_EQ(page_.SettingsFile(), file);

    std::vector<std::byte> cut = file;
    // One byte less leaves the record whole and damages the extension block, the part that comes
    // after it.
    cut.resize(cut.size() - 1);
    // The page already shows 975 steps from the file before. With 650 in the new record, the check
    // below can tell that this file was really read. The new record is then copied over the first
    // 64 bytes, and the cut block stays behind it.
    saved.StepCount = 650;
    std::copy_n(ToBytes(MakeSettingsRecord(saved)).begin(), SettingsRecordSize, cut.begin());
    EXPECT_TRUE(page_.OpenFile("cut.q3d", cut));
    EXPECT_EQ(page_.Settings().StepCount, 650) << "the record opens";
    EXPECT_THAT(page_.Message(), testing::StartsWith("\"cut.q3d\": the extra settings after its first 64 bytes "
                                                      "are not used: the file ends after"));
    // The block of the file opened before must be gone as well: what is saved is the bare record,
    // with neither the old block nor the damaged one.
    EXPECT_EQ(page_.SettingsFile(), RecordBytes(MakeSettingsRecord(saved))) << "a damaged block is not saved";
    EXPECT_TRUE(fs::is_empty(Dir()));
}

// The page's PNG file is the one sinevane-render writes for the same
// settings, size and background, byte for byte.
TEST_F(PageStateTest, ThePngFileIsTheCommandLinesAtAnySizeAndBackground)
{
    ASSERT_TRUE(page_.OpenLink("figure=2&a=-2.5&b=3&c=0.125&d=7&steps=650&pen=frame&color=FFFF00&smooth=1&grid=1"));
    const struct {
        const char* size;
        Background background;
        int rowsACall; // 0: made at once by MakePng
    } cases[] = {{"800", Background::Opaque, 0},    {"400", Background::Transparent, 0}, {"1001", Background::Opaque, 0},
                 {"800", Background::Opaque, 300}, {"400", Background::Transparent, 1}, {"1001", Background::Opaque, 1001}};
    for (const auto& c : cases) {
        if (c.rowsACall == 0) {
            ASSERT_TRUE(page_.MakePng(c.size, c.background == Background::Transparent)) << page_.Message();
        } else {
            // Row by row, each call tells how far it is; a change meanwhile is not in the file.
            ASSERT_TRUE(page_.StartPng(c.size, c.background == Background::Transparent)) << page_.Message();
            // Copied right after the start, before the loop begins to change c. The file must hold
            // these settings, although the page has moved on by the time the last row is added.
            const DrawingSettings drawn = page_.Settings();
            std::vector<int> seen;
            while (page_.SavingPng()) {
                seen.push_back(page_.PngRowsSaved());
                ASSERT_TRUE(page_.AddPngRows(c.rowsACall)) << page_.Message();
                page_.Step(3, true);
            }
            const int side = std::stoi(c.size);
            // The division rounds up, so a last short batch counts as a call. For 800 rows at 300
            // a call that is (800 + 299) / 300 = 3 calls, which begin at rows 0, 300 and 600.
            ASSERT_EQ(int(seen.size()), (side + c.rowsACall - 1) / c.rowsACall) << c.size;
            for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k], int(k) * c.rowsACall) << c.size;
            // Puts the page back to the settings the saving began with. The expected picture and
            // the link are both taken from the page below, so without this they would belong to
            // the changed figure.
            ASSERT_TRUE(page_.OpenLink(SettingsLink(drawn)));
        }
        const std::unique_ptr<Renderer> renderer = MakeRenderer(std::stoi(c.size));
        RenderFigure(*renderer, page_.Settings());
        SaveImage(SurfaceView(*renderer, c.background, page_.Settings()), "expected.png");
        EXPECT_TRUE(page_.File() == ReadFileStart("expected.png", fs::file_size("expected.png"))) << c.size;
        // The picture file carries the link of its figure, which is why the settings are also
        // passed to SurfaceView above. Leaving them out there would make the bytes differ.
        EXPECT_EQ(PictureLink(page_.File()), page_.Link()) << c.size;
    }

    const std::string link = page_.Link();
    const std::vector<uint8_t> picture = Shown(page_);
    // The first two lie just outside the range, and the third has the letter O in place of zeros.
    // A refusal leaves the settings alone but empties File(), so the picture made before cannot be
    // taken for the one asked for.
    for (const char* size : {"99", "8193", "4OO", ""}) {
        ExpectRefused(page_.MakePng(size, false), page_, link, picture, "size takes a whole number from 100 to 8192");
        EXPECT_TRUE(page_.File().empty()) << size;
    }
}

// The figure drawn at the size the page's canvas has is the command line's
// picture of that size, and one drawn elsewhere leaves the shown one alone.
TEST_F(PageStateTest, TheFigureDrawsAtAnySideAsTheCommandLineDrawsIt)
{
    ASSERT_TRUE(page_.OpenLink("figure=2&a=3&b=5&c=7&d=2&steps=300&pen=ring&color=12ABEF&smooth=1&grid=1"));
    struct Case {
        int asked;
        int side;
    };
    // A side outside the range is not refused here but moved to the nearest end of it. The last
    // case asks for 257 again after the largest size, so a page that kept anything from the big
    // drawing would be found out.
    for (const Case c : {Case{257, 257}, Case{800, 800}, Case{1213, 1213}, Case{20, MinImageSize},
                         Case{100000, MaxImageSize}, Case{257, 257}}) {
        const std::unique_ptr<Renderer> renderer = MakeRenderer(c.side);
        RenderFigure(*renderer, page_.Settings());
        const ImageView view = SurfaceView(*renderer);
        const uint8_t* drawn = page_.DrawAt(c.asked);
        // The wrong pixels are counted and checked once, since the largest picture has millions of
        // them. Alpha counts too: the canvas must be opaque.
        std::size_t differing = 0;
        for (int r = 0; r < c.side; ++r) {
            for (int col = 0; col < c.side; ++col) {
                const uint32_t word = view.Row(r)[col];
                const uint8_t* got = drawn + (std::size_t(r) * std::size_t(c.side) + std::size_t(col)) * 4;
                differing += got[0] != uint8_t(word >> 16) || got[1] != uint8_t(word >> 8) ||
                             got[2] != uint8_t(word) || got[3] != 0xFF;
            }
        }
        EXPECT_EQ(differing, 0u) << "asked " << c.asked << ", drawn " << c.side;
    }
    // The ends of the range come from two separate calls, so this needs the second call to return
    // the same buffer. At side 800 it holds PictureBytes bytes.
    EXPECT_TRUE(std::vector<uint8_t>(page_.DrawAt(800), page_.DrawAt(800) + PictureBytes) == Shown(page_));

    const std::vector<uint8_t> before = Shown(page_);
    // With drawing off, a setter still changes the settings and just the shown picture stays
    // behind. After it is turned on again, the next change draws all the current settings, so the
    // figure set in between is in the picture too.
    page_.DrawOnChange(false);
    page_.SetFigure(1);
    EXPECT_EQ(page_.Settings().FigureType, 1);
    EXPECT_TRUE(Shown(page_) == before) << "a change drew the figure while drawing was off";
    page_.DrawOnChange(true);
    page_.SetGrid(false);
    EXPECT_TRUE(Shown(page_) == CanvasBytesOf(page_.Settings()));
}

TEST_F(PageStateTest, ATypedSizeGivesTheSideOrNamesTheRule)
{
    // A result of 0 means refused, which cannot be mistaken for a size because the smallest is
    // 100. An accepted size must also clear the message left by a refused one.
    const struct {
        const char* typed;
        int side;
    } cases[] = {{"800", 800}, {"100", 100}, {"8192", 8192}, {"99", 0}, {"8193", 0}, {"12.5", 0}, {"", 0}, {"big", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(page_.ImageSideOf(c.typed), c.side) << c.typed;
        if (c.side == 0) EXPECT_THAT(page_.Message(), HasSubstr("size takes a whole number from 100 to 8192")) << c.typed;
        else EXPECT_EQ(page_.Message(), "") << c.typed;
    }
}

// The page's drawing and meshes are the files sinevane-render writes for the
// same settings, size and background, byte for byte, each carrying what it
// carries of the settings.
TEST_F(PageStateTest, DrawingsAndMeshesAreTheCommandLinesFiles)
{
    ASSERT_TRUE(page_.OpenLink("figure=2&a=-2.5&b=3&c=0.125&d=7&steps=650&pen=frame&color=FFFF00&smooth=1&grid=1"));
    const struct {
        const char* size;
        Background background;
    } drawings[] = {{"800", Background::Opaque}, {"333", Background::Transparent}};
    for (const auto& c : drawings) {
        // The page makes its drawing in memory, while SaveSvg writes the expected one into the
        // temporary folder. Both get the same settings, side and background, and the whole files
        // are compared.
        ASSERT_TRUE(page_.MakeDrawing(c.size, c.background == Background::Transparent)) << page_.Message();
        SvgOptions options;
        options.Backdrop = c.background;
        ASSERT_TRUE(SaveSvg(page_.Settings(), options, std::stoi(c.size), "expected.svg"));
        EXPECT_TRUE(page_.File() == ReadFileStart("expected.svg", fs::file_size("expected.svg"))) << c.size;
        EXPECT_EQ(PictureLink(page_.File()), page_.Link());
    }
    for (const char* extension : {"stl", "obj"}) {
        ASSERT_TRUE(page_.MakeMesh(extension)) << page_.Message();
        const std::string path = std::string("expected.") + extension;
        ASSERT_TRUE(SaveFigureMesh(page_.Settings(), path, DefaultMeshSize));
        EXPECT_TRUE(page_.File() == ReadFileStart(path, fs::file_size(path))) << extension;
    }

    const std::string link = page_.Link();
    const std::vector<uint8_t> picture = Shown(page_);
    ExpectRefused(page_.MakeDrawing("99", false), page_, link, picture, "size takes a whole number from 100 to 8192");
    ExpectRefused(page_.MakeMesh("png"), page_, link, picture, "the name must end in .stl or .obj");
    // With all four coefficients at 0 the figure is one point. The page can show that, but there
    // is nothing to make a drawing or a mesh of. The link and picture are taken again, because
    // this OpenLink has changed both.
    ASSERT_TRUE(page_.OpenLink("a=0&b=0&c=0&d=0"));
    const std::string point = page_.Link();
    const std::vector<uint8_t> dot = Shown(page_);
    ExpectRefused(page_.MakeDrawing("800", false), page_, point, dot, "\"sinevane.svg\": the figure is a single point");
    ExpectRefused(page_.MakeMesh("stl"), page_, point, dot, "\"sinevane.stl\": ");
    EXPECT_TRUE(page_.File().empty());
}

TEST_F(PageStateTest, PenPreviewsShowThePensColoursRowByRow)
{
    page_.SetColour(0x00FF0000);
    Renderer r;
    for (uint8_t shape = 1; shape <= 4; ++shape) {
        const uint8_t* preview = page_.PenPreview(shape);
        // The expected pen is made by a renderer of its own, with the colour the page was given.
        // The page's figure must not change through this, which the last line checks.
        r.SelectPen(shape, 0x00FF0000);
        for (int row = 0; row < PenSize; ++row) {
            for (int column = 0; column < PenSize; ++column) {
                const uint32_t colour = r.FigurePen().CellColour(column, row);
                const uint8_t* p = preview + 4 * (row * PenSize + column);
                // The canvas bytes are put together again in the order of a colour word, with red
                // highest. A cell has four bytes and the rows follow each other without a gap, so
                // row 1 begins at byte 4 * PenSize.
                ASSERT_EQ(uint32_t(p[0] << 16 | p[1] << 8 | p[2]), colour) << int(shape) << " " << column << "," << row;
                ASSERT_EQ(p[3], 0xFF);
            }
        }
    }
    EXPECT_TRUE(Shown(page_) == CanvasBytesOf(page_.Settings())); // the figure's pen is untouched
}

TEST_F(PageStateTest, AnimationFramesAreTheSweepsFrames)
{
    page_.OpenLink("a=3&b=5&c=7&smooth=1");
    ASSERT_TRUE(page_.SetSweep("b", "4", "6", "5", "30"));
    EXPECT_EQ(page_.Frames(), 5);
    EXPECT_EQ(page_.Fps(), 30);
    page_.ShowFrame(3);
    const SweepRange sweep{SweptSetting::B, 4, 6};
    // Worked out from the link's text and not from the page's settings, because ShowFrame has
    // already put the swept value of frame 3 into those.
    const DrawingSettings frame = FrameSettings(ReadSettingsLink("a=3&b=5&c=7&smooth=1", DrawingSettings{}), sweep, 3, 5);
    EXPECT_EQ(page_.Settings().Coefficients, frame.Coefficients);
    EXPECT_TRUE(Shown(page_) == CanvasBytesOf(frame));

    // Taken after the sweep was set, so the link contains it. Each refusal below must keep this
    // sweep, and not merely the figure.
    const std::string link = page_.Link();
    const std::vector<uint8_t> picture = Shown(page_);
    ExpectRefused(page_.SetSweep("e", "1", "2", "5", "25"), page_, link, picture, "NAME one of a, b, c, d, steps");
    ExpectRefused(page_.SetSweep("steps", "0", "70000", "5", "25"), page_, link, picture, "numbers from 0 to 65535");
    ExpectRefused(page_.SetSweep("a", "0", "1", "1", "25"), page_, link, picture, "frames takes a whole number from 2");
    ExpectRefused(page_.SetSweep("a", "0", "1", "5", "0"), page_, link, picture, "fps takes a whole number from 1 to 100");
}

// The page holds a list of swept values, as the window's panel does: each
// change is checked whole, and a refused one changes nothing.
TEST_F(PageStateTest, TheSweepListIsKeptWholeOrNotAtAll)
{
    page_.OpenLink("a=3&b=5&c=7");
    // SetSweep starts the list with one entry and sets the number of frames and the rate as well.
    // AddSweep puts further entries at the end and leaves those two alone.
    ASSERT_TRUE(page_.SetSweep("b", "4", "6", "4", "30"));
    ASSERT_TRUE(page_.AddSweep("steps", "100", "200"));
    ASSERT_TRUE(page_.AddSweep("d", "0", "2"));
    // Reads the list from the page at each call, so the same lambda serves before and after the
    // changes.
    const auto names = [&] {
        std::vector<SweptSetting> settings;
        for (const SweepRange& sweep : page_.Sweeps()) settings.push_back(sweep.Setting);
        return settings;
    };
    EXPECT_EQ(names(), (std::vector{SweptSetting::B, SweptSetting::Steps, SweptSetting::D}));

    std::string link = page_.Link();
    const std::vector<uint8_t> picture = Shown(page_);
    ExpectRefused(page_.AddSweep("steps", "1", "2"), page_, link, picture,
                  "the animation names steps twice; each setting takes one sweep");
    // Entry 2 is d, and turning it into b would clash with entry 0. The check must look at the
    // list as it would be after the change.
    ExpectRefused(page_.ChangeSweep(2, "b", "1", "2"), page_, link, picture, "names b twice");
    ExpectRefused(page_.AddSweep("a", "1", "1"), page_, link, picture, "takes two different values");
    ExpectRefused(page_.ChangeSweep(-1, "a", "1", "2"), page_, link, picture, "no sweep is at -1");
    EXPECT_TRUE(page_.SetFrames("5", "30")) << "an odd count is refused only for a bounce";
    // Back to an even number before the order changes, since a bounce does not take the 5 just
    // accepted. The link is taken again afterwards because it carries the frames and the order.
    ASSERT_TRUE(page_.SetFrames("4", "30"));
    ASSERT_TRUE(page_.SetOrder("bounce"));
    link = page_.Link();
    ExpectRefused(page_.SetFrames("5", "30"), page_, link, picture, "bounce takes an even number of frames, not 5");
    ExpectRefused(page_.SetOrder("sideways"), page_, link, picture, "ends, loop or bounce, not \"sideways\"");
    ExpectRefused(page_.SetEase("fast"), page_, link, picture, "ease takes linear or smooth");

    // Each frame takes every sweep at one place: bounce frame 1 of 4 is halfway.
    page_.ShowFrame(1);
    // Halfway from 4 to 6 is 5 for b, from 100 to 200 is 150 for the steps, and from 0 to 2 is 1
    // for d.
    EXPECT_EQ(page_.Settings().Coefficients[1], 5.0f);
    EXPECT_EQ(page_.Settings().StepCount, 150);
    EXPECT_EQ(page_.Settings().Coefficients[3], 1.0f);

    ASSERT_TRUE(page_.ChangeSweep(0, "a", "1", "3"));
    // Takes out the steps, so d moves up from place 2 to place 1. The next call names a place past
    // the end and must change nothing.
    page_.RemoveSweep(1);
    page_.RemoveSweep(7); // none there
    EXPECT_EQ(names(), (std::vector{SweptSetting::A, SweptSetting::D}));
    ASSERT_TRUE(page_.SetEase("smooth"));
    EXPECT_EQ(page_.Motion().Ease, Easing::Smooth);
}

// The link carries the list, the frames and how they run, and a page that
// opens it holds the same animation.
TEST_F(PageStateTest, TheLinkCarriesTheAnimation)
{
    ASSERT_TRUE(page_.OpenLink("a=3&b=5&c=7"));
    ASSERT_TRUE(page_.SetSweep("a", "3", "4", "24", "12"));
    ASSERT_TRUE(page_.AddSweep("steps", "300", "600"));
    ASSERT_TRUE(page_.SetOrder("loop"));
    EXPECT_THAT(page_.Link(), HasSubstr("&sweep=a=3:4&sweep=steps=300:600&frames=24&fps=12&loop=1"));

    PageState other;
    ASSERT_TRUE(other.OpenLink(page_.Link())) << other.Message();
    EXPECT_EQ(other.Link(), page_.Link());
    EXPECT_EQ(other.Frames(), 24);
    EXPECT_EQ(other.Fps(), 12);
    EXPECT_EQ(other.Motion().Order, FrameOrder::Loop);
    ASSERT_EQ(other.Sweeps().size(), 2u);
    // The first frame, one in between and the last of the 24. Both pages are moved to the same
    // frame before they are compared, since ShowFrame changes a page's settings.
    for (const int frame : {0, 5, 23}) {
        other.ShowFrame(frame);
        page_.ShowFrame(frame);
        EXPECT_EQ(other.Settings(), page_.Settings()) << frame;
    }
    // A link without an animation leaves the page's; so does one whose
    // animation cannot be read, which is named, and its other parts are used.
    ASSERT_TRUE(other.OpenLink("a=1"));
    EXPECT_EQ(other.Sweeps().size(), 2u);
    // The same setting is swept twice, so the animation is refused as a whole and the page keeps
    // its two sweeps. The link's b=2 is still used, though the result is false.
    EXPECT_FALSE(other.OpenLink("b=2&sweep=a=1:2&sweep=a=2:3"));
    EXPECT_THAT(other.Message(), HasSubstr("the link names a twice"));
    EXPECT_EQ(other.Sweeps().size(), 2u);
    EXPECT_EQ(other.Settings().Coefficients[1], 2.0f);
    EXPECT_TRUE(Shown(other) == CanvasBytesOf(other.Settings()));
}

// The page's animated file is the one the export layer writes to a file for
// the same frames, however the frames are handed in, whatever the settings
// do meanwhile.
TEST_F(PageStateTest, SavedAnimationsAreTheExportLayersFiles)
{
    const std::string link = "figure=2&a=3&b=5&c=7&d=2&steps=500&pen=ball&color=12ABEF&smooth=1&grid=1";
    ASSERT_TRUE(page_.OpenLink(link));
    ASSERT_TRUE(page_.SetSweep("c", "7", "8", "5", "12"));
    // Copied once, before any saving starts. The steps taken during the loops below change c on
    // the page, and the expected frames must not follow them.
    const DrawingSettings base = page_.Settings();
    const struct {
        ImageFormat format;
        const char* extension;
        int side;
        Background background;
        int batch;
        bool streamed;
    } cases[] = {{ImageFormat::WebP, "webp", 800, Background::Opaque, 5, false},
                 {ImageFormat::WebP, "WEBP", 301, Background::Transparent, 2, false},
                 {ImageFormat::Gif, "gif", 800, Background::Opaque, 1, false},
                 {ImageFormat::Gif, "gif", 200, Background::Transparent, 3, false},
                 {ImageFormat::WebP, "webp", 301, Background::Transparent, 2, true},
                 {ImageFormat::Gif, "gif", 800, Background::Opaque, 1, true},
                 {ImageFormat::Gif, "gif", 200, Background::Transparent, 3, true}};
    for (const auto& c : cases) {
        const std::string path = std::string("expected.") + c.extension;
        {
            // The writer lives in a block of its own, so it is finished and destroyed before the
            // file is read back for the comparison.
            const std::unique_ptr<AnimationWriter> expected = OpenAnimation(c.format, path, 12);
            const std::unique_ptr<Renderer> renderer = MakeRenderer(c.side);
            for (int k = 0; k < 5; ++k) {
                const DrawingSettings frame = FrameSettings(base, SweepRange{SweptSetting::C, 7, 8}, k, 5);
                RenderFigure(*renderer, frame);
                expected->Add(expected->Prepare(SurfaceView(*renderer, c.background, frame)), k);
            }
            expected->Finish();
        }
        ASSERT_TRUE(page_.StartAnimation(c.extension, std::to_string(c.side), c.background == Background::Transparent,
                                         c.streamed))
            << page_.Message();
        int calls = 0;
        // Streamed, the pieces taken after each call make the file, each
        // written at its place; a frame's pieces come with its call.
        std::vector<std::byte> assembled;
        while (page_.Saving()) {
            ASSERT_TRUE(page_.AddFrames(c.batch)) << page_.Message();
            // Changes the very value that is swept. If the page took its frames from the current
            // settings, this would show in the file.
            page_.Step(3, true); // not in the file
            ++calls;
            EXPECT_EQ(!page_.Pieces().empty(), c.streamed) << c.extension << " call " << calls;
            for (const PieceSink::Piece& piece : page_.Pieces()) {
                // A piece may lie beyond the end or over bytes already there. The buffer therefore
                // grows when needed and never shrinks, and a later piece replaces what it covers.
                assembled.resize(std::max(assembled.size(), std::size_t(piece.Position) + piece.Bytes.size()));
                std::copy(piece.Bytes.begin(), piece.Bytes.end(), assembled.begin() + std::ptrdiff_t(piece.Position));
            }
            // Without this the next round would find the pieces already copied, and the check that
            // a call brings its own would prove nothing.
            page_.DropPieces();
        }
        // Rounded up for a last batch that is not full: five frames at 2 a call take (5 + 1) / 2 =
        // 3 calls.
        EXPECT_EQ(calls, (5 + c.batch - 1) / c.batch);
        const std::vector<std::byte> made = c.streamed ? assembled : page_.File();
        EXPECT_EQ(page_.File().empty(), c.streamed);
        EXPECT_TRUE(made == ReadFileStart(path, fs::file_size(path))) << c.extension << " " << c.side;
        // Puts c back after the steps taken while saving. The link names no animation, so the
        // sweep set before the loop stays for the next case.
        ASSERT_TRUE(page_.OpenLink(link));
    }
}

// A streamed animation holds a frame at a time however many frames it has;
// one kept whole holds them all. Both files grow with the frames.
TEST_F(PageStateTest, TheCostOfASaveIsWeighedBeforeItStarts)
{
    ASSERT_TRUE(page_.OpenLink("a=3&b=5"));
    for (const char* extension : {"webp", "gif"}) {
        ASSERT_TRUE(page_.SetSweep("a", "1", "2", "10", "25"));
        const SaveCost few = page_.CostOfSave(extension, "2048", true).value();
        const SaveCost fewWhole = page_.CostOfSave(extension, "2048", false).value();
        ASSERT_TRUE(page_.SetSweep("a", "1", "2", "1000", "25"));
        const SaveCost many = page_.CostOfSave(extension, "2048", true).value();
        const SaveCost manyWhole = page_.CostOfSave(extension, "2048", false).value();
        EXPECT_EQ(many.Memory, few.Memory) << extension;
        // The sweeps have 10 and 1000 frames, so the file is estimated at exactly a hundred times
        // the size.
        EXPECT_DOUBLE_EQ(many.File, 100 * few.File) << extension;
        // Kept whole, each frame past the first adds its bytes.
        EXPECT_NEAR((manyWhole.Memory - many.Memory) / 999, (fewWhole.Memory - few.Memory) / 9, 1) << extension;
        // A frame's surface alone is six bytes a pixel or more.
        EXPECT_GT(few.Memory, 6.0 * 2048 * 2048) << extension;
        // Twice the side means four times the pixels. The factor of 3.9 leaves a little room for
        // memory that does not grow with the picture.
        EXPECT_GT(page_.CostOfSave(extension, "4096", true).value().Memory, 3.9 * few.Memory) << extension;
    }
    const SaveCost picture = page_.CostOfSave("png", "8192", false).value();
    EXPECT_GT(picture.Memory, 6.0 * 8192 * 8192);
    const std::string link = page_.Link();
    const std::vector<uint8_t> shown = Shown(page_);
    // The cost comes as an optional, empty when the request is refused, so has_value() takes the
    // place of the bool the other calls return.
    ExpectRefused(page_.CostOfSave("gif", "8193", true).has_value(), page_, link, shown,
                  "size takes a whole number from 100 to 8192");
}

TEST_F(PageStateTest, AnAnimationThatCannotBeSavedIsNamedAndLeavesNoFile)
{
    ASSERT_TRUE(page_.OpenLink("a=3&b=5"));
    std::string link = page_.Link();
    const std::vector<uint8_t> picture = Shown(page_);
    ExpectRefused(page_.StartAnimation("webp", "800", false), page_, link, picture, "no sweep is set");
    ASSERT_TRUE(page_.SetSweep("a", "1", "2", "3", "25"));
    // The sweep is now part of the link, so the link is taken again. The picture still holds, as
    // setting a sweep draws nothing new.
    link = page_.Link();
    ExpectRefused(page_.StartAnimation("gif", "8193", false), page_, link, picture,
                  "size takes a whole number from 100 to 8192");
    ExpectRefused(page_.StartAnimation("png", "800", false), page_, link, picture, "files hold no animation");
    ExpectRefused(page_.StartAnimation("tiff", "800", false), page_, link, picture,
                  "Cannot save \"sinevane.tiff\": the name must end in .bmp, .png");
    EXPECT_FALSE(page_.Saving());
    // The refused starts above must not leave a half-open animation behind, so there is nothing to
    // add a frame to.
    ExpectRefused(page_.AddFrames(1), page_, link, picture, "no animation is being saved");

    // Stopped halfway: nothing is kept, and the next one starts afresh.
    ASSERT_TRUE(page_.StartAnimation("gif", "100", false));
    ASSERT_TRUE(page_.AddFrames(1));
    EXPECT_EQ(page_.FramesSaved(), 1);
    page_.StopSaving();
    EXPECT_FALSE(page_.Saving());
    EXPECT_TRUE(page_.File().empty());
    ASSERT_TRUE(page_.StartAnimation("gif", "100", false));
    // More than the three frames there are. The surplus is no error: saving ends with the last
    // frame and the file is ready.
    ASSERT_TRUE(page_.AddFrames(10));
    EXPECT_FALSE(page_.Saving());
    EXPECT_FALSE(page_.File().empty());
}

} // namespace
} // namespace sinevane
