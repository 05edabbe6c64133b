// The animation panel's playback in the main window: the frames shown are the
// command line's, the clock decides which, and playing leaves the settings,
// the undo history and the value boxes alone but for the swept value's box.
#include "animation_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/setting_table.h"
#include "core/sweep.h"
#include "core/value_readers.h"
#include "window_probe.h"

namespace sinevane {
namespace {

using test::AnimationTest;

// This counts in the panel's list. The main window's boxes count differently: the same value's box
// is index 2 in Texts() and in ValueText.
constexpr int B = 1; // the panel's value list: a, b, c, d, steps

// A value typed into a box as a user types it: F2, the text, Return, and
// what that posts let through.
void Type(ValueBox* box, const char* text)
{
    QTest::keyClick(box, Qt::Key_F2);
    QLineEdit* editor = nullptr; // the one shown: a closed one waits for its deletion
    for (QLineEdit* e : box->findChildren<QLineEdit*>()) {
        if (e->isVisible()) editor = e;
    }
    ASSERT_NE(editor, nullptr) << "F2 opens the editor";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QString::fromLatin1(text));
    QTest::keyClick(editor, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}


// Starts each case with b swept from 4 to 6 in five frames at 25 a second, so frames 0 to 4 hold
// 4, 4.5, 5, 5.5 and 6, and a frame lasts 40 ms. The command line renders the same five frames to
// files first, and the cases recognise what the window shows by comparing pixels with them.
class AnimationPlayback : public AnimationTest {
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        SetFigure(3, 5, 7);
        SetSweep(B, "4", "6", 5, 25);
        // Proves that the panel accepted the typed range before any case relies on it.
        ASSERT_EQ(panel->Sweep().has_value(), true);
        // The command line's frames of the same animation.
        const test::ProcessResult frames = Render({"--a", "3", "--c", "7", "--smooth", "--sweep", "b=4:6", "--frames",
                                                   "5", "-o", In("f%d.png")});
        ASSERT_EQ(frames.Code, 0) << frames.Err;
    }

    // The number has no leading zeros, to match the f%d.png pattern given to the command line in
    // SetUp.
    QImage CommandLineFrame(int k) const { return QImage(Path(("f" + std::to_string(k) + ".png").c_str())); }

