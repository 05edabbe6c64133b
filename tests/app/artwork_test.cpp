/*
 * Checks the program's pictures pixel by pixel, then how the help page is found and what it
 * contains. A table of pictures feeds one set of parameterised tests, which draw each picture at
 * scales 1 and 2 and tell figure from background by the key colour. The help location tests lay
 * out pages in a scratch tree and compare the path returned for a program folder. The last tests
 * read the page in the build tree, so they need the build to have placed it there.
 */
#include "app/artwork/artwork.h"
#include "app/artwork/help_location.h"
#include "read_all.h"
#include "temp_folder.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

namespace fs = std::filesystem;
using namespace sinevane;

namespace {

// The fringe check below looks for a magenta cast, which assumes this key.
static_assert(PictureKeyColour == 0xFFFF00FF);

bool IsKey(const QImage& image, int x, int y)
{
    // The OR forces the alpha byte to 0xFF so that only the colour decides: 0x00FF00FF counts as
    // the key too. For an indexed image pixel() looks the colour up in its table, so the same test
    // serves the logo.
    return (image.pixel(x, y) | 0xFF000000u) == PictureKeyColour;
}

struct PictureCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // A default argument is not part of a function's type, so calls through this pointer must pass
    // the scale.
    QImage (*make)(int scale);
    // Width and height are those at scale 1; the logo's 125 by 30 must come out as 250 by 60 at
    // scale 2.
    int width;
    int height;
    QImage::Format format;
    // Both bounds are inclusive. OpenFolder has 50 * 46 = 2300 pixels at scale 1, so 920 to 2070
    // of them may differ from the key.
    double minCovered; // share of pixels that are not key
    double maxCovered;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PictureCase; without it a failure would show the struct as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* out)
{
    *out << c.name;
}

const PictureCase Pictures[] = {
    {"OpenFolder", OpenFolderPicture, 50, 46, QImage::Format_RGB32, 0.4, 0.9},
    {"SaveSettings", SaveSettingsPicture, 49, 40, QImage::Format_RGB32, 0.3, 0.9},
    {"SaveImage", SaveImagePicture, 50, 50, QImage::Format_RGB32, 0.2, 0.9},
    {"Help", HelpPicture, 65, 40, QImage::Format_RGB32, 0.4, 0.95},
    {"Logo", LogoPicture, 125, 30, QImage::Format_Indexed8, 0.5, 1.0},
};

// Each picture is checked as drawn for an ordinary screen and for one of
// twice the density, where it has twice as many pixels across.
class PictureTest : public ::testing::TestWithParam<PictureCase> {
protected:
    static constexpr int Scales[] = {1, 2};
};

TEST_P(PictureTest, HasItsSizeAndFormat)
{
    for (const int scale : Scales) {
        SCOPED_TRACE(scale);
        const QImage image = GetParam().make(scale);
        EXPECT_EQ(image.width(), GetParam().width * scale);
        EXPECT_EQ(image.height(), GetParam().height * scale);
        EXPECT_EQ(image.devicePixelRatio(), scale);
        EXPECT_EQ(image.format(), GetParam().format);
        if (image.format() == QImage::Format_Indexed8) {
            EXPECT_LE(image.colorCount(), 256);
        }
    }
}

TEST_P(PictureTest, BottomLeftPixelIsTheKey)
{
    for (const int scale : Scales) {
        const QImage image = GetParam().make(scale);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(IsKey(image, 0, image.height() - 1)) << scale;
    }
}

TEST_P(PictureTest, CoversAReasonableShare)
{
    for (const int scale : Scales) {
        SCOPED_TRACE(scale);
        const QImage image = GetParam().make(scale);
        int covered = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) covered += IsKey(image, x, y) ? 0 : 1;
        }
        // The cast comes before the division, as whole numbers would give 0 for any partly covered
        // picture.
        const double share = double(covered) / (image.width() * image.height());
        EXPECT_GE(share, GetParam().minCovered);
        EXPECT_LE(share, GetParam().maxCovered);
    }
}

// An outer edge smoothed against the key would leave pixels tinted towards
// magenta (red and blue above green) around the picture on the grey window.
TEST_P(PictureTest, OuterEdgeHasNoKeyFringe)
{
    for (const int scale : Scales) {
        SCOPED_TRACE(scale);
        const QImage image = GetParam().make(scale);
        int edgePixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (IsKey(image, x, y)) continue;
                bool edge = false;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    // The bounds are tested first, so IsKey never reads outside the image. A
                    // neighbour beyond the border does not make a pixel an edge.
                    if (nx >= 0 && ny >= 0 && nx < image.width() && ny < image.height() && IsKey(image, nx, ny)) {
                        edge = true;
                    }
                }
                if (!edge) continue;
                ++edgePixels;
                const QRgb c = image.pixel(x, y);
                // A magenta tint raises red and blue together, so the smaller of the two is
                // compared with green. Pure red gives 0 - 0 = 0 and passes; mid grey mixed half
                // and half with the key, about (191, 64, 191), gives 127 and fails.
                EXPECT_LT(std::min(qRed(c), qBlue(c)) - qGreen(c), 32)
                    << "pixel " << x << "," << y << " is #" << std::hex << (c & 0xFFFFFF);
            }
        }
        // With no edge pixel found, the loops above would pass without having checked anything.
        EXPECT_GT(edgePixels, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Artwork, PictureTest, ::testing::ValuesIn(Pictures),
                         [](const ::testing::TestParamInfo<PictureCase>& param) { return std::string(param.param.name); });

