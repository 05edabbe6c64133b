// Videos from the real tool, read back by FFmpeg's own programs: what ffprobe
// says of the stream, and every decoded frame against the PNG frame of the
// same sweep.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "export/animation.h"
#include "export/frame_pattern.h"
#include "export/image_formats.h"
#include "read_all.h"
#include "temp_folder.h"
#include "test_process.h"

namespace sinevane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Args = std::vector<std::string>;
using test::ProcessResult;
using test::TestProcess;

Args Join(Args a, const Args& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// What ffprobe says of the first video stream and the file, key by key.
std::map<std::string, std::string> Probe(const std::string& path)
{
    const ProcessResult r = test::RunProcess(
        FFPROBE, {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                  "stream=codec_name,pix_fmt,width,height,nb_read_frames,r_frame_rate,color_space:format=duration",
                  "-of", "default=noprint_wrappers=1", path});
    EXPECT_EQ(r.Code, 0) << r.Err;
    std::map<std::string, std::string> values;
    std::istringstream lines(r.Out);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

// Every frame FFmpeg decodes from `input` as 8-bit RGB, row by row.
std::vector<std::string> DecodedFrames(const std::string& input, int size)
{
    const ProcessResult r =
        test::RunProcess(FFMPEG, {"-v", "error", "-i", input, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    const std::size_t frameBytes = std::size_t(size) * std::size_t(size) * 3;
    EXPECT_EQ(r.Out.size() % frameBytes, 0u);
    std::vector<std::string> frames;
    for (std::size_t at = 0; at + frameBytes <= r.Out.size(); at += frameBytes) frames.push_back(r.Out.substr(at, frameBytes));
    return frames;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

double Psnr(const std::string& a, const std::string& b)
{
    double squares = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = double(uint8_t(a[i])) - double(uint8_t(b[i]));
        squares += d * d;
    }
    const double mean = squares / double(a.size());
    return mean == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mean);
}

// The names of an MP4 file's top-level boxes, in order.
std::vector<std::string> TopLevelBoxes(const std::string& bytes)
{
    std::vector<std::string> boxes;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        uint64_t size = 0;
        for (int i = 0; i < 4; ++i) size = size << 8 | uint8_t(bytes[at + std::size_t(i)]);
        boxes.push_back(bytes.substr(at + 4, 4));
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i) size = size << 8 | uint8_t(bytes[at + std::size_t(i)]);
        }
        if (size < 8) break;
        at += std::size_t(size);
    }
    return boxes;
}

// A figure of a few colours that draws in milliseconds, and a sweep of it.
const Args LightSweep = {"--b", "5", "--c", "7", "--steps", "120", "--smooth", "--grid", "--pen", "cube",
                         "--sweep", "a=3:4"};
// The figure the program starts with, its second coefficient swept.
const Args TypicalSweep = {"--sweep", "b=85:95"};

class VideoToolTest : public test::TempFolderTest {
protected:
    void SetUp() override
    {
        test::TempFolderTest::SetUp();
        if (!VideoBuiltIn()) GTEST_SKIP() << "this build writes no video";
    }
    std::string In(const std::string& name) const { return Path(name); }
};

TEST_F(VideoToolTest, FfprobeFindsTheCodecPixelsFramesRateAndDuration)
{
    const struct {
        const char* name;
        const char* codec;
        int frames;
        int fps;
        int size;
        const char* duration;
    } cases[] = {
        {"a.mp4", "h264", 60, 25, 200, "2.400000"},  {"b.mp4", "h264", 37, 10, 102, "3.700000"},
        {"c.webm", "vp9", 60, 25, 200, "2.400000"},  {"d.webm", "vp9", 37, 10, 101, "3.700000"},
        {"e.MP4", "h264", 2, 100, 100, "0.020000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult r = test::RunProcess(
            SINEVANE_RENDER, Join(LightSweep, {"--frames", std::to_string(c.frames), "--fps", std::to_string(c.fps),
                                               "--size", std::to_string(c.size), "-j", "3", "-o", In(c.name)}));
        ASSERT_EQ(r.Code, 0) << r.Err;
        EXPECT_EQ(r.Err, "");
        auto probe = Probe(In(c.name));
        EXPECT_EQ(probe["codec_name"], c.codec);
        EXPECT_EQ(probe["pix_fmt"], "yuv420p");
        EXPECT_EQ(probe["width"], std::to_string(c.size));
        EXPECT_EQ(probe["height"], std::to_string(c.size));
        EXPECT_EQ(probe["nb_read_frames"], std::to_string(c.frames));
        EXPECT_EQ(probe["r_frame_rate"], std::to_string(c.fps) + "/1");
        EXPECT_EQ(probe["duration"], c.duration);
        EXPECT_EQ(probe["color_space"], "bt709");
        if (c.codec == std::string("h264")) {
            // The index before the pictures: a player starts while the file loads.
            const std::vector<std::string> boxes = TopLevelBoxes(test::ReadText(In(c.name)));
            const auto moov = std::ranges::find(boxes, "moov"), mdat = std::ranges::find(boxes, "mdat");
            EXPECT_TRUE(moov != boxes.end() && mdat != boxes.end() && moov < mdat) << ::testing::PrintToString(boxes);
        }
    }
    EXPECT_EQ(Names(Dir()).size(), std::size(cases)); // no scratch file beside them
}

