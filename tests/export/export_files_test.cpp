// Pictures and animations of every format under the file layer's rules: a
// full disk or a killed run leaves the old file as it was and nothing else.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>

#include "export/animation.h"
#include "file_scene.h"
#include "export/image_formats.h"
#include "export/image_output.h"
#include "export/mesh_output.h"
#include "test_pictures.h"

namespace sinevane {
namespace {

using ::testing::HasSubstr;
using test::InChild;
using test::Outcome;
using test::Scene;

const std::vector<std::byte> OldContent(1000, std::byte{0x5A});

// Colours at random among 200: no encoder makes much less of it than a byte a pixel.
test::TestPicture Noise(int width, int height, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<uint32_t> pick(0, 199);
    test::TestPicture p{"noise", width, height, {}, {}};
    for (int i = 0; i < width * height; ++i) p.Words.push_back(pick(random) * 0x010305u);
    return p;
}

// A scene with a small file system holding an old file.
std::string SmallDiskWithOldFile(Scene& scene, const std::string& name, std::size_t bytes)
{
    if (std::string why = scene.SmallFileSystem("small", bytes); !why.empty()) return why;
    scene.Write("small/" + name, OldContent);
    return {};
}

// The formats of one file a sweep, the videos where the build writes them.
std::vector<ImageFormat> AnimatedFormats()
{
    std::vector<ImageFormat> formats = {ImageFormat::Gif, ImageFormat::WebP};
    if (VideoBuiltIn()) formats.insert(formats.end(), {ImageFormat::Mp4, ImageFormat::WebM});
    return formats;
}

// The frames of a sweep go to the file as they come, in every animated
// format (a video's to its scratch file beside it); when the disk is full after a few of them, the sweep fails there
// and the old file stays.
TEST(FullDisk, MidAnimationLeavesTheOldFileAndNoTemporaryFile)
{
    for (const ImageFormat format : AnimatedFormats()) {
        SCOPED_TRACE(FormatInfo(format).Extension);
        Scene scene;
        ASSERT_TRUE(scene.Ready());
        const std::string name = std::string("old.") + FormatInfo(format).Extension;
        if (const std::string why = SmallDiskWithOldFile(scene, name, 256 * 1024); !why.empty()) GTEST_SKIP() << why;
        const auto entries = scene.Entries();
        const std::string path = scene.Path("small/" + name);

        const Outcome outcome = InChild([&] {
            const auto animation = OpenAnimation(format, path, 25);
            int added = 0;
            try {
                for (; added < 1000; ++added) {
                    animation->Add(animation->Prepare(Noise(300, 300, uint32_t(added)).View()), added);
                }
            } catch (const FileError& e) {
                throw FileError("after " + std::to_string(added) + " frames: " + e.what());
            }
            animation->Finish();
        });
        ASSERT_TRUE(outcome.finished) << outcome.Describe();
        ASSERT_TRUE(outcome.error) << "the disk never filled";
        EXPECT_THAT(*outcome.error, HasSubstr("No space left on device"));
        EXPECT_THAT(*outcome.error, HasSubstr(path));
        EXPECT_THAT(*outcome.error, HasSubstr("after ")) << "it failed at the end, not mid-way";
        EXPECT_THAT(*outcome.error, ::testing::Not(HasSubstr("after 0 frames"))) << "it failed at the start";
        EXPECT_EQ(scene.Content("small/" + name), OldContent);
        EXPECT_EQ(scene.Entries(), entries);
    }
}

TEST(KilledRun, MidAnimationLeavesTheOldFileAndNoTemporaryFile)
{
    for (const ImageFormat format : AnimatedFormats()) {
        SCOPED_TRACE(FormatInfo(format).Extension);
        Scene scene;
        ASSERT_TRUE(scene.Ready());
        const std::string name = std::string("old.") + FormatInfo(format).Extension;
        scene.Write(name, OldContent);
        const auto entries = scene.Entries();
        const std::string path = scene.Path(name);
        const Outcome outcome = InChild(
            [&] {
                const auto animation = OpenAnimation(format, path, 25);
                for (int k = 0; k < 1000; ++k) {
                    animation->Add(animation->Prepare(Noise(300, 300, uint32_t(k)).View()), k);
                }
                animation->Finish();
            },
            {.fileSize = 256 * 1024, .fileSizeKills = true});
        ASSERT_FALSE(outcome.finished) << outcome.Describe();
        EXPECT_EQ(outcome.signal, SIGXFSZ);
        EXPECT_EQ(scene.Content(name), OldContent);
        EXPECT_EQ(scene.Entries(), entries);
    }
}

// A figure whose STL and OBJ are megabytes: a sharp corner at every sample.
DrawingSettings BigMeshFigure()
{
    DrawingSettings s;
    s.Coefficients = {179.3f, 89.1f, 91.7f, 0.0f};
    s.StepCount = 3000;
    return s;
}

TEST(FullDisk, EveryFormatLeavesTheOldFile)
{
    const test::TestPicture big = Noise(1500, 1500, 7);
    for (const ImageFormatInfo& format : ImageFormats()) {
        if (format.Kind == FormatKind::Drawing) continue; // drawn from a figure: svg_test
        if (IsVideo(format)) continue;                    // a sweep's: video_cli_test
        SCOPED_TRACE(format.Extension);
        Scene scene;
        ASSERT_TRUE(scene.Ready());
        const std::string name = std::string("old.") + format.Extension;
        if (const std::string why = SmallDiskWithOldFile(scene, name, 512 * 1024); !why.empty()) GTEST_SKIP() << why;
        const auto entries = scene.Entries();
        const std::string path = scene.Path("small/" + name);
        const Outcome outcome = InChild([&] {
            if (IsMesh(format)) SaveFigureMesh(BigMeshFigure(), path, DefaultMeshSize);
            else SaveImage(big.View(), path);
        });
        ASSERT_TRUE(outcome.finished) << outcome.Describe();
        ASSERT_TRUE(outcome.error);
        EXPECT_THAT(*outcome.error, HasSubstr("No space left on device"));
        EXPECT_EQ(scene.Content("small/" + name), OldContent);
        EXPECT_EQ(scene.Entries(), entries);
    }
}

// An animation stopped before its end, as Ctrl+C stops a sweep, leaves nothing.
TEST(StoppedAnimation, LeavesNothing)
{
    for (const ImageFormat format : AnimatedFormats()) {
        Scene scene;
        ASSERT_TRUE(scene.Ready());
        scene.Write("old.anim", OldContent);
        const auto entries = scene.Entries();
        const std::string path = scene.Path(std::string("new.") + FormatInfo(format).Extension);
        const std::string old = scene.Path("old.anim");
        {
            const auto animation = OpenAnimation(format, path, 25);
            const auto over = OpenAnimation(format, old, 25);
            for (int k = 0; k < 3; ++k) {
                animation->Add(animation->Prepare(Noise(50, 40, uint32_t(k)).View()), k);
                over->Add(over->Prepare(Noise(50, 40, uint32_t(k)).View()), k);
            }
        }
        EXPECT_EQ(scene.Entries(), entries) << FormatInfo(format).Extension;
        EXPECT_EQ(scene.Content("old.anim"), OldContent);
    }
}

// A video is encoded to its end and copied into place only once finished:
// stopped or failing then, it leaves the old file and nothing else.
TEST(StoppedAnimation, AVideoStoppedAsItIsFinishedLeavesTheOldFile)
{
    if (!VideoBuiltIn()) GTEST_SKIP() << "this build writes no video";
    for (const ImageFormat format : {ImageFormat::Mp4, ImageFormat::WebM}) {
        SCOPED_TRACE(FormatInfo(format).Extension);
        Scene scene;
        ASSERT_TRUE(scene.Ready());
        const std::string name = std::string("old.") + FormatInfo(format).Extension;
        scene.Write(name, OldContent);
        const auto entries = scene.Entries();
        std::atomic<bool> stop{false};
        const auto video = OpenAnimation(format, scene.Path(name), 25, DefaultVideoQuality, &stop);
        for (int k = 0; k < 3; ++k) video->Add(video->Prepare(Noise(64, 48, uint32_t(k)).View()), k);
        stop = true;
        EXPECT_THROW(video->Finish(), FileError);
        EXPECT_EQ(scene.Content(name), OldContent);
        EXPECT_EQ(scene.Entries(), entries);
    }
}

// A save stopped halfway, as Cancel stops the window's, ends at its next
// write: the old file stays and nothing else is left. PNG streams its rows, so
// it reads no more than a few after the stop.
TEST(StoppedSave, LeavesTheOldFileAndEndsSoon)
{
    const test::TestPicture big = Noise(1500, 1500, 11);
    for (const ImageFormatInfo& format : ImageFormats()) {
        // Pictures only; the rows are read through the coverage.
        if (format.Kind != FormatKind::Picture || !format.Transparency) continue;
        SCOPED_TRACE(format.Extension);
        Scene scene;
        ASSERT_TRUE(scene.Ready());
        const std::string name = std::string("old.") + format.Extension;
        scene.Write(name, OldContent);
        const auto entries = scene.Entries();
        std::atomic<bool> stop{false};
        int rowsRead = 0, readAfterStop = 0, stopAt = -1;
        ImageView view = big.View();
        view.Coverage = [&](int, uint8_t* touched) {
            std::fill_n(touched, big.Width, uint8_t(255));
            if (stop) ++readAfterStop;
            if (++rowsRead == stopAt) stop = true;
        };
        EncodeImage(format.Format, view); // how many rows a whole encoding reads
        stopAt = rowsRead / 2;
        rowsRead = 0;
        EXPECT_FALSE(SaveImage(view, scene.Path(name), &stop));
        EXPECT_EQ(scene.Content(name), OldContent);
        EXPECT_EQ(scene.Entries(), entries);
        if (format.Format == ImageFormat::Png) {
            EXPECT_LT(readAfterStop, stopAt / 2);
        }
    }
}

TEST(StoppedSave, AMeshStoppedBeforeItIsWrittenLeavesTheOldFile)
{
    for (const ImageFormatInfo& format : ImageFormats()) {
        if (!IsMesh(format)) continue;
        SCOPED_TRACE(format.Extension);
        Scene scene;
        ASSERT_TRUE(scene.Ready());
        const std::string name = std::string("old.") + format.Extension;
        scene.Write(name, OldContent);
        const auto entries = scene.Entries();
        std::atomic<bool> stop{true};
        EXPECT_FALSE(SaveFigureMesh(BigMeshFigure(), scene.Path(name), DefaultMeshSize, &stop));
        EXPECT_EQ(scene.Content(name), OldContent);
        EXPECT_EQ(scene.Entries(), entries);
        stop = false;
        EXPECT_TRUE(SaveFigureMesh(BigMeshFigure(), scene.Path(name), DefaultMeshSize, &stop));
        EXPECT_NE(scene.Content(name), OldContent);
    }
}

} // namespace
} // namespace sinevane
