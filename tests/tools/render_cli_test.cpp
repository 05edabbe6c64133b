#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "render_options.h"
#include "settings_file.h"

namespace sinevane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(RenderOptionsTest, DefaultsAreTheStartUpSettings)
{
    const RenderOptions o = ParseRenderOptions({"-o", "x.bmp"});
    EXPECT_EQ(o.output, "x.bmp");
    const DrawingSettings s = ApplyOptions(DrawingSettings{}, o);
    EXPECT_EQ(s.FigureType, 1);
    EXPECT_EQ(s.Coefficients, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(s.StepCount, 400);
    EXPECT_EQ(s.PenShape, 1);
    EXPECT_EQ(s.PenColor, 0xFFFFFFu);
    EXPECT_FALSE(s.Smooth);
    EXPECT_FALSE(s.Grid);
}

TEST(RenderOptionsTest, EveryOptionIsReadAndOverridesTheBase)
{
    const RenderOptions o = ParseRenderOptions({"--figure", "3", "--a", "0.1", "--b=-2.5", "--c", "1e3", "--d", "7",
                                                "--steps", "65535", "--pen", "ring", "--color", "0xff8040",
                                                "--smooth", "--grid", "--no-grid", "--output", "x.PNG"});
    DrawingSettings base;
    base.Grid = true;
    base.StepIndex = 3;
    const DrawingSettings s = ApplyOptions(base, o);
    EXPECT_EQ(s.FigureType, 3);
    EXPECT_EQ(s.Coefficients, (std::array<float, 4>{0.1f, -2.5f, 1000.0f, 7.0f})); // single precision
    EXPECT_EQ(s.StepCount, 65535);
    EXPECT_EQ(s.PenShape, 4);
    EXPECT_EQ(s.PenColor, 0xFF8040u);
    EXPECT_TRUE(s.Smooth);
    EXPECT_FALSE(s.Grid); // the last word wins over the base
    EXPECT_EQ(s.StepIndex, 3); // not an option: kept from the base
    EXPECT_EQ(o.output, "x.PNG");

    const struct {
        const char* name;
        uint8_t shape;
    } pens[] = {{"ball", 1}, {"cube", 2}, {"frame", 3}, {"ring", 4}, {"0", 0}, {"255", 255}};
    for (const auto& p : pens) {
        EXPECT_EQ(ApplyOptions({}, ParseRenderOptions({"--pen", p.name, "-o", "x.bmp"})).PenShape, p.shape) << p.name;
    }
}

TEST(RenderOptionsTest, SettingsFilesNeedNoImage)
{
    const RenderOptions o = ParseRenderOptions({"--settings", "in.q3d", "--save-settings", "out.q3d"});
    EXPECT_EQ(o.settingsFile, "in.q3d");
    EXPECT_EQ(o.saveSettings, "out.q3d");
    EXPECT_TRUE(o.output.empty());
}

TEST(RenderOptionsTest, BadArgumentsAreUsageErrors)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus", "-o", "x.bmp"},
        {"--figure", "256", "-o", "x.bmp"},
        {"--figure", "-1", "-o", "x.bmp"},
        {"--steps", "65536", "-o", "x.bmp"},
        {"--steps", "4x", "-o", "x.bmp"},
        {"--a", "nan", "-o", "x.bmp"},
        {"--b", "inf", "-o", "x.bmp"},
        {"--c", "1e39", "-o", "x.bmp"}, // infinite once rounded to single precision
        {"--d", "", "-o", "x.bmp"},
        {"--pen", "star", "-o", "x.bmp"},
        {"--pen", "256", "-o", "x.bmp"},
        {"--color", "FFF", "-o", "x.bmp"},
        {"--color", "GG0000", "-o", "x.bmp"},
        {"-o", "x.jpg"},
        {"-o", "x"},
        {"--figure", "2"},
        {"-o"},
        {"--smooth=1", "-o", "x.bmp"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        EXPECT_THROW(ParseRenderOptions(args), UsageError) << line;
    }
}

// Runs the real tool and returns its exit code and standard error.
struct ToolRun {
    int code;
    std::string err;
};

ToolRun RunTool(const std::string& args)
{
    const fs::path errFile = fs::temp_directory_path() / ("sinevane-cli-err-" + std::to_string(::getpid()));
    const std::string command = std::string(SINEVANE_RENDER) + " " + args + " 2>" + errFile.string() + " >/dev/null";
    const int status = std::system(command.c_str());
    std::ifstream in(errFile);
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(errFile);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

class RenderToolTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("sinevane-cli-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(RenderToolTest, WritesBmpAndPng)
{
    const fs::path bmp = dir / "f.bmp", png = dir / "f.png";
    EXPECT_EQ(RunTool("--a 3 --b 5 --c 7 --smooth --grid -o " + bmp.string()).code, 0);
    EXPECT_EQ(fs::file_size(bmp), 2560054u);
    EXPECT_EQ(RunTool("--figure 2 --pen cube --color 00FF00 -o " + png.string()).code, 0);
    std::ifstream in(png, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(RenderToolTest, BadArgumentsExitWithTwoAndTheUsage)
{
    const ToolRun r = RunTool("--steps 70000 -o " + (dir / "x.bmp").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("--steps"));
    EXPECT_THAT(r.err, HasSubstr("usage: sinevane-render"));
    EXPECT_FALSE(fs::exists(dir / "x.bmp"));
}

TEST_F(RenderToolTest, SettingsFileIsReadOverriddenAndWritten)
{
    const fs::path in = dir / "in.q3d", out = dir / "out.q3d";
    DrawingSettings s;
    s.FigureType = 2;
    s.Coefficients = {3, 5, 7, 11};
    s.PenShape = 3;
    s.Smooth = true;
    SaveSettingsFile(in.string(), s);

    ASSERT_EQ(RunTool("--settings " + in.string() + " --b 6 --no-smooth --save-settings " + out.string()).code, 0);
    s.Coefficients[1] = 6;
    s.Smooth = false;
    EXPECT_EQ(LoadSettingsFile(out.string()), MakeSettingsRecord(s));

    // The image from the file equals the image from the same options on the line.
    EXPECT_EQ(RunTool("--settings " + out.string() + " -o " + (dir / "a.bmp").string()).code, 0);
    EXPECT_EQ(RunTool("--figure 2 --a 3 --b 6 --c 7 --d 11 --pen frame -o " + (dir / "b.bmp").string()).code, 0);
    std::ifstream a(dir / "a.bmp", std::ios::binary), b(dir / "b.bmp", std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b), {}));
}

TEST_F(RenderToolTest, WrongSignatureIsAnError)
{
    const fs::path in = dir / "bad.q3d";
    std::ofstream(in, std::ios::binary) << std::string(64, 'S');
    const ToolRun r = RunTool("--settings " + in.string() + " -o " + (dir / "x.bmp").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("not a sinevane settings file"));
    EXPECT_FALSE(fs::exists(dir / "x.bmp"));
}

TEST_F(RenderToolTest, FileErrorExitsWithOneAndOneLine)
{
    const ToolRun r = RunTool("-o " + (dir / "missing" / "x.bmp").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("missing/x.bmp"));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

} // namespace
} // namespace sinevane