// Grey is judged by the spread between the largest and smallest channel: (200, 196, 190) spreads
// 10 and passes, (200, 190, 180) spreads 20 and ends the test there.
TEST(PictureContent, CurveIsGrey)
{
    const QImage image = SaveImagePicture();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsKey(image, x, y)) continue;
            const QRgb c = image.pixel(x, y);
            // Edge pixels take a little of the window's warm grey.
            ASSERT_LE(std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}), 12)
                << "pixel " << x << "," << y;
        }
    }
}

TEST(PictureContent, HelpHasARedQuestionMarkBesideThePage)
{
    const QImage image = HelpPicture();
    int red = 0, redOnLeft = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // The key has blue at 255, so the background is not counted as red.
            if (qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100) {
                ++red;
                if (x < 30) ++redOnLeft;
            }
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_EQ(redOnLeft, 0);
}

// A scratch tree: the program's folder is <root>/a/b, so the installed and the
// build-tree page can both be laid out below <root>.
class HelpLocationTest : public test::TempFolderTest {
protected:
    void SetUp() override
    {
        test::TempFolderTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before Dir() is used.
        if (HasFatalFailure()) return;
        root_ = Dir() / "tree";
        fs::create_directories(exeDir_());
    }

    fs::path exeDir_() const { return root_ / "a" / "b"; }

    // Writes a small page at a path relative to the program's folder and returns its canonical
    // path, the form the tests expect from HelpPagePath. The ".." parts are resolved as text
    // before folders are made, and canonical() comes last because it needs the file to exist.
    fs::path Place(const char* relative) const
    {
        const fs::path page = (exeDir_() / relative).lexically_normal();
        fs::create_directories(page.parent_path());
        std::ofstream(page) << "<html></html>";
        return fs::canonical(page);
    }

    fs::path root_;
};

TEST_F(HelpLocationTest, PrefersTheInstalledPageThenTheBuildTree)
{
    struct Case {
        bool installed, buildTree;
        const char* expect; // "installed", "build" or ""
    } cases[] = {
        {true, false, "installed"},
        {false, true, "build"},
        {true, true, "installed"},
        {false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("installed ") + (c.installed ? "yes" : "no") + ", build tree " +
                     (c.buildTree ? "yes" : "no"));
        // Starts each case from an empty tree; otherwise the page installed by the first case
        // would still be found in the second, which expects the build tree's.
        fs::remove_all(root_);
        fs::create_directories(exeDir_());
        const fs::path installed = c.installed ? Place(InstalledHelpPage) : fs::path();
        const fs::path build = c.buildTree ? Place(BuildTreeHelpPage) : fs::path();
        // The text is wrapped in std::string because comparing two const char* would compare
        // addresses.
        const std::string expected = std::string(c.expect) == "installed" ? installed.string()
                                     : std::string(c.expect) == "build"   ? build.string()
                                                                          : std::string();
        EXPECT_EQ(HelpPagePath(exeDir_().string()), expected);
    }
}

TEST_F(HelpLocationTest, AFolderInPlaceOfThePageIsNoPage)
{
    // Makes a folder with the page's own name, so a check for mere existence would be fooled.
    fs::create_directories((exeDir_() / InstalledHelpPage).lexically_normal());
    EXPECT_EQ(HelpPagePath(exeDir_().string()), "");
}

TEST_F(HelpLocationTest, NoFolderGivesNoPage)
{
    EXPECT_EQ(HelpPagePath(""), "");
    EXPECT_EQ(HelpPagePath((root_ / "missing").string()), "");
}

// The build copies the page next to the program's folder; this binary lives in
// <build>/tests/app, the program in <build>/src/app.
fs::path BuildTreePage()
{
    const fs::path programDir = fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / ".." / "src" / "app";
    // Empty when no page is found, so callers assert on that before reading.
    return HelpPagePath(programDir.string());
}

TEST(HelpPage, IsCopiedIntoTheBuildTree)
{
    const fs::path page = BuildTreePage();
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.filename(), "index.html");
    const std::string html = test::ReadText(page);
    EXPECT_NE(html.find("3D Sinevane figures"), std::string::npos);
    EXPECT_NE(html.find("sinevane-render"), std::string::npos);
}

// Shipped with the program and opened from the disc: everything it refers to
// must come with it.
TEST(HelpPage, RefersOnlyToFilesThatComeWithIt)
{
    const fs::path page = BuildTreePage();
    ASSERT_FALSE(page.empty());
    const QString html = QString::fromStdString(test::ReadText(page));
    // The backslash before the last quote keeps a bracket and quote from meeting, which would end
    // the raw string early; the expression still matches a plain quote. Only values in double
    // quotes are captured.
    const QRegularExpression reference(R"((?:href|src)\s*=\s*"([^"]*)\")");
    int local = 0;
    for (auto it = reference.globalMatch(html); it.hasNext();) {
        const std::string target = it.next().captured(1).toStdString();
        if (target.empty() || target[0] == '#' || target.rfind("https://", 0) == 0 || target.rfind("mailto:", 0) == 0) {
            continue;
        }
        ++local;
        EXPECT_EQ(target.find("://"), std::string::npos) << target;
        // Drops the anchor: "page.html#top" becomes "page.html". Without a '#', find gives npos
        // and the whole target is kept.
        const std::string file = target.substr(0, target.find('#'));
        if (file == "sinevane.html" && !SINEVANE_WEB_PAGE_BUILT) continue; // built by `make web`
        EXPECT_TRUE(fs::is_regular_file(page.parent_path() / file)) << target;
    }
    EXPECT_GT(local, 0) << "no style sheet linked";
    EXPECT_EQ(html.count("<script"), 0);
}

} // namespace
