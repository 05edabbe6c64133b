// The front ends restate none of the table's ranges and build no render job
// of their own: the window's sources, the command line's and the page's
// script are read as text and searched for the ranges' numbers and for a job
// put together field by field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/setting_table.h"
#include "core/sweep.h"
#include "export/surface_view.h"

namespace sinevane {
namespace {

namespace fs = std::filesystem;

std::string Number(double v) { return std::to_string(static_cast<long long>(v)); }

// Each range the table and the request checks own, as a message or a
// comment would write it: "0 to 65535", "2..100000", "1, 100".
std::vector<std::pair<std::string, std::string>> Ranges()
{
    std::vector<std::pair<std::string, std::string>> ranges = {
        {Number(MinFrames), Number(MaxFrames)},
        {Number(MinFps), Number(MaxFps)},
        {Number(MinFps), Number(MaxGifFps)},
        {Number(MinImageSize), Number(MaxImageSize)},
    };
    for (const SettingRow& row : SettingRows()) {
        if (row.Kind == SettingKind::Whole) ranges.push_back({Number(row.Min), Number(row.Max)});
    }
    return ranges;
}

// What a line restates or builds, or empty.
std::string Finding(const std::string& line)
{
    for (const auto& [min, max] : Ranges()) {
        // A byte's 0, 255 is every colour's too; a large bound, alone or
        // beside its minimum, is surely a restated range.
        const bool large = max.size() >= 4;
        const std::regex range("\\b" + min + "\\s*(to|\\.\\." + std::string(large ? "|,|-" : "") + ")\\s*" + max + "\\b");
        if (std::regex_search(line, range)) return "the range " + min + " to " + max;
        if (large && std::regex_search(line, std::regex("\\b" + max + "\\b"))) return "the bound " + max;
    }
    // A job made here rather than by the session: declared empty (a member
    // that holds one, job_, is not), or its figure set.
    static const std::regex built(
        R"(\bRenderJob\s*\{|\bRenderJob\s*\(\s*\)|\bRenderJob\s+[A-Za-z]\w*[A-Za-z0-9]\s*[;{]|\.Base\s*=)");
    if (std::regex_search(line, built)) return "a render job built here";
    return {};
}

TEST(FrontEndLiteralsTest, TheSearchFindsWhatItLooksFor)
{
    const struct {
        const char* line;
        bool found;
    } cases[] = {
        {R"(Message("steps go from 0 to 65535");)", true},
        {R"(setRange(2, 100000);)", true},
        {R"(tip = "1 to 100 frames a second";)", true},
        {R"(if (fps > 50) "1 to 50 frames a second for a GIF";)", true},
        {R"(size.max = 8192;)", true},
        {R"(RenderJob job;)", true},
        {R"(RenderJob job{};)", true},
        {R"(job.Base = form.Settings();)", true},
        {R"(RenderJob job_; // the running one)", false},
        {R"(const QColor Blue{0, 0, 255};)", false},
        {R"(figure takes 0 to 255)", true},
        {R"(const RenderJob job = MakeRenderJob(request);)", false},
        {R"(RenderJob AnimationPanel::ExportJob(const std::string& path) const)", false},
        {R"(resize(1007, 883);)", false},
        {R"(frames 12 to 24)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(!Finding(c.line).empty(), c.found) << c.line;
}

TEST(FrontEndLiteralsTest, TheFrontEndsRestateNoRangeAndBuildNoJob)
{
    const fs::path root = SINEVANE_SOURCE_ROOT;
    std::vector<fs::path> files = {root / "web" / "page.js"};
    for (const char* folder : {"src/app", "tools"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".cpp" || ext == ".h" || ext == ".js") files.push_back(entry.path());
        }
    }
    ASSERT_GT(files.size(), 10u);
    for (const fs::path& file : files) {
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            const std::string found = Finding(line);
            EXPECT_TRUE(found.empty()) << file.string() << ":" << number << ": " << found << ": " << line;
        }
    }
}

} // namespace
} // namespace sinevane