// At the default quality no frame is told from the picture: each is within
// 40 dB of the PNG frame of the same sweep.
TEST_F(VideoToolTest, EveryFrameAtTheDefaultQualityMatchesItsPicture)
{
    const int frames = 60, size = 800;
    const Args sweep = Join(TypicalSweep, {"--frames", std::to_string(frames)});
    ASSERT_EQ(test::RunProcess(SINEVANE_RENDER, Join(sweep, {"-o", In("f-%02d.png")})).Code, 0);
    const std::vector<std::string> pictures = DecodedFrames(In("f-%02d.png"), size);
    ASSERT_EQ(pictures.size(), std::size_t(frames));
    for (const char* name : {"v.mp4", "v.webm"}) {
        SCOPED_TRACE(name);
        const ProcessResult r = test::RunProcess(SINEVANE_RENDER, Join(sweep, {"-o", In(name)}));
        ASSERT_EQ(r.Code, 0) << r.Err;
        const std::vector<std::string> decoded = DecodedFrames(In(name), size);
        ASSERT_EQ(decoded.size(), pictures.size());
        double worst = INFINITY;
        for (std::size_t k = 0; k < decoded.size(); ++k) {
            const double psnr = Psnr(decoded[k], pictures[k]);
            worst = std::min(worst, psnr);
            EXPECT_GE(psnr, 40.0) << "frame " << k;
        }
        // A frame decoded against the wrong picture falls far below: the
        // frames are in their order.
        EXPECT_LT(Psnr(decoded[0], pictures[frames - 1]), worst - 3);
        std::cout << name << ": the worst frame at " << worst << " dB\n";
    }
}

// A lower factor is a better picture in a larger file; the H.264 stream
// states the factor it was encoded with.
TEST_F(VideoToolTest, TheQualityIsTheRateFactor)
{
    for (const char* extension : {"mp4", "webm"}) {
        SCOPED_TRACE(extension);
        std::vector<std::size_t> sizes;
        for (const int quality : {4, 30, 51}) {
            const std::string name = In("q" + std::to_string(quality) + "." + extension);
            const ProcessResult r = test::RunProcess(
                SINEVANE_RENDER, Join(LightSweep, {"--frames", "10", "--size", "256", "--quality",
                                                   std::to_string(quality), "-o", name}));
            ASSERT_EQ(r.Code, 0) << r.Err;
            const std::string bytes = test::ReadText(name);
            sizes.push_back(bytes.size());
            if (extension == std::string("mp4")) {
                EXPECT_THAT(bytes, HasSubstr("crf=" + std::to_string(quality) + ".0"));
            }
        }
        EXPECT_GT(sizes[0], sizes[1]);
        EXPECT_GT(sizes[1], sizes[2]);
    }
}

