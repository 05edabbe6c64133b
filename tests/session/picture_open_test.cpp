// Pictures opened as settings, as every front end opens them: the settings
// they carry, or a message that names a picture which carries none.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "core/settings_link.h"
#include "export/image_output.h"
#include "export/svg_writer.h"
#include "file_error_matcher.h"
#include "session/settings_store.h"
#include "temp_folder.h"

namespace sinevane {
namespace {

using PictureOpen = test::TempFolderTest;
using test::ThrowsFileError;

// Figure type and pen shape differ from the start-up value of 1, so a reader that quietly hands
// back default settings fails the comparisons.
DrawingSettings Figure()
{
    DrawingSettings s;
    s.FigureType = 2;
    s.Coefficients = {2.5f, -3, 7.125f, 1};
    s.StepCount = 650;
    s.PenShape = 3;
    s.PenColor = 0x00FF8800;
    s.Smooth = true;
    s.Grid = true;
    return s;
}

// The product is formed in int before it is widened, so w * h must fit an int.
std::vector<uint32_t> Words(int w, int h) { return std::vector<uint32_t>(std::size_t(w * h), 0xFF204080u); }

// The view borrows the pixels: words must outlive it and hold at least side * side elements, as 8
// by 8 needs 64. Stride equals the width, so rows follow each other without a gap.
ImageView View(const std::vector<uint32_t>& words, int side, const std::string& link)
{
    ImageView view;
    view.Width = view.Height = side;
    view.Row0 = words.data();
    view.Stride = side;
    view.Link = link;
    return view;
}

TEST_F(PictureOpen, EachPictureOpensTheSettingsItCarries)
{
    const DrawingSettings s = Figure();
    const std::vector<uint32_t> words = Words(8, 8);
    SaveImage(View(words, 8, SettingsLink(s)), Path("figure.png"));
    SaveImage(View(words, 8, SettingsLink(s)), Path("figure.webp"));
    ASSERT_TRUE(SaveSvg(s, {}, 200, Path("figure.svg")));
    // The name does not decide: what the bytes are does.
    std::filesystem::copy_file(Path("figure.png"), Path("named.q3d"));
    // named.q3d holds the PNG's bytes under a settings file's extension, so a reader that went by
    // the name would fail here.
    for (const char* name : {"figure.png", "figure.webp", "figure.svg", "named.q3d"}) {
        const LoadedSettings loaded = OpenSettingsFile(Path(name), DrawingSettings{});
        EXPECT_EQ(SettingsLink(loaded.Settings), SettingsLink(s)) << name;
        EXPECT_TRUE(SameStoredSettings(loaded.Settings, s)) << name;
        const SettingsFileContent content = ReadSettingsOrPicture(Path(name), DrawingSettings{});
        // Starts from the defaults, so a match with s can only come from what the content applied.
        DrawingSettings applied;
        ASSERT_TRUE(ApplySettingsFileContent(content, applied)) << name;
        EXPECT_TRUE(SameStoredSettings(applied, s)) << name;
    }
    // A settings file is read as it always was.
    WriteSettingsFile(Path("figure.q3d"), s);
    EXPECT_TRUE(SameStoredSettings(OpenSettingsFile(Path("figure.q3d"), DrawingSettings{}).Settings, s));
    // A file that is no picture gives nullopt rather than an exception, unlike a picture without
    // settings below.
    EXPECT_EQ(PictureSettings(Path("figure.q3d"), DrawingSettings{}), std::nullopt);
}

TEST_F(PictureOpen, APictureWithoutSettingsOrWithABadLinkIsNamed)
{
    const std::vector<uint32_t> words = Words(8, 8);
    // An empty link and an unreadable one get different messages. In typo.png the good figure=1
    // does not rescue the unknown step: one bad part refuses the whole link.
    const struct {
        const char* name;
        std::string link;
        const char* message;
    } cases[] = {
        {"plain.png", "", "No settings were found in "},
        {"plain.webp", "", "No settings were found in "},
        {"typo.png", "figure=1&step=0.5", "Cannot read the settings in "},
        {"bad.webp", "a=x", "Cannot read the settings in "},
    };
    for (const auto& c : cases) {
        SaveImage(View(words, 8, c.link), Path(c.name));
        // The parentheses make a std::string first; without them two character pointers would be
        // added, which does not compile.
        const std::string message = c.message + ("\"" + Path(c.name) + "\"");
        EXPECT_THAT([&] { OpenSettingsFile(Path(c.name), DrawingSettings{}); }, ThrowsFileError(message)) << c.name;
        EXPECT_THAT([&] { ReadSettingsOrPicture(Path(c.name), DrawingSettings{}); }, ThrowsFileError(message)) << c.name;
    }
    // Needs the file the loop wrote. The same message must also hold the link reader's own reason,
    // so the matcher looks for a part of the text.
    EXPECT_THAT([&] { OpenSettingsFile(Path("typo.png"), DrawingSettings{}); },
                ThrowsFileError("the link has no setting \"step\""));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is opened.
    std::ofstream(Path("drawing.svg")) << "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
    EXPECT_THAT([&] { OpenSettingsFile(Path("drawing.svg"), DrawingSettings{}); },
                ThrowsFileError("No settings were found in \"" + Path("drawing.svg") + "\""));
}

} // namespace
} // namespace sinevane
