// The table of formats, the bitmap byte for byte, and what a save refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "export/animation.h"
#include "file_error_matcher.h"
#include "export/image_encoders.h"
#include "export/image_formats.h"
#include "export/image_output.h"
#include "core/little_endian.h"
#include "core/value_readers.h"
#include "read_all.h"
#include "renderer/renderer.h"
#include "export/surface_view.h"
#include "temp_folder.h"
#include "test_pictures.h"

namespace sinevane {
namespace {

namespace fs = std::filesystem;
using test::ThrowsFileError;

// The format follows the file name's last dot, never a folder's, in any case.
TEST(ImageFormats, TheExtensionOfTheFileNameChoosesInAnyCase)
{
    const struct {
        const char* path;
        const char* extension;
        const char* format; // none: no format
    } cases[] = {
        {"knot.png", "png", "png"},       {"KNOT.PnG", "png", "png"},        {"out/knot.bmp", "bmp", "bmp"},
        {"frames.png/knot", "", nullptr}, {"knot", "", nullptr},             {"knot.", "", nullptr},
        {"knot.tar.webp", "webp", "webp"}, {".png", "png", "png"},           {"/tmp/a.b/c.BMP", "bmp", "bmp"},
        {"anim.GIF", "gif", "gif"},       {"photo.jpg", "jpg", nullptr},     {"a.gif.txt", "txt", nullptr},
        {"plot.SVG", "svg", "svg"},       {"clip.MP4", "mp4", "mp4"},        {"loop.webm", "webm", "webm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LowerExtension(c.path), c.extension) << c.path;
        const ImageFormatInfo* format = FormatOfName(c.path);
        EXPECT_STREQ(format ? format->Extension : nullptr, c.format) << c.path;
    }
    EXPECT_EQ(ExtensionList(), ".bmp, .png, .webp, .gif, .svg, .stl, .obj, .mp4 or .webm");
    EXPECT_EQ(ExtensionList(IsVideo), ".mp4 or .webm");
    for (const ImageFormatInfo& f : ImageFormats()) EXPECT_EQ(&FormatInfo(f.Format), &f);
    EXPECT_FALSE(FormatInfo(ImageFormat::Bmp).Transparency);
}

TEST(Bitmap, HeadersDescribeThePictureAt32BitsBottomUp)
{
    for (const auto& [width, height] : {std::pair{800, 800}, std::pair{7, 3}, std::pair{1, 257}}) {
        const test::TestPicture p = test::Pattern(width, height, 9, false);
        const auto bytes = EncodeImage(ImageFormat::Bmp, p.View());
        const uint32_t pixels = uint32_t(width * height * 4);
        ASSERT_EQ(bytes.size(), 54u + pixels);
        EXPECT_EQ(char(bytes[0]), 'B');
        EXPECT_EQ(char(bytes[1]), 'M');
        const struct {
            std::size_t offset;
            uint32_t value;
        } fields32[] = {{2, 54 + pixels}, {6, 0},       {10, 54}, {14, 40}, {18, uint32_t(width)}, {22, uint32_t(height)},
                        {30, 0},          {34, pixels}, {38, 0},  {42, 0},  {46, 0},               {50, 0}};
        for (const auto& f : fields32) EXPECT_EQ(GetLE32(bytes, f.offset), f.value) << "offset " << f.offset;
        EXPECT_EQ(GetLE16(bytes, 26), 1);  // planes
        EXPECT_EQ(GetLE16(bytes, 28), 32); // bits per pixel
        // Every word as it is, top byte too, the bottom row first.
        long wrong = 0;
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                wrong += GetLE32(bytes, 54 + 4 * (std::size_t(height - 1 - r) * std::size_t(width) + std::size_t(c))) !=
                         p.Words[p.At(c, r)];
            }
        }
        EXPECT_EQ(wrong, 0) << width << " x " << height;
    }
}

// The 800 x 800 bitmap of the render surface, as the program always wrote it.
TEST(Bitmap, TheSurfaceIsBlueGreenRedZeroWithTheBottomRowFirst)
{
    auto surface = std::make_unique<RenderSurface>();
    surface->Fill(White);
    surface->SetPixel(0, 799, 0x00112233); // bottom-left: first pixel of the file
    surface->SetPixel(799, 0, 0x00445566); // top-right: last pixel of the file
    surface->SetPixel(1, 0, 0x00ABCDEF);
    surface->SetPixel(2, 0, 0x7F000001); // a top byte of its own is kept
    const auto bytes = EncodeImage(ImageFormat::Bmp, SurfaceView(*surface));
    ASSERT_EQ(bytes.size(), 2560054u);
    EXPECT_EQ(GetLE32(bytes, 2), 2560054u);
    EXPECT_EQ(GetLE32(bytes, 54), 0x00112233u);
    EXPECT_EQ(uint8_t(bytes[54]), 0x33); // blue byte first
    EXPECT_EQ(GetLE32(bytes, bytes.size() - 4), 0x00445566u);
    EXPECT_EQ(GetLE32(bytes, 54 + (799 * 800 + 1) * 4), 0x00ABCDEFu);
    EXPECT_EQ(GetLE32(bytes, 54 + (799 * 800 + 2) * 4), 0x7F000001u);
    EXPECT_EQ(GetLE32(bytes, 54 + 4), White);
}

using SaveImageTest = test::TempFolderTest;

TEST_F(SaveImageTest, EachFormatByItsNameWithNothingLeftBeside)
{
    const test::TestPicture p = test::Pattern(13, 11, 20, false);
    std::ptrdiff_t pictures = 0;
    for (const ImageFormatInfo& f : ImageFormats()) {
        if (f.Kind == FormatKind::Mesh) {
            EXPECT_THAT([&] { SaveImage(p.View(), Path(std::string("mesh.") + f.Extension)); },
                        ThrowsFileError("is made from the figure's curve, not from its pixels"));
            continue;
        }
        if (IsVideo(f)) {
            EXPECT_THAT([&] { SaveImage(p.View(), Path(std::string("video.") + f.Extension)); },
                        ThrowsFileError("is a video, which holds a sweep, not one picture"));
            continue;
        }
        if (f.Kind == FormatKind::Drawing) continue;
        ++pictures;
        const std::string path = Path(std::string("picture.") + f.Extension);
        SaveImage(p.View(), path);
        EXPECT_EQ(test::ReadAll(path), EncodeImage(f.Format, p.View())) << f.Extension;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), pictures);
}

