// Exports from the animation panel: the command line's files byte for byte,
// and again from the copied command line; a cancel and a full disk leave what
// the command line leaves; the window stays responsive while frames render.
#include "animation_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>

#include "export/animation.h"
#include "export/image_formats.h"
#include "file_scene.h"
#include "qt_printing.h"
#include "window_probe.h"

namespace sinevane {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Entered before any thread starts, as unsharing the mount table demands; a
// tmpfs mounted by a case is then seen by this process alone.
const bool MountsOfOurOwn = test::IsRoot() && test::PrivateMounts();

// The command-line spelling of what Light() sets in the window. The two must change together, or
// the byte comparison fails for a reason that has nothing to do with exporting. Here a is missing
// because the sweep supplies it, from 1 to 3.
const std::vector<std::string> LightFigure = {"--figure", "2", "--b", "5", "--c", "7", "--d", "2", "--smooth"};
const std::vector<std::string> LightSweep = {"--sweep", "a=1:3", "--frames", "5", "--fps", "25"};

class AnimationExportTest : public test::AnimationTest {
protected:
    void Light()
    {
        test::SettingsOf(form).FigureType = 2;
        SetFigure(0, 5, 7);
        test::SettingsOf(form).Coefficients[3] = 2;
        SetSweep(0, "1", "3", 5, 25);
    }

    // The heaviest figure that does not repeat itself, swept over many frames.
    void Heavy(int frames)
    {
        test::SettingsOf(form).StepCount = 1000;
        test::SettingsOf(form).Grid = true;
        SetFigure(179, 89, 91);
        SetSweep(1, "85", "95", frames, 25);
    }

    // Starts an export as a user would: nextChoice is the answer the save dialog will give, so it
    // must be set before the click. It returns with the export still running; the caller waits or
    // cancels. A failed ASSERT here ends this helper, not the test that called it.
    void ExportTo(const QString& path)
    {
        nextChoice = path;
        Click(panel->ExportButton);
        ASSERT_NE(panel->RunningExport(), nullptr) << "the export started";
    }