    // Which of the command line's frames the drawing area shows; -1 for none.
    int ShownFrame() const
    {
        // Taken once, so that all five comparisons look at the same picture.
        const QImage shown = Shown();
        // The 5 is the frame count set in SetUp. The first match wins, so the sweep must give
        // frames that differ from one another.
        for (int k = 0; k < 5; ++k) {
            if (test::DifferentPixels(shown, CommandLineFrame(k).convertToFormat(QImage::Format_RGB32)) == 0) return k;
        }
        return -1;
    }
};

TEST_F(AnimationPlayback, TicksShowTheCommandLinesFramesInOrder)
{
    struct Case {
        bool bounce;
        // A loop of five frames repeats after 5 ticks. A bounce shows neither end twice in a row
        // and so repeats after 2 * (5 - 1) = 8 ticks: tick 4 shows frame 4, tick 5 frame 3, tick 8
        // frame 0 again.
        std::vector<int> frames; // shown at ticks 0, 1, 2, ...
    };
    for (const Case& c : {Case{false, {0, 1, 2, 3, 4, 0, 1}}, Case{true, {0, 1, 2, 3, 4, 3, 2, 1, 0, 1}}}) {
        SCOPED_TRACE(c.bounce ? "bounce" : "loop");
        (c.bounce ? panel->Bounce : panel->Loop)->setChecked(true);
        // The loop case ends on frame 1, so the slider goes back to 0 before the bounce case
        // starts.
        panel->FrameSlider->setValue(0);
        // A copy of the start time, because At moves `now`, the clock the panel reads. Each tick
        // is placed from this fixed start, so errors do not add up.
        const auto start = now;
        panel->Play();
        ASSERT_TRUE(panel->Playing());
        for (std::size_t tick = 0; tick < c.frames.size(); ++tick) {
            // Play itself shows the first frame, so tick 0 needs no call. Tick 2, for example,
            // sets the clock to start + 80 ms.
            if (tick > 0) At(start, double(tick), 25);
            EXPECT_EQ(ShownFrame(), c.frames[tick]) << "tick " << tick;
            EXPECT_EQ(panel->Frame(), c.frames[tick]);
            // The next tick is asked for when the next frame is due: 40 ms at 25 a second.
            EXPECT_TRUE(panel->PlayTimer->isActive());
            EXPECT_NEAR(panel->PlayTimer->interval(), 40, 1);
        }
        panel->Pause();
    }
}

TEST_F(AnimationPlayback, ASlowFigureSkipsToTheFrameThatIsDue)
{
    const auto start = now;
    panel->Play();
    At(start, 0.5, 25); // half a frame's time: still frame 0
    EXPECT_EQ(ShownFrame(), 0);
    At(start, 3.2, 25); // the figure took three frames' time: frames 1 and 2 are dropped
    EXPECT_EQ(ShownFrame(), 3);
    // At 3.2 frame times the clock stands at 128 ms. Frame 4 is due at 160 ms, which leaves 32 ms
    // and not a whole frame's 40.
    EXPECT_NEAR(panel->PlayTimer->interval(), 32, 1) << "the next tick comes when frame 4 is due";
}

TEST_F(AnimationPlayback, TheSliderShowsFrameK)
{
    for (int k : {3, 0, 4}) {
        panel->FrameSlider->setValue(k);
        EXPECT_EQ(ShownFrame(), k);
        EXPECT_EQ(test::Parts(form).StaticText3->Text().toStdString(),
                  *ValueText(FrameSettings(test::SettingsOf(form), {SweptSetting::B, 4, 6}, k, 5), 2));
    }
    EXPECT_FALSE(panel->Playing()) << "scrubbing does not start playback";
}

TEST_F(AnimationPlayback, PlayingChangesNeitherSettingsNorHistoryNorOtherBoxes)
{
    const DrawingSettings before = test::SettingsOf(form);
    const std::size_t undo = test::HistoryOf(form).UndoSteps(), redo = test::HistoryOf(form).RedoSteps();
    const std::vector<std::string> texts = Texts();
    const QColor colour = test::Parts(form).StaticText3->TextColor();
    const bool unsaved = form->Unsaved();
    const auto start = now;
    panel->Play();
    for (int tick = 1; tick <= 3; ++tick) At(start, tick, 25);
    EXPECT_EQ(test::SettingsOf(form), before);
    EXPECT_EQ(test::HistoryOf(form).UndoSteps(), undo);
    EXPECT_EQ(test::HistoryOf(form).RedoSteps(), redo);
    EXPECT_EQ(form->Unsaved(), unsaved);
    const std::vector<std::string> playing = Texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 2) {
            EXPECT_EQ(playing[i], texts[i]) << "box " << i;
        }
    }
    EXPECT_EQ(playing[2], "5.5  ") << "b's box shows frame 3's value";
    EXPECT_NE(test::Parts(form).StaticText3->TextColor(), colour) << "in another colour";

    panel->Pause();
    panel->close();
    Settle();
    EXPECT_EQ(Texts(), texts);
    EXPECT_EQ(test::Parts(form).StaticText3->TextColor(), colour);
    EXPECT_EQ(test::DifferentPixels(Shown(), test::ReferenceImage(before)), 0)
        << "closed, the panel gives back the figure of the settings";
    EXPECT_EQ(test::SettingsOf(form), before);
}

// Every swept value's box shows the frame's value in the playing colour; a
// value taken off the list gives its box back to the settings.
TEST_F(AnimationPlayback, EverySweptValuesBoxShowsTheFrame)
{
    const std::vector<std::string> texts = Texts();
    const QColor colour = test::Parts(form).ValueBoxes()[1]->TextColor();
    Click(panel->AddButton);
    ASSERT_EQ(panel->SweepCount(), 2u);
    ASSERT_EQ(panel->SweepAt(1).Value->currentText(), QStringLiteral("a")) << "the first value not swept";
    Type(panel->SweepAt(1).From, "2");
    Type(panel->SweepAt(1).To, "4");
    panel->FrameSlider->setValue(2); // halfway for both
    const std::vector<std::string> shown = Texts();
    EXPECT_EQ(shown[1], "3.0  ");
    EXPECT_EQ(shown[2], "5.0  ");
    EXPECT_EQ(shown[3], texts[3]) << "c is not swept";
    EXPECT_EQ(test::Parts(form).ValueBoxes()[1]->TextColor(), test::Parts(form).ValueBoxes()[2]->TextColor());
    EXPECT_NE(test::Parts(form).ValueBoxes()[1]->TextColor(), colour);

    Click(panel->SweepAt(1).Remove);
    Settle();
    EXPECT_EQ(Texts()[1], texts[1]);
    EXPECT_EQ(test::Parts(form).ValueBoxes()[1]->TextColor(), colour);
    EXPECT_EQ(Texts()[2], "5.0  ") << "b still shows the frame";
    EXPECT_THAT(errors, ::testing::IsEmpty());
}