TEST_F(SaveImageTest, RefusesWhatTheNameCannotHoldAndWritesNothing)
{
    std::ofstream(Path("old.bmp")) << "old";
    const test::TestPicture opaque = test::Pattern(13, 11, 20, false);
    const test::TestPicture transparent = test::Pattern(13, 11, 20, true);
    EXPECT_THAT([&] { SaveImage(opaque.View(), Path("photo.jpg")); },
                ThrowsFileError("the name must end in .bmp, .png, .webp, .gif, .svg, .stl or .obj"));
    EXPECT_THAT([&] { SaveImage(opaque.View(), Path("noextension")); }, ThrowsFileError("noextension"));
    EXPECT_THAT([&] { SaveImage(transparent.View(), Path("old.bmp")); },
                ::testing::ThrowsMessage<UsageError>(::testing::HasSubstr("a transparent background takes .png, .webp, .gif or .svg output; \"" + Path("old.bmp") +
                                 "\" is a bitmap, which has no transparency")));
    EXPECT_THAT([&] { SaveImage(opaque.View(), Path("plot.svg")); }, ThrowsFileError("is drawn from the figure"));
    EXPECT_THAT([&] { OpenAnimation(ImageFormat::Png, Path("anim.png"), 25); }, ThrowsFileError("no animation"));
    EXPECT_EQ(test::ReadText(Path("old.bmp")), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 1);
}