    // Hidden and system files are listed too, so a leftover temporary file cannot go unseen.
    // Sorting by name puts zero-padded frame files in frame order, which lets callers compare
    // entry k with frame k.
    static QStringList Files(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

// Two values, seamless and eased: the file is the command line's for the
// same sweeps, --loop and --ease smooth.
TEST_F(AnimationExportTest, SeveralSweepsExportAsTheCommandLineWritesThem)
{
    Light();
    Click(panel->AddButton);
    ASSERT_EQ(panel->SweepAt(1).Value->currentText(), QStringLiteral("b"));
    panel->SweepAt(1).From->OnEdited(QStringLiteral("5"));
    panel->SweepAt(1).To->OnEdited(QStringLiteral("6"));
    panel->Frames->setValue(6);
    Click(panel->Seamless);
    Click(panel->Smooth);
    ExportTo(Path("two.webp"));
    ASSERT_TRUE(WaitForExport());
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    const test::ProcessResult cli =
        Render({"--figure", "2", "--c", "7", "--d", "2", "--smooth", "--sweep", "a=1:3", "--sweep", "b=5:6", "--loop",
                "--ease", "smooth", "--frames", "6", "--fps", "25", "-o", In("cli.webp")});
    ASSERT_EQ(cli.Code, 0) << cli.Err;
    const QByteArray exported = ReadFile(Path("two.webp"));
    ASSERT_FALSE(exported.isEmpty());
    EXPECT_TRUE(exported == ReadFile(Path("cli.webp")));
}

TEST_F(AnimationExportTest, FilesAreTheCommandLinesAndTheCopiedLineWritesThemAgain)
{
    struct Case {
        const char* chosen;                 // in the save dialog
        std::vector<std::string> written;   // what the export writes
        const char* commandLineOutput;      // -o for the same files
        std::vector<std::string> options = {}; // what else the line needs for them
    };
    const Case cases[] = {
        {"anim.webp", {"anim.webp"}, "anim.webp"},
        {"anim.gif", {"anim.gif"}, "anim.gif"},
        {"anim.mp4", {"anim.mp4"}, "anim.mp4"},
        {"anim.webm", {"anim.webm"}, "anim.webm"},
        {"frames.png", {"frames-0000.png", "frames-0001.png", "frames-0002.png", "frames-0003.png", "frames-0004.png"},
         "frames-%04d.png"},
        {"frames.bmp", {"frames-0000.bmp", "frames-0004.bmp"}, "frames-%04d.bmp"},
        // The panel's background stays unless asked off; a drawing's is off unless asked for.
        {"drawing.svg", {"drawing-0000.svg", "drawing-0004.svg"}, "drawing-%04d.svg", {"--background", "white"}},
    };
    Light();
    QDir(dir.path()).mkdir("cli");
    QDir(dir.path()).mkdir("copied");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        if (IsVideo(*FormatOfName(c.chosen)) && !VideoBuiltIn()) continue;
        ExportTo(Path(c.chosen));
        ASSERT_TRUE(WaitForExport());
        ASSERT_TRUE(errors.empty()) << errors.front().toStdString();

        const test::ProcessResult cli =
            Render(Join(Join(Join(LightFigure, LightSweep), c.options), {"-o", In("cli/") + c.commandLineOutput}));
        ASSERT_EQ(cli.Code, 0) << cli.Err;
        for (const std::string& name : c.written) {
            const QByteArray exported = ReadFile(Path(name.c_str()));
            ASSERT_FALSE(exported.isEmpty()) << name;
            EXPECT_TRUE(exported == ReadFile(Path(("cli/" + name).c_str()))) << name << " differs from the command line's";
        }

        // The copied line, run by a shell, writes the same files to the same names.
        Click(panel->CopyButton);
        const std::string line = QGuiApplication::clipboard()->text().toStdString();
        EXPECT_THAT(line, ::testing::StartsWith("sinevane-render "));
        std::vector<QByteArray> before;
        for (const std::string& name : c.written) {
            before.push_back(ReadFile(Path(name.c_str())));
            QFile::remove(Path(name.c_str()));
        }
        const std::string tools = QFileInfo(QString::fromUtf8(SINEVANE_RENDER)).absolutePath().toStdString();
        const test::ProcessResult copied = test::RunProcess("/bin/sh", {"-c", "PATH='" + tools + "':$PATH " + line});
        ASSERT_EQ(copied.Code, 0) << line << "\n" << copied.Err;
        for (std::size_t i = 0; i < c.written.size(); ++i) {
            EXPECT_TRUE(ReadFile(Path(c.written[i].c_str())) == before[i]) << c.written[i] << " from " << line;
        }
    }
}

TEST_F(AnimationExportTest, CancelLeavesTheFinishedFramesAndNothingElse)
{
    Heavy(200);
    struct Case {
        const char* folder;
        const char* chosen;
        bool frames;
    };
    for (const Case& c : {Case{"png", "knot.png", true}, Case{"webp", "knot.webp", false},
                          Case{"mp4", "knot.mp4", false}, Case{"webm", "knot.webm", false}}) {
        SCOPED_TRACE(c.chosen);
        if (IsVideo(*FormatOfName(c.chosen)) && !VideoBuiltIn()) continue;
        QDir(dir.path()).mkdir(c.folder);
        const QString folder = Path(c.folder);
        ExportTo(folder + "/" + c.chosen);
        QElapsedTimer timer;
        timer.start();
        while (panel->RunningExport()->FramesDone() < 3 && timer.elapsed() < 60'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        Click(panel->CancelButton);
        if (panel->RunningExport()) { // until the frames in hand are done
            EXPECT_EQ(panel->ProgressLabel->text(), QStringLiteral("Cancelling\u2026"));
            EXPECT_FALSE(panel->CancelButton->isEnabled());
        }
        ASSERT_TRUE(WaitForExport());
        EXPECT_TRUE(errors.empty());
        const QStringList files = Files(folder);
        if (!c.frames) {
            EXPECT_TRUE(files.isEmpty()) << files.join(' ').toStdString();
            continue;
        }
        ASSERT_GE(files.size(), 3);
        EXPECT_LT(files.size(), 200) << "cancelled before the end";
        for (int k = 0; k < files.size(); ++k) {
            EXPECT_EQ(files[k], QString::asprintf("knot-%04d.png", k)) << "finished frames, numbered without gaps";
            EXPECT_FALSE(QImage(folder + "/" + files[k]).isNull()) << "whole";
        }
    }
    EXPECT_TRUE(panel->ExportButton->isEnabled());
    EXPECT_FALSE(panel->CancelButton->isVisible());
    EXPECT_TRUE(panel->CancelButton->isEnabled()) << "for the next export";
}

TEST_F(AnimationExportTest, AFullDiskIsShownAndLosesNothingElse)
{
    if (!MountsOfOurOwn) GTEST_SKIP() << "mounting a small file system needs root";
    test::Scene scene;
    ASSERT_TRUE(scene.Ready());
    const std::string why = scene.SmallFileSystem("disk", 256 * 1024);
    if (!why.empty()) GTEST_SKIP() << why;
    const QString disk = QString::fromStdString(scene.Path("disk"));
    Heavy(60);
    const DrawingSettings settings = test::SettingsOf(form);

    for (const char* chosen : {"knot.png", "knot.webp", "knot.mp4"}) {
        SCOPED_TRACE(chosen);
        if (IsVideo(*FormatOfName(chosen)) && !VideoBuiltIn()) continue;
        errors.clear();
        ExportTo(disk + "/" + chosen);
        ASSERT_TRUE(WaitForExport());
        ASSERT_EQ(errors.size(), 1u) << "one message";
        EXPECT_THAT(errors[0].toStdString(), ::testing::HasSubstr("No space left on device"));
        EXPECT_THAT(errors[0].toStdString(), ::testing::HasSubstr("frame "));
        for (const QString& file : Files(disk)) {
            EXPECT_TRUE(QRegularExpression("^knot-\\d{4}\\.png$").match(file).hasMatch())
                << file.toStdString() << ": only whole frames stay, no temporary file, no animation";
            EXPECT_FALSE(QImage(disk + "/" + file).isNull()) << file.toStdString();
        }
        for (const QString& file : Files(disk)) QFile::remove(disk + "/" + file);
    }
    // Nothing else lost, and the panel goes on.
    EXPECT_EQ(test::SettingsOf(form), settings);
    EXPECT_TRUE(panel->ExportButton->isEnabled());
    EXPECT_TRUE(panel->PlayButton->isEnabled());
    panel->Play();
    EXPECT_TRUE(panel->Playing());
    EXPECT_EQ(panel->Frame(), 0);
}

// The checks of SVG frames run on the export's thread: the window takes the
// export at once, counts the checks in its progress and ends them at a
// cancel; a frame of one point is named when the checks find it, before any
// frame is written.
TEST_F(AnimationExportTest, SvgChecksRunOnTheExportsThread)
{
    // Every frame lingers at its start for thousands of samples: checking
    // them all takes minutes.
    test::SettingsOf(form).StepCount = 65535;
    SetFigure(0, 0, 0);
    SetSweep(0, "0.0001", "0.0002", MaxFrames, 25);
    QDir(dir.path()).mkdir("lingering");
    ExportTo(Path("lingering") + "/knot.svg");
    QElapsedTimer timer;
    timer.start();
    while (!panel->ProgressLabel->text().startsWith("checking ") && timer.elapsed() < 10'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_THAT(panel->ProgressLabel->text().toStdString(), ::testing::MatchesRegex("checking [0-9]+/100000 frames"));
    Click(panel->CancelButton);
    ASSERT_TRUE(WaitForExport(10'000));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(Files(Path("lingering")).isEmpty());

    // Frames 17 to 23, of a = 3 .. -3, move by less than a pixel.
    test::SettingsOf(form).StepCount = 1;
    SetFigure(0, 0, 0);
    SetSweep(0, "20", "-20", 41, 25);
    QDir(dir.path()).mkdir("points");
    ExportTo(Path("points") + "/knot.svg");
    ASSERT_TRUE(WaitForExport());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].toStdString(),
                ::testing::HasSubstr("frame 17: the figure is a single point; an SVG drawing needs a line"));
    EXPECT_TRUE(Files(Path("points")).isEmpty());
    EXPECT_TRUE(panel->ExportButton->isEnabled());
}

TEST_F(AnimationExportTest, NamesThatHoldNoAnimationAreRefusedAndWriteNothing)
{
    test::Scene scene;
    ASSERT_TRUE(scene.Ready());
    const QString folder = QString::fromStdString(scene.Path(""));
    Light();
    const struct {
        const char* name;
        const char* why;
    } cases[] = {{"knot.stl", "a mesh holds one figure"}, {"knot.obj", "a mesh holds one figure"}, {"knot.txt", "the name must end in .bmp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        nextChoice = folder + c.name;
        Click(panel->ExportButton);
        EXPECT_EQ(panel->RunningExport(), nullptr);
        ASSERT_EQ(errors.size(), 1u) << "one message";
        EXPECT_THAT(errors[0].toStdString(), ::testing::HasSubstr(c.why));
        EXPECT_TRUE(Files(folder).isEmpty());
    }
    EXPECT_TRUE(panel->ExportButton->isEnabled());
}

// Closing the window while the panel exports asks first. Cancel keeps both;
// "Stop and quit" stops the frame being drawn, which takes minutes at this
// size, and the window goes once the export has ended, having written nothing.
TEST_F(AnimationExportTest, ClosingTheWindowDuringAnExportAsksAndStopAndQuitEndsTheExportFirst)
{
    test::SettingsOf(form).StepCount = 65535;
    SetFigure(179.31f, 89.17f, 91.13f);
    SetSweep(3, "0.37", "0.5", 2, 25);
    SetFileChooser([this](FileRequest& request) {
        request.Settings.at(AnimationPanel::SizeSetting).Value = 3200;
        return std::optional<FileName>(FileName(Path("dense.webp")));
    });
    Click(panel->ExportButton);
    ASSERT_NE(panel->RunningExport(), nullptr) << "the export started";
    QTest::qWait(500); // well into the first frame

    AnswerBox("Cancel");
    form->close();
    EXPECT_TRUE(form->isVisible()) << "Cancel keeps the window";
    EXPECT_NE(panel->RunningExport(), nullptr) << "and the export";

    AnswerBox("Stop and quit");
    QElapsedTimer sinceAnswer;
    sinceAnswer.start();
    form->close();
    const bool closed = QTest::qWaitFor([this] { return !form->isVisible(); }, 10'000);
    const bool endedFirst = panel->RunningExport() == nullptr;
    const qint64 took = sinceAnswer.elapsed();

    EXPECT_THAT(boxQuestions, ElementsAre("Stop the export and quit?", "Stop the export and quit?"));
    EXPECT_THAT(boxButtons, Contains("Stop and quit"));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(endedFirst) << "the window went while the export ran on";
    EXPECT_LT(took, 5000) << "the frame went on after the answer";
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_TRUE(Files(dir.path()).isEmpty()) << Files(dir.path()).join(' ').toStdString();
    EXPECT_THAT(questions, ElementsAre("Save the changed settings?")) << "the close goes on as any close";
}

// An export that ends by itself while the question is open leaves nothing to
// wait for: "Stop and quit" closes the window at once.
TEST_F(AnimationExportTest, AnExportThatEndsWhileTheQuestionIsOpenLetsTheWindowClose)
{
    Light();
    ExportTo(Path("light.webp"));
    AnswerBox("Stop and quit", [this] { return panel->RunningExport() == nullptr; });
    form->close();
    EXPECT_THAT(boxQuestions, ElementsAre("Stop the export and quit?"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(ReadFile(Path("light.webp")).isEmpty()) << "the export ran to its end";
}

// Watches the drawing area's paint events.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    // Returning false passes the event on, so the area still paints while it is being watched.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// Asks for `requests` repaints of the drawing area, one every 30 ms, while
// `going` holds; returns the longest wait for one and how many were served.
std::pair<std::chrono::nanoseconds, int> PaintLatency(QWidget* area, int requests, const std::function<bool()>& going)
{
    using namespace std::chrono;
    PaintWatch watch;
    area->installEventFilter(&watch);
    nanoseconds worst{0};
    int served = 0;
    // Once `going` fails no more requests are made, so the count served falls short of `requests`
    // if the export ends early.
    for (int request = 0; request < requests && going(); ++request) {
        watch.painted = false;
        const auto asked = steady_clock::now();
        // update() merely queues a repaint; the paint event arrives when the event loop gets to
        // it. The time measured is therefore how long the loop was held up.
        area->update();
        while (!watch.painted && steady_clock::now() - asked < 2s) QCoreApplication::processEvents();
        // A request that times out adds nothing to the count, but its wait of about 2 s still goes
        // into the worst time.
        served += watch.painted;
        worst = std::max(worst, nanoseconds(steady_clock::now() - asked));
        const auto pause = steady_clock::now();
        while (steady_clock::now() - pause < 30ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    area->removeEventFilter(&watch);
    return {worst, served};
}

// The bound is on what the export adds: on a machine that other work
// already keeps busy, the same requests without an export set the base.
TEST_F(AnimationExportTest, PaintRequestsAreServedWithin100msDuringAnExport)
{
    using namespace std::chrono;
    Heavy(200);
    const auto [idle, idleServed] = PaintLatency(test::Parts(form).PaintBox1, 10, [] { return true; });
    ASSERT_EQ(idleServed, 10);
    ExportTo(Path("busy.webp"));
    const auto [worst, served] = PaintLatency(test::Parts(form).PaintBox1, 30, [this] { return panel->RunningExport() != nullptr; });
    const bool busyThroughout = panel->RunningExport() != nullptr;
    if (busyThroughout) Click(panel->CancelButton);
    ASSERT_TRUE(WaitForExport());
    EXPECT_TRUE(busyThroughout) << "every request came while frames rendered";
    EXPECT_EQ(served, 30) << "every request is served";
    EXPECT_LT(worst, 100ms + idle);
    std::cout << "worst paint latency during the export: " << duration<double, std::milli>(worst).count()
              << " ms over " << served << " requests (without an export: " << duration<double, std::milli>(idle).count()
              << " ms)\n";
    RecordProperty("worst_paint_latency_us", int(duration_cast<microseconds>(worst).count()));
}

} // namespace
} // namespace sinevane
