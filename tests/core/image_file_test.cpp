/*
 * Checks how a drawn surface becomes the bytes of a bitmap file and how those bytes reach the
 * disk. The encoding tests look at EncodeBitmapFile's result in memory; the saving tests then take
 * that result as the truth for what SaveBitmapFile wrote. Failed saves are provoked by a size
 * limit or a missing folder, and counting the folder's entries shows whether a temporary file
 * stayed. The last test covers the extension taken from a path.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_error_matcher.h"
#include "file_io.h"
#include "image_file.h"
#include "little_endian.h"
#include "read_all.h"
#include "renderer.h"
#include "temp_folder.h"

namespace sinevane {
namespace {

namespace fs = std::filesystem;

using test::ReadAll;
using test::ThrowsFileError;

// Saves land in a folder of their own, so a left temporary file shows.
using ImageFileTest = test::TempFolderTest;

TEST(BitmapFileTest, HeadersDescribeAn800Square32BitBottomUpImage)
{
    auto surface = std::make_unique<RenderSurface>();
    const auto bytes = EncodeBitmapFile(*surface);
    // 54 header bytes, then 2560000 of pixels. An assertion, because the reads below index into
    // the bytes.
    ASSERT_EQ(bytes.size(), 54u + 800 * 800 * 4);
    EXPECT_EQ(char(bytes[0]), 'B');
    EXPECT_EQ(char(bytes[1]), 'M');
    // The two sizes differ by the headers: 2560054 at offset 2 is the whole file, 2560000 at 34
    // the pixels alone. The positive height at 22 is what marks the rows as bottom-up.
    const struct {
        std::size_t offset;
        uint32_t value;
    } fields32[] = {{2, 2560054}, {6, 0},        {10, 54}, {14, 40}, {18, 800}, {22, 800},
                    {30, 0},      {34, 2560000}, {38, 0},  {42, 0},  {46, 0},   {50, 0}};
    for (const auto& f : fields32) EXPECT_EQ(GetLE32(bytes, f.offset), f.value) << "offset " << f.offset;
    EXPECT_EQ(GetLE16(bytes, 26), 1);  // planes
    EXPECT_EQ(GetLE16(bytes, 28), 32); // bits per pixel
}

TEST(BitmapFileTest, PixelsAreBlueGreenRedZeroWithTheBottomRowFirst)
{
    auto surface = std::make_unique<RenderSurface>();
    surface->Fill(White);
    surface->SetPixel(0, 799, 0x00112233); // bottom-left: first pixel of the file
    surface->SetPixel(799, 0, 0x00445566); // top-right: last pixel of the file
    surface->SetPixel(1, 0, 0x00ABCDEF);
    surface->SetPixel(2, 0, 0x7F000001); // a top byte of its own is kept
    const auto bytes = EncodeBitmapFile(*surface);
    EXPECT_EQ(GetLE32(bytes, 54), 0x00112233u);
    EXPECT_EQ(uint8_t(bytes[54]), 0x33); // blue byte first
    EXPECT_EQ(GetLE32(bytes, bytes.size() - 4), 0x00445566u);
    // The surface's top row is the file's last, so (1, 0) is pixel 799 * 800 + 1 = 639201, at byte
    // 2556858.
    EXPECT_EQ(GetLE32(bytes, 54 + (799 * 800 + 1) * 4), 0x00ABCDEFu);
    EXPECT_EQ(GetLE32(bytes, 54 + (799 * 800 + 2) * 4), 0x7F000001u);
    EXPECT_EQ(GetLE32(bytes, 54 + 4), White);
}

TEST_F(ImageFileTest, SavedFileHoldsTheEncodedBytes)
{
    auto surface = std::make_unique<RenderSurface>();
    surface->Fill(0x00102030);
    const fs::path file = Dir() / "figure.bmp";
    SaveBitmapFile(*surface, file.string());
    EXPECT_EQ(ReadAll(file), EncodeBitmapFile(*surface));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 1);
}

// A file-size limit makes the write fail part way, also for a user whom
// permissions do not stop.
class FileSizeLimit {
public:
    // Lowers the soft limit alone: a process without privileges could not raise a lowered hard
    // limit again. SIGXFSZ would by default end the process; ignored, it lets the write return an
    // error.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    // The limit goes back first, so the signal is still ignored for as long as the small limit
    // holds.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(ImageFileTest, FailedSaveKeepsTheOldFileAndNamesTheFile)
{
    const fs::path file = Dir() / "old.bmp";
    // The unnamed stream closes at the end of this statement, so the old content is on disk before
    // the save starts.
    std::ofstream(file) << "old content";

    auto surface = std::make_unique<RenderSurface>();
    {
        // 4096 bytes are far fewer than the 2560054 needed. The limit covers the whole process, so
        // the block ends it before the checks.
        FileSizeLimit limit(4096);
        EXPECT_THAT([&] { SaveBitmapFile(*surface, file.string()); }, ThrowsFileError(file.string()));
    }
    std::vector<std::byte> expected(11);
    std::memcpy(expected.data(), "old content", 11);
    EXPECT_EQ(ReadAll(file), expected);
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 1) << "temporary file left";
}

TEST_F(ImageFileTest, SaveIntoAMissingFolderFailsWithTheReason)
{
    auto surface = std::make_unique<RenderSurface>();
    const fs::path file = Dir() / "no-such-folder" / "x.bmp";
    EXPECT_THAT([&] { SaveBitmapFile(*surface, file.string()); }, ThrowsFileError("No such file or directory"));
}

TEST_F(ImageFileTest, SaveOverAnExistingFileKeepsItsPermissions)
{
    const fs::path file = Dir() / "shared.bmp";
    std::ofstream(file) << "x";
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so permissions
    // that were not carried over would show.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    auto surface = std::make_unique<RenderSurface>();
    SaveBitmapFile(*surface, file.string());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::file_size(file), 2560054u);
}

// The format follows the file name's last dot, never a folder's.
TEST(LowerExtension, OfTheFileNameLowerCased)
{
    // ".png" has the extension "png" here, where std::filesystem would see a name without one; a
    // dot at the end gives an empty extension.
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {
        {"knot.png", "png"},          {"KNOT.PnG", "png"},       {"out/knot.bmp", "bmp"},
        {"frames.png/knot", ""},      {"knot", ""},              {"knot.", ""},
        {"knot.tar.webp", "webp"},    {".png", "png"},           {"/tmp/a.b/c.BMP", "bmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(LowerExtension(c.path), c.extension) << c.path;
}

} // namespace
} // namespace sinevane