TEST_F(AnimationPlayback, AValueBoxPressStopsPlaybackThenStepsAsAlways)
{
    const DrawingSettings before = test::SettingsOf(form);
    const QColor colour = test::Parts(form).StaticText3->TextColor();
    const std::size_t undo = test::HistoryOf(form).UndoSteps();
    const auto start = now;
    panel->Play();
    At(start, 2, 25);
    Click(test::Parts(form).StaticText3); // b up by the step size, 1
    EXPECT_FALSE(panel->Playing());
    EXPECT_FALSE(panel->PlayTimer->isActive());
    EXPECT_EQ(test::SettingsOf(form).Coefficients[1], before.Coefficients[1] + 1) << "stepped from the setting, not the frame";
    EXPECT_EQ(test::Parts(form).StaticText3->Text().toStdString(), "6.0  ");
    EXPECT_EQ(test::Parts(form).StaticText3->TextColor(), colour);
    EXPECT_EQ(test::HistoryOf(form).UndoSteps(), undo + 1);
    EXPECT_EQ(test::DifferentPixels(Shown(), test::ReferenceImage(test::SettingsOf(form))), 0);
}

TEST_F(AnimationPlayback, PaintAndFigureControlsStopPlaybackFirst)
{
    const std::vector<std::pair<const char*, std::function<void()>>> actions = {
        {"paint", [this] { Click(test::Parts(form).paintBtn); }},
        {"smooth", [this] { Click(test::Parts(form).smoothbox); }},
        {"pen", [this] { Click(test::Parts(form).PaintBox3); }},
        {"figure", [this] { Click(test::Parts(form).RadioButton2); }},
        {"undo", [this] { Key(Qt::Key_Z, Qt::ControlModifier); }},
    };
    for (const auto& [name, act] : actions) {
        SCOPED_TRACE(name);
        panel->Play();
        ASSERT_TRUE(panel->Playing());
        act();
        EXPECT_FALSE(panel->Playing());
        EXPECT_EQ(test::Parts(form).StaticText3->TextColor(), colors::WindowText);
        EXPECT_EQ(test::Parts(form).StaticText3->Text().toStdString(), *ValueText(test::SettingsOf(form), 2));
    }
}

TEST_F(AnimationPlayback, UseThisFrameIsOneUndoStepPaintedAsALoad)
{
    const DrawingSettings before = test::SettingsOf(form);
    const std::size_t undo = test::HistoryOf(form).UndoSteps();
    panel->FrameSlider->setValue(3);
    Click(panel->UseFrameButton);
    EXPECT_EQ(test::SettingsOf(form).Coefficients[1], 5.5f);
    EXPECT_EQ(test::HistoryOf(form).UndoSteps(), undo + 1);
    EXPECT_EQ(test::Parts(form).StaticText3->Text().toStdString(), "5.5  ");
    EXPECT_EQ(test::Parts(form).StaticText3->TextColor(), colors::WindowText);
    EXPECT_EQ(test::Parts(form).msglabel->text(), "done");
    EXPECT_EQ(ShownFrame(), 3);
    form->Undo();
    EXPECT_EQ(test::SettingsOf(form), before);
    EXPECT_EQ(test::HistoryOf(form).UndoSteps(), undo);
}

// The panel offers the values the table says a sweep can vary, a row added
// to the table among them, and exports and copies a sweep of it.
double Twist = 0;