TEST_F(VideoToolTest, RefusesWhatAVideoCannotHold)
{
    const struct {
        Args args;
        const char* message;
    } cases[] = {
        {{"--size", "801", "-o", "odd.mp4"},
         "--size takes an even number for an MP4 video, not 801: H.264 halves the colour of the picture"},
        {{"--background", "none", "-o", "clear.webm"}, "\"clear.webm\" is a WebM video, which has no transparency"},
        {{"--quality", "52", "-o", "q.mp4"}, "--quality"},
        {{"--quality", "-1", "-o", "q.mp4"}, "--quality"},
        {{"--quality", "20", "-o", "q.webp"}, "--quality needs -o with a .mp4 or .webm file; \"q.webp\" is not one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ProcessResult r = test::RunProcess(SINEVANE_RENDER, Join(LightSweep, c.args), test::ProcessSetup().InDir(Dir()));
        EXPECT_EQ(r.Code, 2);
        EXPECT_THAT(r.Err, HasSubstr(c.message));
    }
    const ProcessResult still = test::RunProcess(SINEVANE_RENDER, {"--a", "3", "-o", "one.mp4"},
                                                 test::ProcessSetup().InDir(Dir()));
    EXPECT_EQ(still.Code, 2);
    EXPECT_THAT(still.Err, HasSubstr("\"one.mp4\" is a video, which holds a sweep, not one picture: give --sweep"));
    // VP9 takes any size.
    const ProcessResult odd = test::RunProcess(SINEVANE_RENDER, Join(LightSweep, {"--frames", "3", "--size", "101",
                                                                                  "-o", In("odd.webm")}));
    EXPECT_EQ(odd.Code, 0) << odd.Err;
    EXPECT_EQ(Names(Dir()), std::vector<std::string>{"odd.webm"});
}

// A frame that takes a few tenths of a second; --random prints a line once
// the signal handlers are in place.
const Args SlowSweep = {"--random", "--seed", "1", "--figure", "1", "--a", "179.3", "--b", "89.1", "--d", "0",
                        "--steps", "65535", "--smooth", "--grid", "--pen", "ring", "--sweep", "c=91.7:92",
                        "--frames", "200", "-j", "2"};

// Ctrl+C ends a video as it ends every animation: as interrupted, the old
// file as it was and nothing else written.
TEST_F(VideoToolTest, InterruptedLeavesTheOldFileAndNothingElse)
{
    for (const char* name : {"old.mp4", "old.webm"}) {
        for (const int wait : {300, 1500}) {
            SCOPED_TRACE(std::string(name) + " after " + std::to_string(wait) + " ms");
            WriteText(In(name), "the old video");
            TestProcess run(SINEVANE_RENDER, Join(SlowSweep, {"-o", In(name)}));
            EXPECT_THAT(run.ReadLine(), HasSubstr("--figure"));
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            run.Signal(SIGINT);
            const ProcessResult r = run.Finish();
            EXPECT_EQ(r.Signal, SIGINT); // a shell sees 130
            EXPECT_EQ(r.Err, "");
            EXPECT_EQ(Names(Dir()), std::vector<std::string>{name});
            EXPECT_EQ(test::ReadText(In(name)), "the old video");
        }
        fs::remove(In(name));
    }
}

// A file system that takes no more: the failure is told, the old file stays,
// and no scratch or temporary file is left.
TEST_F(VideoToolTest, AFailedWriteLeavesTheOldFile)
{
    for (const char* name : {"old.mp4", "old.webm"}) {
        SCOPED_TRACE(name);
        WriteText(In(name), "the old video");
        const ProcessResult r =
            test::RunProcess(SINEVANE_RENDER, Join(LightSweep, {"--frames", "40", "--quality", "0", "-o", In(name)}),
                             test::ProcessSetup().WithFileSizeLimit(64 * 1024));
        EXPECT_EQ(r.Code, 1);
        EXPECT_THAT(r.Err, HasSubstr(name));
        EXPECT_EQ(Names(Dir()), std::vector<std::string>{name});
        EXPECT_EQ(test::ReadText(In(name)), "the old video");
        fs::remove(In(name));
    }
}

// The peak resident memory of a run of the tool, in KiB; none when it failed.
std::optional<long> PeakMemory(const Args& args)
{
    std::vector<std::string> words = Join({SINEVANE_RENDER}, args);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return usage.ru_maxrss;
}

// Ten times the frames hold no more memory: the frames wait in a short queue,
// whatever their number (the benchmarks measure it at 800).
TEST_F(VideoToolTest, MemoryStaysFlatWithTheFrames)
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer holds freed memory back, so the peak grows with the frames";
#endif
#endif
    for (const char* name : {"long.mp4", "long.webm"}) {
        SCOPED_TRACE(name);
        const auto run = [&](int frames) {
            return PeakMemory(Join(LightSweep, {"--frames", std::to_string(frames), "--size", "300", "-j", "2",
                                                "-o", In(name)}));
        };
        const std::optional<long> shorter = run(80), longer = run(800);
        ASSERT_TRUE(shorter && longer);
        EXPECT_LE(double(*longer), 1.2 * double(*shorter)) << *shorter << " KiB, then " << *longer << " KiB";
        EXPECT_EQ(Probe(In(name))["nb_read_frames"], "800");
    }
}

} // namespace
} // namespace sinevane