// A WebP file states its size in 32 bits. An animation that would pass the
// limit (a small one here) fails at the frame that passes it and leaves no file.
TEST_F(SaveImageTest, AWebPAnimationStopsAtItsSizeLimitAndWritesNothing)
{
    std::vector<test::TestPicture> frames;
    for (uint32_t k = 0; k < 3; ++k) frames.push_back(test::Pattern(51, 23, 40, false, k + 1));
    // The frames added before it failed, or all of them.
    const auto write = [&](const std::string& name, uint64_t limit) {
        std::size_t added = 0;
        try {
            const auto animation = OpenWebPAnimation(Path(name), 25, limit);
            for (; added < frames.size(); ++added) {
                animation->Add(animation->Prepare(frames[added].View()), int(added));
            }
            animation->Finish();
        } catch (const FileError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("a WebP file holds at most 4 GiB")) << limit;
        }
        return added;
    };
    EXPECT_EQ(write("whole.webp", WebPFileLimit), 3u);
    const std::vector<std::byte> whole = test::ReadAll(Path("whole.webp"));
    EXPECT_EQ(GetLE32(whole, 4), whole.size() - 8) << "the container's size";

    EXPECT_EQ(write("exact.webp", whole.size()), 3u);
    EXPECT_EQ(test::ReadAll(Path("exact.webp")), whole);
    const struct {
        uint64_t limit;
        std::size_t added;
    } cases[] = {
        {whole.size() - 1, 2},
        {100, 0},
        {10, 0}, // not even the header
    };
    for (const auto& c : cases) {
        EXPECT_EQ(write("over.webp", c.limit), c.added) << c.limit;
        EXPECT_FALSE(fs::exists(Path("over.webp"))) << c.limit;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 2);
}

// Its size is written over at the end, which a pipe or a device cannot take:
// refused before any frame is drawn.
TEST(WebPAnimation, RefusesADevice)
{
    EXPECT_THAT([] { OpenAnimation(ImageFormat::WebP, "/dev/null", 25); },
                ThrowsFileError("cannot go to a pipe or a device"));
    EXPECT_NO_THROW(OpenAnimation(ImageFormat::Gif, "/dev/null", 25));
}

// The renderer's opaque words are already the ARGB words WebP wants, and are
// encoded in place: the same bytes as from a copy, rows found by the stride,
// and the words left as they were.
TEST(WebP, OpaqueWordsReadInPlaceGiveTheBytesOfACopyAndStayUntouched)
{
    const test::TestPicture pictures[] = {
        test::Pattern(37, 23, 200, false),
        test::Figure("knot", test::FigureSettings(3, 5, 7, true, true, 0, 0x3366CC), false),
    };
    for (const test::TestPicture& p : pictures) {
        test::TestPicture copied = p;
        for (uint32_t& word : copied.Words) word &= 0x00FFFFFFu; // not ARGB: converted first
        constexpr int Padding = 3;
        std::vector<uint32_t> rows;
        for (int r = 0; r < p.Height; ++r) {
            for (int c = 0; c < p.Width; ++c) rows.push_back(p.Words[p.At(c, r)] | 0xFF000000u);
            rows.insert(rows.end(), Padding, 0x12345678u);
        }
        const std::vector<uint32_t> before = rows;
        ImageView inPlace = copied.View();
        inPlace.Row0 = rows.data();
        inPlace.Stride = p.Width + Padding;

        EXPECT_EQ(EncodeImage(ImageFormat::WebP, inPlace), EncodeImage(ImageFormat::WebP, copied.View())) << p.Name;
        EXPECT_EQ(rows, before) << p.Name;
    }
}

TEST(FrameStart, RoundsEachStartSoTheTotalStaysRight)
{
    EXPECT_EQ(FrameStart(0, 30, 100), 0);
    EXPECT_EQ(FrameStart(1, 30, 100), 3);
    EXPECT_EQ(FrameStart(2, 30, 100), 7);
    EXPECT_EQ(FrameStart(3, 30, 100), 10);
    EXPECT_EQ(FrameStart(30000, 30, 100), 100000); // ten thousand seconds, not a hundredth off
    EXPECT_EQ(FrameStart(1, 8, 1000), 125);
    EXPECT_EQ(FrameStart(100000, 7, 100), 1428571);
}

} // namespace
} // namespace sinevane