TEST_F(AnimationTest, TheValuesOfferedAreTheTablesSweepableRows)
{
    const auto names = [](QComboBox* box) {
        std::vector<std::string> items;
        for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
        return items;
    };
    std::vector<std::string> expected;
    for (const SettingRow* row : SweepableRows()) expected.push_back(row->Name);
    EXPECT_EQ(names(panel->Value), expected);

    SettingRow twist;
    twist.Name = "twist";
    twist.Kind = SettingKind::Real;
    twist.Sweepable = true;
    twist.Storage.ExtensionTag = 0x7001;
    twist.Get = [](const DrawingSettings&) { return Twist; };
    twist.Set = [](DrawingSettings&, double v) { Twist = v; };
    const ScopedSettingRow added(twist);
    AnimationPanel another(*form);
    expected.push_back("twist");
    EXPECT_EQ(names(another.Value), expected);
    another.Value->setCurrentIndex(int(expected.size()) - 1);
    another.From->OnEdited(QStringLiteral("1"));
    another.To->OnEdited(QStringLiteral("2"));
    another.Frames->setValue(3);
    ASSERT_TRUE(another.Sweep());
    EXPECT_EQ(another.Sweep()->Setting, added.Id());
    EXPECT_EQ(another.ExportRequestTo("t.webp").Motion.Sweeps.at(0).To, 2.0);
    EXPECT_EQ(another.ExportJob("t.webp").Frame(1).StepCount, test::SettingsOf(form).StepCount);
    EXPECT_EQ(Twist, 1.5) << "frame 1 of 3 from 1 to 2";
    EXPECT_THAT(EquivalentCommandLine(another.ExportRequestTo("t.webp")),
                ::testing::HasSubstr(" --sweep twist=1:2 --frames 3 "));
}

// The number of colour bands is swept as any whole number is: each frame
// is the figure in that many bands, as the command line's sweep draws it.
TEST_F(AnimationTest, TheBandsOfColourAlongTheCurveAreSwept)
{
    test::SettingsOf(form).Colours.Mode = ColourMode::Along;
    const auto rows = SweepableRows();
    const auto bands = std::find_if(rows.begin(), rows.end(), [](const SettingRow* r) { return r->Id == SettingId::Bands; });
    ASSERT_NE(bands, rows.end());
    panel->Value->setCurrentIndex(int(bands - rows.begin()));
    panel->From->OnEdited(QStringLiteral("2"));
    panel->To->OnEdited(QStringLiteral("64"));
    panel->Frames->setValue(3);
    ASSERT_TRUE(panel->Sweep());
    const RenderJob job = panel->ExportJob("b.webp");
    for (const auto& [frame, count] : {std::pair{0, 2}, std::pair{1, 33}, std::pair{2, 64}}) {
        EXPECT_EQ(job.Frame(frame).Colours.Bands, count) << frame;
        EXPECT_EQ(job.Frame(frame).Colours.Mode, ColourMode::Along);
    }
    EXPECT_THAT(EquivalentCommandLine(panel->ExportRequestTo("b.webp")),
                ::testing::HasSubstr("--colors along --sweep bands=2:64 --frames 3 "));
}

TEST_F(AnimationTest, FromAndToStartAtTheValueAndTwentyStepsAbove)
{
    test::SettingsOf(form).Coefficients[2] = 2.5f;
    test::SettingsOf(form).StepIndex = 7; // 0.1
    test::SettingsOf(form).StepSize = StepSizes[7];
    test::SettingsOf(form).StepCount = 400;
    struct Case {
        int value;
        const char* from;
        const char* to;
    };
    for (const Case& c : {Case{2, "2.5  ", "4.5  "}, Case{4, "400", "1400"}, Case{0, "0.0  ", "2.0  "}}) {
        panel->Value->setCurrentIndex(c.value);
        EXPECT_EQ(panel->From->Text().toStdString(), c.from) << c.value;
        EXPECT_EQ(panel->To->Text().toStdString(), c.to) << c.value;
    }
    // Stepped like the main window's boxes: onto the step size, left up, right down.
    panel->Value->setCurrentIndex(2);
    Click(panel->From);
    EXPECT_EQ(panel->From->Text().toStdString(), "2.6  ");
    Click(panel->To, Qt::RightButton);
    EXPECT_EQ(panel->To->Text().toStdString(), "4.4  ");
    // Held, it repeats quicker each time; the first repeat after the release stops.
    Press(panel->From);
    EXPECT_EQ(panel->HoldTimer->interval(), 500);
    panel->RepeatHeldField();
    panel->RepeatHeldField();
    EXPECT_EQ(panel->From->Text().toStdString(), "2.9  ");
    EXPECT_EQ(panel->HoldTimer->interval(), 400);
    Release(panel->From);
    panel->RepeatHeldField();
    EXPECT_FALSE(panel->HoldTimer->isActive());
    EXPECT_EQ(panel->From->Text().toStdString(), "2.9  ");
}

