// The settings' link in the pictures: written beside the pixels, which stay
// as they were, and found again by the one reader, which refuses whatever is
// not plainly a link of ours.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings_link.h"
#include "export/animation.h"
#include "export/image_output.h"
#include "export/picture_settings.h"
#include "export/svg_writer.h"
#include "renderer/renderer.h"
#include "read_all.h"
#include "temp_folder.h"
#include "test_pictures.h"

namespace sinevane {
namespace {

using test::TestPicture;

// Every character XML escapes, and the link's own.
const std::string OddLink = "figure=2&a=1.5&b=<3>&c=\"'&d=0";

// Decodes as many frames as the reader gives. The loop ends at the first failed read, so bytes
// that Qt cannot decode give a short or empty vector instead of an error, and callers must check
// the count before they index or compare.
std::vector<QImage> Frames(const std::vector<std::byte>& bytes)
{
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    // The reader pulls from the buffer, and the buffer from the byte array, while frames are read,
    // so both must live until the loop is done.
    QImageReader reader(&buffer);
    std::vector<QImage> frames;
    // One common pixel format for every frame, so that comparing two images does not depend on the
    // format the decoder chose for each file.
    for (QImage frame; reader.read(&frame);) frames.push_back(frame.convertToFormat(QImage::Format_ARGB32));
    return frames;
}

// The view carries its length, so zero bytes inside a string are kept, as the RIFF headers below
// need. The result is a copy and may outlive the text.
std::vector<std::byte> Bytes(std::string_view text)
{
    const auto bytes = std::as_bytes(std::span(text));
    return {bytes.begin(), bytes.end()};
}

// A PNG's chunks other than iTXt, in order: what a file without the link holds.
std::vector<std::byte> WithoutText(const std::vector<std::byte>& png)
{
    // The 8 bytes of the PNG signature come before the first chunk and are kept as they are.
    std::vector<std::byte> kept(png.begin(), png.begin() + 8);
    for (std::size_t at = 8; at + 8 <= png.size();) {
        // Chunk lengths are big-endian and count the data alone. The file must be a whole,
        // well-formed PNG, since the length is used without a check against the end.
        const std::size_t length = std::size_t(png[at]) << 24 | std::size_t(png[at + 1]) << 16 |
                                   std::size_t(png[at + 2]) << 8 | std::size_t(png[at + 3]);
        const bool text = std::memcmp(png.data() + at + 4, "iTXt", 4) == 0;
        // A chunk takes 12 bytes beside its data: length, type and checksum, 4 each. The header
        // chunk at 8 with 13 bytes of data thus ends at 33, where the next one starts.
        if (!text) kept.insert(kept.end(), png.begin() + std::ptrdiff_t(at), png.begin() + std::ptrdiff_t(at + 12 + length));
        at += 12 + length;
    }
    return kept;
}

struct StillCase {
    ImageFormat format;
    bool transparent;
};

class StillPictures : public ::testing::TestWithParam<StillCase> {};

// Encodes one picture twice, without and with a link, so that any difference between the two files
// comes from the link alone.
TEST_P(StillPictures, CarryTheLinkAndTheSamePixels)
{
    const StillCase& c = GetParam();
    const TestPicture p = test::Pattern(37, 23, 300, c.transparent);
    ImageView view = p.View();
    const std::vector<std::byte> plain = EncodeImage(c.format, view);
    view.Link = OddLink;
    const std::vector<std::byte> carrying = EncodeImage(c.format, view);

    EXPECT_EQ(PictureLink(carrying), OddLink);
    EXPECT_EQ(PictureLink(plain), std::nullopt);
    // Strictly more than the link's own length, because the chunk around it takes bytes too.
    EXPECT_GT(carrying.size(), plain.size() + OddLink.size());
    const std::vector<QImage> before = Frames(plain), after = Frames(carrying);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(before[0], after[0]) << "the pixels are those of the picture without the link";
    if (c.format == ImageFormat::Png) {
        EXPECT_EQ(WithoutText(carrying), plain) << "only the text chunk is new";
    } else {
        // The image chunks whole, after the extended header.
        const auto image = std::search(carrying.begin(), carrying.end(), plain.begin() + 12, plain.end());
        // The searched bytes leave out the first 12 of the plain file, RIFF, the size and WEBP,
        // because the size grows with the added chunk. Everything after them must turn up in one
        // unbroken run.
        EXPECT_NE(image, carrying.end());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, StillPictures,
                         ::testing::Values(StillCase{ImageFormat::Png, false}, StillCase{ImageFormat::Png, true},
                                           StillCase{ImageFormat::WebP, false}, StillCase{ImageFormat::WebP, true}));

using PictureFiles = test::TempFolderTest;

// An animated WebP holds the first frame's link once, after its frames.
TEST_F(PictureFiles, AnAnimationCarriesItsFirstFramesLinkOnce)
{
    const std::vector<TestPicture> pictures = {test::Pattern(30, 20, 5, true, 1), test::Pattern(30, 20, 5, true, 2),
                                               test::Pattern(30, 20, 5, true, 3)};
    // Each frame has a different link, so the one found in the file tells which frame it came
    // from.
    const std::vector<std::string> links = {OddLink, "a=2", "a=3"};
    for (const bool withLink : {false, true}) {
        const auto animation = OpenAnimation(ImageFormat::WebP, Path(withLink ? "with.webp" : "without.webp"), 10);
        for (std::size_t k = 0; k < pictures.size(); ++k) {
            ImageView view = pictures[k].View();
            if (withLink) view.Link = links[k];
            animation->Add(animation->Prepare(view), int(k));
        }
        animation->Finish();
    }
    const std::vector<std::byte> with = test::ReadAll(Path("with.webp"));
    const std::vector<std::byte> without = test::ReadAll(Path("without.webp"));
    EXPECT_EQ(PictureLink(with), OddLink);
    EXPECT_EQ(PictureLink(without), std::nullopt);
    EXPECT_EQ(PictureLinkOfFile(Path("with.webp"), PictureKind::WebP), OddLink) << "read from the file in pieces";
    // The second link, "a=2", does not occur within the first, which has "a=1.5" and "figure=2",
    // so a match here would not come from the link that is meant to be there.
    EXPECT_EQ(std::search(with.begin(), with.end(), links[1].begin(), links[1].end(),
                          [](std::byte b, char c) { return b == std::byte(c); }),
              with.end())
        << "no frame keeps a link of its own";
    const std::vector<QImage> a = Frames(with), b = Frames(without);
    ASSERT_EQ(a.size(), pictures.size());
    EXPECT_EQ(a, b);
}

// Every file the export layer writes of a figure carries its link: the
// drawing's metadata too.
TEST_F(PictureFiles, TheDrawingCarriesTheLinkInItsMetadata)
{
    const DrawingSettings s = test::FigureSettings(3, 5, 7, true, true, 2, 0x00FF8800);
    ASSERT_TRUE(SaveSvg(s, {}, 300, Path("figure.svg")));
    const std::vector<std::byte> svg = test::ReadAll(Path("figure.svg"));
    // The expected link is made afresh from the same settings, so this also shows that the reader
    // undoes the escaping of the markup.
    EXPECT_EQ(PictureLink(svg), SettingsLink(s));
    EXPECT_EQ(PictureLinkOfFile(Path("figure.svg"), PictureKind::Svg), SettingsLink(s));
    const std::string text(reinterpret_cast<const char*>(svg.data()), svg.size());
    EXPECT_THAT(text, ::testing::HasSubstr("<metadata><sinevane:settings"));
    // A bare ampersand is not allowed in XML text, so the link's separators must appear in the
    // file only in their escaped form, while the reader gives them back plain.
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("&a=")));
    EXPECT_THAT(text, ::testing::HasSubstr("&amp;a="));
}

TEST(PictureKinds, AreToldByTheirFirstBytes)
{
    // The RIFF rows state their length of 16, as the string would otherwise stop at the first zero
    // byte, after four letters. RIFF alone is not enough, since WAVE follows in one row, and an
    // XML declaration needs an svg element after it.
    const struct {
        std::string start;
        PictureKind kind;
    } cases[] = {
        {"\x89PNG\r\n\x1a\n", PictureKind::Png},
        {std::string("RIFF\0\0\0\0WEBPVP8L", 16), PictureKind::WebP},
        {std::string("RIFF\0\0\0\0WAVEfmt ", 16), PictureKind::None},
        {"<?xml version=\"1.0\"?>\n<svg>", PictureKind::Svg},
        {"\xEF\xBB\xBF  <svg xmlns=\"\">", PictureKind::Svg},
        {"<?xml version=\"1.0\"?>\n<html>", PictureKind::None},
        {"sinev", PictureKind::None},
        {"", PictureKind::None},
    };
    for (const auto& c : cases) EXPECT_EQ(PictureKindOf(Bytes(c.start)), c.kind) << c.start;
}

// The element's text as written, and what the reader makes of it.
TEST(DrawingMetadata, IsReadOnlyWhenItIsPlainlyALink)
{
    // Character references count in decimal and in hex: &#38; is an ampersand and &#x32; is the
    // digit 2. Refused are unknown or empty references, values such as 0x100 or a line break, raw
    // bytes outside ASCII, an element left open or empty, and a text one character over
    // MaxPictureLink. A longer element name with the same beginning is passed over.
    const struct {
        std::string inside;
        std::optional<std::string> link;
    } cases[] = {
        {LinkElement("a=1&b=2"), "a=1&b=2"},
        {"<sinevane:settings>a=1&#38;b=&#x32;&lt;&gt;&quot;&apos;</sinevane:settings>", "a=1&b=2<>\"'"},
        {"<sinevane:settingsx>a=1</sinevane:settingsx><sinevane:settings>a=2</sinevane:settings>", "a=2"},
        {"<sinevane:settings>a=1&bogus;</sinevane:settings>", std::nullopt},
        {"<sinevane:settings>a=&#x100;</sinevane:settings>", std::nullopt},
        {"<sinevane:settings>a=&#10;</sinevane:settings>", std::nullopt},
        {"<sinevane:settings>a=&#;</sinevane:settings>", std::nullopt},
        {"<sinevane:settings>a=\xC3\xA9</sinevane:settings>", std::nullopt},
        {"<sinevane:settings>a=1", std::nullopt},
        {"<sinevane:settings/>", std::nullopt},
        {"<sinevane:settings>" + std::string(MaxPictureLink + 1, 'a') + "</sinevane:settings>", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string svg = "<?xml version=\"1.0\"?>\n<svg><metadata>" + c.inside + "</metadata></svg>";
        // Only the first 80 characters are printed, since the overlong case would flood the
        // message.
        EXPECT_EQ(PictureLink(Bytes(svg)), c.link) << c.inside.substr(0, 80);
    }
    // Outside the metadata it is not the drawing's.
    EXPECT_EQ(PictureLink(Bytes("<svg><text>" + LinkElement("a=1") + "</text></svg>")), std::nullopt);
}

// Each cut of a picture, and each damaged chunk length, gives the link only
// where it is whole.
TEST(BrokenPictures, GiveNoLinkAndReadNoFurther)
{
    for (const ImageFormat format : {ImageFormat::Png, ImageFormat::WebP}) {
        const TestPicture p = test::Pattern(9, 7, 3, false);
        ImageView view = p.View();
        view.Link = "a=1&b=2";
        std::vector<std::byte> file = EncodeImage(format, view);
        // A cut near the end may lose only what follows the link, so either answer is allowed,
        // none or the exact link, but never a part of it.
        for (std::size_t cut = 0; cut < file.size(); ++cut) {
            const std::optional<std::string> link = PictureLink(std::span(file).first(cut));
            if (link) {
                EXPECT_EQ(*link, view.Link) << cut;
            }
        }
        // The first chunk's length as large as a length can be.
        const std::size_t length = format == ImageFormat::Png ? 8 : 16;
        // Four bytes of 0xFF read as 4294967295 in either byte order, so one loop serves PNG's
        // big-endian length at 8 and WebP's little-endian one at 16, after the 12-byte header and
        // the chunk's name.
        for (std::size_t i = 0; i < 4; ++i) file[length + i] = std::byte(0xFF);
        EXPECT_EQ(PictureLink(file), std::nullopt) << FormatInfo(format).Extension;
    }

    // A text chunk of another keyword, or compressed, is not ours.
    const TestPicture p = test::Pattern(5, 5, 2, false);
    ImageView view = p.View();
    view.Link = "a=1";
    std::vector<std::byte> png = EncodeImage(ImageFormat::Png, view);
    const auto keyword = std::search(png.begin(), png.end(), LinkKeyword.begin(), LinkKeyword.end(),
                                     [](std::byte b, char c) { return b == std::byte(c); });
    // The position is used as an index and written through below, so the test must stop here if
    // the keyword was not found.
    ASSERT_NE(keyword, png.end());
    std::vector<std::byte> compressed = png;
    // In an iTXt chunk a zero byte ends the keyword and the compression flag follows it, hence the
    // one added to the keyword's size. The change is made in a copy, so that the keyword test
    // below starts from an uncompressed chunk.
    compressed[std::size_t(keyword - png.begin()) + LinkKeyword.size() + 1] = std::byte(1);
    EXPECT_EQ(PictureLink(compressed), std::nullopt);
    *keyword = std::byte('S');
    EXPECT_EQ(PictureLink(png), std::nullopt);
}

} // namespace
} // namespace sinevane