TEST_F(AnimationTest, BadInputIsSaidBesideItsFieldAndKeepsPlayAndExportOff)
{
    struct Case {
        const char* what;
        int value;
        const char* from;
        const char* to;
        int frames;
        int fps;
        // A pointer to member, so the table can name the label beside the offending field before a
        // panel exists to read it from.
        QLabel* AnimationPanel::* message;
    };
    // Each row breaks one rule and keeps the rest right, so the message can come from that field
    // alone. The bounds are 2 to 100000 frames, 1 to 100 frames a second and 0 to 65535 steps.
    const Case cases[] = {
        {"from = to", 0, "2", "2", 60, 25, &AnimationPanel::ToMessage},
        {"one frame", 0, "0", "1", 1, 25, &AnimationPanel::FramesMessage},
        {"too many frames", 0, "0", "1", 100001, 25, &AnimationPanel::FramesMessage},
        {"no rate", 0, "0", "1", 60, 0, &AnimationPanel::FpsMessage},
        {"too fast", 0, "0", "1", 60, 101, &AnimationPanel::FpsMessage},
        {"steps beyond", 4, "400", "65536", 60, 25, &AnimationPanel::ToMessage},
        {"steps below", 4, "-50", "400", 60, 25, &AnimationPanel::FromMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetSweep(c.value, c.from, c.to, c.frames, c.fps);
        EXPECT_FALSE((panel->*c.message)->text().isEmpty());
        EXPECT_FALSE(panel->PlayButton->isEnabled());
        EXPECT_FALSE(panel->ExportButton->isEnabled());
        // Called directly, past the disabled button, to show that Play itself refuses bad input.
        panel->Play();
        EXPECT_FALSE(panel->Playing());
        // 0 to 100 is a valid range for both values used in the table, a coefficient and the step
        // count.
        SetSweep(c.value, "0", "100", 60, 25); // right again
        EXPECT_TRUE((panel->*c.message)->text().isEmpty());
        EXPECT_TRUE(panel->PlayButton->isEnabled());
        EXPECT_TRUE(panel->ExportButton->isEnabled());
    }
    // The edges themselves are right.
    SetSweep(4, "0", "65535", 2, 100);
    EXPECT_TRUE(panel->Sweep().has_value());
    SetSweep(0, "0", "1", 100000, 1);
    EXPECT_TRUE(panel->Sweep().has_value());
}

TEST_F(AnimationTest, AGifAbove50FramesASecondIsRefusedBesideTheRate)
{
    SetSweep(0, "0", "1", 5, 60);
    nextChoice = Path("fast.gif");
    Click(panel->ExportButton);
    EXPECT_FALSE(panel->RunningExport());
    EXPECT_FALSE(panel->FpsMessage->text().isEmpty());
    EXPECT_FALSE(QFile::exists(Path("fast.gif")));
    panel->Fps->setValue(50);
    EXPECT_TRUE(panel->FpsMessage->text().isEmpty());
    EXPECT_TRUE(errors.empty());
}

// The rate is wrong for a GIF only: after the refusal Play plays and Export
// writes a WebP at the same rate, without the rate being touched.
TEST_F(AnimationTest, AfterAGifIsRefusedForItsRateAWebPTakesIt)
{
    SetFigure(3, 5, 7);
    SetSweep(0, "0", "1", 3, 60);
    nextChoice = Path("fast.gif");
    QTest::mouseClick(panel->ExportButton, Qt::LeftButton);
    ASSERT_FALSE(panel->RunningExport());
    EXPECT_EQ(panel->FpsMessage->text(), "1 to 50 frames a second for a GIF");
    EXPECT_TRUE(panel->PlayButton->isEnabled());
    EXPECT_TRUE(panel->ExportButton->isEnabled());

    QTest::mouseClick(panel->PlayButton, Qt::LeftButton);
    EXPECT_TRUE(panel->Playing());
    QTest::mouseClick(panel->PlayButton, Qt::LeftButton);
    EXPECT_FALSE(panel->Playing());

    nextChoice = Path("fast.webp");
    QTest::mouseClick(panel->ExportButton, Qt::LeftButton);
    EXPECT_TRUE(panel->FpsMessage->text().isEmpty()) << "a WebP takes 60 frames a second";
    ASSERT_TRUE(panel->RunningExport());
    ASSERT_TRUE(WaitForExport());
    EXPECT_THAT(errors, ::testing::IsEmpty());
    EXPECT_GT(QFile(Path("fast.webp")).size(), 0);
    EXPECT_FALSE(QFile::exists(Path("fast.gif")));
    EXPECT_EQ(panel->Fps->value(), 60);
}

// From and to typed as a user types them; the panel refuses a sweep of a
// single value exactly where the command line does.
TEST_F(AnimationTest, ThePanelAndTheCommandLineRefuseTheSameSweepsOfOneValue)
{
    const auto type = [](ValueBox* box, const char* text) { Type(box, text); };
    struct Case {
        int value;
        const char* name;
        const char* from;
        const char* to;
    } cases[] = {
        {0, "a", "1", "1"},
        {1, "b", "0.1", "0.1000000001"}, // the same in single precision
        {2, "c", "-0", "0"},
        {3, "d", "1", "1.0000002"},
        {4, "steps", "100", "100"},
        {4, "steps", "100", "100.4"},    // the same whole number of samples
        {4, "steps", "100", "100.5"},
        {0, "a", "0", "1"},
    };
    for (const Case& c : cases) {
        const std::string line = std::string(c.name) + "=" + c.from + ":" + c.to;
        SCOPED_TRACE(line);
        panel->Value->setCurrentIndex(c.value);
        type(panel->From, c.from);
        type(panel->To, c.to);
        bool lineTakesIt = true;
        try {
            ParseSweep(line);
        } catch (const UsageError&) {
            lineTakesIt = false;
        }
        EXPECT_EQ(panel->Sweep().has_value(), lineTakesIt);
        EXPECT_EQ(panel->ExportButton->isEnabled(), lineTakesIt);
        EXPECT_EQ(panel->ToMessage->text(), lineTakesIt ? QString() : QStringLiteral("from and to are the same"));
    }
    EXPECT_THAT(errors, ::testing::IsEmpty());
}

// The list of swept values: "add value" adds the first value not swept yet,
// each added one has its own "remove", and one value swept twice is said
// beside it in the session's words.
TEST_F(AnimationTest, ValuesAreAddedAndRemovedWithAButtonEach)
{
    SetFigure(3, 5, 7);
    SetSweep(0, "1", "2", 4, 25);
    ASSERT_EQ(panel->SweepCount(), 1u);
    Click(panel->AddButton);
    Click(panel->AddButton);
    ASSERT_EQ(panel->SweepCount(), 3u);
    const SweepFields& second = panel->SweepAt(1);
    const SweepFields& third = panel->SweepAt(2);
    EXPECT_EQ(second.Value->currentText(), QStringLiteral("b"));
    EXPECT_EQ(third.Value->currentText(), QStringLiteral("c"));
    EXPECT_TRUE(second.Row->isVisible());
    EXPECT_EQ(second.From->Text().trimmed(), QStringLiteral("5.0")) << "from starts at the value";
    Type(second.From, "4");
    Type(second.To, "6");
    Type(third.From, "7");
    Type(third.To, "9");

    const std::optional<SweepMotion> motion = panel->Motion();
    ASSERT_TRUE(motion);
    EXPECT_EQ(motion->Settings(), (std::vector{SweptSetting::A, SweptSetting::B, SweptSetting::C}));
    // Frame 2 of 4 is two thirds of the way for every value.
    const DrawingSettings frame = panel->ExportJob("x.webp").Frame(2);
    EXPECT_EQ(frame.Coefficients[0], float(1 + 1.0 * 2 / 3));
    EXPECT_EQ(frame.Coefficients[1], float(4 + 2.0 * 2 / 3));
    EXPECT_EQ(frame.Coefficients[2], float(7 + 2.0 * 2 / 3));
    Click(panel->CopyButton);
    EXPECT_THAT(QGuiApplication::clipboard()->text().toStdString(),
                ::testing::HasSubstr(" --sweep a=1:2 --sweep b=4:6 --sweep c=7:9 --frames 4 --fps 25 -o "));

    // The third value made the first: said beside it, and nothing plays.
    QTest::keyClick(third.Value, Qt::Key_Home);
    EXPECT_EQ(third.Value->currentText(), QStringLiteral("a"));
    EXPECT_EQ(third.ToMessage->text().toStdString(), "an animation names a twice; each setting takes one sweep");
    EXPECT_FALSE(panel->PlayButton->isEnabled());
    EXPECT_FALSE(panel->ExportButton->isEnabled());
    EXPECT_TRUE(second.ToMessage->text().isEmpty());

    Click(third.Remove);
    Settle();
    ASSERT_EQ(panel->SweepCount(), 2u);
    EXPECT_TRUE(panel->PlayButton->isEnabled());
    Click(panel->SweepAt(1).Remove);
    Settle();
    ASSERT_EQ(panel->SweepCount(), 1u);
    Click(panel->CopyButton);
    const std::string line = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_THAT(line, ::testing::HasSubstr(" --sweep a=1:2 --frames 4 "));
    EXPECT_THAT(line, ::testing::HasSubstr(" --b 5 ")) << "b is no longer swept";
    EXPECT_THAT(errors, ::testing::IsEmpty());
}

// The seamless switch runs the frames as --loop, or with bounce as --bounce;
// off, the frames are today's and playback loops or bounces over them.
TEST_F(AnimationTest, TheSeamlessSwitchLoopsOrBouncesTheFrames)
{
    SetFigure(3, 5, 7);
    SetSweep(1, "4", "6", 4, 25);
    const struct {
        bool seamless;
        bool bounce;
        bool smooth;
        FrameOrder order;
        std::vector<float> b; // the frames' values
        const char* line;
    } cases[] = {
        {false, false, false, FrameOrder::Ends, {4, float(4 + 2.0 / 3), float(4 + 4.0 / 3), 6}, " --fps 25 -o "},
        {true, false, false, FrameOrder::Loop, {4, 4.5, 5, 5.5}, " --fps 25 --loop -o "},
        {true, true, false, FrameOrder::Bounce, {4, 5, 6, 5}, " --fps 25 --bounce -o "},
        {true, true, true, FrameOrder::Bounce, {4, 5, 6, 5}, " --fps 25 --bounce --ease smooth -o "},
        {false, true, true, FrameOrder::Ends, {4, 4.5, 5.5, 6}, " --fps 25 --ease smooth -o "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        if (panel->Seamless->isChecked() != c.seamless) Click(panel->Seamless);
        Click(c.bounce ? panel->Bounce : panel->Loop);
        if (panel->Smooth->isChecked() != c.smooth) Click(panel->Smooth);
        EXPECT_EQ(panel->Order(), c.order);
        const RenderJob job = panel->ExportJob("x.webp");
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(job.Frame(k).Coefficients[1], c.b[std::size_t(k)], 1e-6) << k;
        Click(panel->CopyButton);
        EXPECT_THAT(QGuiApplication::clipboard()->text().toStdString(), ::testing::HasSubstr(c.line));
    }

    // Bounced frames take an even number of them; the switch off, any number.
    ASSERT_TRUE(panel->Bounce->isChecked());
    Click(panel->Seamless);
    panel->Frames->setValue(5);
    EXPECT_EQ(panel->FramesMessage->text(), QStringLiteral("an even number of frames to bounce"));
    EXPECT_FALSE(panel->ExportButton->isEnabled());
    Click(panel->Seamless);
    EXPECT_TRUE(panel->FramesMessage->text().isEmpty());
    EXPECT_TRUE(panel->ExportButton->isEnabled());

    // Seamless frames play round themselves: bounce is in the frames, not in
    // the playback.
    Click(panel->Seamless);
    panel->Frames->setValue(4);
    panel->FrameSlider->setValue(0);
    const auto start = now;
    panel->Play();
    std::vector<int> shown = {panel->Frame()};
    for (int tick = 1; tick < 6; ++tick) {
        At(start, tick, 25);
        shown.push_back(panel->Frame());
    }
    EXPECT_EQ(shown, (std::vector{0, 1, 2, 3, 0, 1}));
    panel->Pause();
    EXPECT_THAT(errors, ::testing::IsEmpty());
}

} // namespace
} // namespace sinevane
