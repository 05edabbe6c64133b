/*
 * Checks the 64-byte settings record at three levels: its bytes, the meaning of its cells, and
 * files on disk. Settings become a record through MakeSettingsRecord and bytes through ToBytes;
 * FromBytes and ApplySettingsRecord lead back, the latter only if the signature cells are right.
 * Expected values are spelled out as bytes or cells where the format itself is at stake, and round
 * trips cover the rest. The file tests work in a temporary folder and look at exact contents, at
 * what a load needs, and at errors that name the path.
 */
#include "core/settings_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "file_error_matcher.h"
#include "read_all.h"
#include "temp_folder.h"

namespace sinevane {
namespace {

namespace fs = std::filesystem;

using test::ReadAll;
using test::ThrowsFileError;

void WriteAll(const std::string& path, const std::vector<std::byte>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Copies the fixed-size array into a vector so that it compares directly with what ReadAll gives
// and can be cut or extended.
std::vector<std::byte> Bytes(const SettingsRecord& record)
{
    const auto bytes = ToBytes(record);
    return {bytes.begin(), bytes.end()};
}

// Filled cell by cell and not by MakeSettingsRecord, so the tests of reading do not lean on the
// writer. After the five signature cells come figure type, pen shape, pen colour, smooth, grid,
// step count, step index and the bits of the four coefficients: 16 cells of 4 bytes.
SettingsRecord SignedRecord()
{
    SettingsRecord r;
    r.Cells = {'s', 'i', 'n', 'e', 'v', 2, 3, 0x00123456, 1, 1, 650, 4,
               std::bit_cast<uint32_t>(1.5f), std::bit_cast<uint32_t>(-2.25f),
               std::bit_cast<uint32_t>(100.0f), std::bit_cast<uint32_t>(-0.001f)};
    return r;
}

using SettingsFileTest = test::TempFolderTest;

TEST(SettingsRecordTest, StartUpRecordBytes)
{
    // Every setting takes a full 4-byte cell, low byte first: 400 is 0x190 and appears as 0x90,
    // 0x01, 0, 0. Any change to these bytes changes the file format and with it how existing files
    // read.
    const std::vector<uint8_t> expected = {
        's', 0, 0, 0, 'i', 0, 0, 0, 'n', 0, 0, 0, 'e', 0, 0, 0, 'v', 0, 0, 0, //
        1, 0, 0, 0,                                                         // figure type
        1, 0, 0, 0,                                                         // pen shape
        0xFF, 0xFF, 0xFF, 0,                                                // pen colour
        0, 0, 0, 0, 0, 0, 0, 0,                                             // smooth, grid
        0x90, 0x01, 0, 0,                                                   // 400 samples
        10, 0, 0, 0,                                                        // step index
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};                    // a..d
    ASSERT_EQ(expected.size(), 64u);
    std::vector<std::byte> expectedBytes;
    for (const uint8_t b : expected) expectedBytes.push_back(std::byte(b));
    EXPECT_EQ(Bytes(MakeSettingsRecord(DrawingSettings{})), expectedBytes);
}

TEST(SettingsRecordTest, CellsAreLittleEndian)
{
    std::array<std::byte, 64> bytes{};
    // Gives neighbouring bytes different values so that a swapped byte or cell shows. Cell 15
    // starts at byte 60, where 60 * 7 + 1 = 421 keeps its low byte 0xA5; the next three are 0xAC,
    // 0xB3 and 0xBA, which read low byte first make 0xBAB3ACA5.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::byte(i * 7 + 1); // 1, 8, 15, 22, ...
    const SettingsRecord r = FromBytes(bytes);
    EXPECT_EQ(r.Cells[0], 0x160F0801u);
    EXPECT_EQ(r.Cells[15], 0xBAB3ACA5u);
    EXPECT_EQ(ToBytes(r), bytes);

    SettingsRecord one;
    // Cell 7 begins at byte 7 * 4 = 28, with its lowest byte first.
    one.Cells[7] = 0x00ABCDEF;
    const auto out = ToBytes(one);
    EXPECT_EQ(out[28], std::byte(0xEF));
    EXPECT_EQ(out[29], std::byte(0xCD));
    EXPECT_EQ(out[30], std::byte(0xAB));
    EXPECT_EQ(out[31], std::byte(0x00));
}

TEST(SettingsRecordTest, SignatureIsReadFromLowBytesOnly)
{
    // Only the low byte of each cell counts, so 0x100 | 'i' still passes as 'i', while 's' << 8
    // has a low byte of zero and fails. The comparison minds case, and one wrong cell is enough to
    // refuse the record.
    const struct {
        std::array<uint32_t, 5> cells;
        bool accepted;
    } cases[] = {
        {{'s', 'i', 'n', 'e', 'v'}, true},
        {{0xABCDEF00 | 's', 0x100 | 'i', 0xFFFFFF00 | 'n', 0x01000000 | 'e', 0x8000 | 'v'}, true},
        {{'S', 'i', 'n', 'e', 'v'}, false},
        {{'s', 'i', 'n', 'e', 'V'}, false},
        {{'s', 'i', 'n', 'e', 'w'}, false},
        {{'s', 'i', 'n', 'e', 0}, false},
        {{'s' << 8, 'i', 'n', 'e', 'v'}, false},
        {{0, 0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SettingsRecord r = SignedRecord();
        // Overwrites the five signature cells only; the cells behind them stay valid, so
        // acceptance depends on nothing but the signature.
        std::copy(c.cells.begin(), c.cells.end(), r.Cells.begin());
        EXPECT_EQ(HasSignature(r), c.accepted) << std::hex << c.cells[0];

        DrawingSettings s;
        // A palette selection other than the default makes the refused case stricter: settings
        // that were reset to defaults would differ from the copy taken here.
        s.PaletteIndex = 3;
        const DrawingSettings before = s;
        EXPECT_EQ(ApplySettingsRecord(r, s), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(s.FigureType, 2);
            EXPECT_EQ(s.StepCount, 650);
        } else {
            EXPECT_EQ(s, before) << "nothing may be applied without the signature";
        }
    }
}

TEST(SettingsRecordTest, ApplyReadsEachCellAsStored)
{
    DrawingSettings s;
    // The record has no cell for the palette selection, so the value set here must come through
    // the load unchanged.
    s.PaletteIndex = 6;
    ASSERT_TRUE(ApplySettingsRecord(SignedRecord(), s));

    DrawingSettings expected;
    expected.FigureType = 2;
    expected.PenShape = 3;
    expected.PenColor = 0x00123456;
    expected.Smooth = true;
    expected.Grid = true;
    expected.StepCount = 650;
    expected.StepIndex = 4;
    // The step size has no cell either. It is looked up from the step index, so the two cannot
    // disagree after a load.
    expected.StepSize = StepSizes[4];
    expected.Coefficients = {1.5f, -2.25f, 100.0f, -0.001f};
    expected.PaletteIndex = 6; // never stored, never loaded
    EXPECT_EQ(s, expected);
}

TEST(SettingsRecordTest, CellsReadOnlyTheirMeaningfulBits)
{
    // Each case changes one cell of a signed record and says what then differs
    // from the record as stored: nothing else may change.
    const struct {
        // Smooth and grid are on only if the whole cell equals 1: 0x101 is off although its low
        // byte is 1. The step count keeps 16 bits, so 0xFFFF03CF gives 0x03CF = 975. Figure type
        // and pen shape keep 8 bits, and the pen colour all 32. The step index is held to 1 to 13:
        // 0 becomes 1, while 14 and 200 become 13.
        std::size_t cell;
        uint32_t value;
        void (*expect)(DrawingSettings&);
    } cases[] = {
        {SmoothCell, 2, [](DrawingSettings& s) { s.Smooth = false; }},
        {SmoothCell, 0x101, [](DrawingSettings& s) { s.Smooth = false; }},
        {SmoothCell, 0xFFFFFFFF, [](DrawingSettings& s) { s.Smooth = false; }},
        {GridCell, 2, [](DrawingSettings& s) { s.Grid = false; }},
        {GridCell, 0x80000001, [](DrawingSettings& s) { s.Grid = false; }},
        {StepCountCell, 0x00010190, [](DrawingSettings& s) { s.StepCount = 400; }},
        {StepCountCell, 0xFFFF03CF, [](DrawingSettings& s) { s.StepCount = 975; }},
        {FigureTypeCell, 0x1203, [](DrawingSettings& s) { s.FigureType = 3; }},
        {FigureTypeCell, 0xFF, [](DrawingSettings& s) { s.FigureType = 255; }},
        {PenShapeCell, 0xFFFFFF04, [](DrawingSettings& s) { s.PenShape = 4; }},
        {PenColorCell, 0xFF00FF00, [](DrawingSettings& s) { s.PenColor = 0xFF00FF00u; }},
        // Out-of-range step indices are clamped so the step size stays a table entry.
        {StepIndexCell, 0, [](DrawingSettings& s) { s.StepIndex = 1, s.StepSize = 0.001f; }},
        {StepIndexCell, 200, [](DrawingSettings& s) { s.StepIndex = 13, s.StepSize = 10.0f; }},
        {StepIndexCell, 14, [](DrawingSettings& s) { s.StepIndex = 13, s.StepSize = 10.0f; }},
        {StepIndexCell, 0x10D, [](DrawingSettings& s) { s.StepIndex = 13, s.StepSize = 10.0f; }},
        {StepIndexCell, 0xFF000001, [](DrawingSettings& s) { s.StepIndex = 1, s.StepSize = 0.001f; }},
    };
    DrawingSettings stored;
    ASSERT_TRUE(ApplySettingsRecord(SignedRecord(), stored));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " = 0x" << std::hex << c.value);
        SettingsRecord r = SignedRecord();
        r.Cells[c.cell] = c.value;
        DrawingSettings s;
        ASSERT_TRUE(ApplySettingsRecord(r, s));
        // Starts from the unchanged record's settings and applies the one difference, so the
        // comparison also catches a cell that disturbs some other setting.
        DrawingSettings expected = stored;
        c.expect(expected);
        EXPECT_EQ(s, expected);
    }
}

TEST_F(SettingsFileTest, StartUpSettingsSaveAsExactly64Bytes)
{
    const std::string path = Path("start.q3d");
    SaveSettingsFile(path, DrawingSettings{});
    EXPECT_EQ(ReadAll(path), Bytes(MakeSettingsRecord(DrawingSettings{})));
    EXPECT_EQ(fs::file_size(path), 64u);
}

TEST_F(SettingsFileTest, SaveAndLoadRestoreEveryStoredSettingBitForBit)
{
    // Coefficients are given as bit patterns because a float literal cannot express NaN payloads,
    // and arithmetic on a signalling NaN could alter it. They have to pass through saving and
    // loading as plain bits.
    const uint32_t patterns[][4] = {
        {0x7FC12345, 0xFFA00001, 0x7F800001, 0x80000000}, // NaN payloads, a signalling NaN, -0
        {std::bit_cast<uint32_t>(1000.0f), std::bit_cast<uint32_t>(-1000.0f),
         std::bit_cast<uint32_t>(1000.0001f), std::bit_cast<uint32_t>(-999.999f)},
        {0x7F800000, 0xFF800000, 0x00000001, 0x7F7FFFFF}, // infinities, smallest and largest
        {std::bit_cast<uint32_t>(0.1f), std::bit_cast<uint32_t>(12.345f), 0, 0x807FFFFF},
    };
    int n = 0;
    for (const auto& bits : patterns) {
        DrawingSettings saved;
        // The settings vary with n so that each file differs: over the four runs the figure type
        // is 1, 2, 3, 1, the pen shape 4, 3, 2, 1 and the step index 1, 5, 9, 13, which touches
        // both ends of the step table.
        saved.FigureType = uint8_t(1 + n % 3);
        saved.PenShape = uint8_t(4 - n);
        saved.PenColor = Palette[std::size_t(n + 2)];
        saved.PaletteIndex = 4;
        saved.Smooth = n % 2 == 0;
        saved.Grid = n % 2 == 1;
        saved.StepCount = uint16_t(975 + n);
        saved.StepIndex = uint8_t(1 + 4 * n);
        saved.StepSize = StepSizes[saved.StepIndex];
        for (int k = 0; k < 4; ++k) saved.Coefficients[k] = std::bit_cast<float>(bits[k]);

        // The counter moves on here, after every setting derived from it has been filled in;
        // incrementing it earlier would change those values.
        const std::string path = Path("round" + std::to_string(n++) + ".q3d");
        SaveSettingsFile(path, saved);

        DrawingSettings loaded;
        loaded.PaletteIndex = 1;
        ASSERT_TRUE(ApplySettingsRecord(LoadSettingsFile(path), loaded));
        // Records compare their cells as integers, so NaN coefficients can match here, which they
        // would not do as floats.
        EXPECT_EQ(MakeSettingsRecord(loaded), MakeSettingsRecord(saved));
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(std::bit_cast<uint32_t>(loaded.Coefficients[k]), bits[k]) << path << " " << k;
        }
        EXPECT_EQ(loaded.StepSize, saved.StepSize);
        EXPECT_EQ(loaded.PaletteIndex, 1) << "a load leaves the palette selection";
    }
}

// The record is the first 64 bytes; what follows is ignored, a shorter file
// is an error naming it, as is a missing one.
TEST_F(SettingsFileTest, OnlyTheFirst64BytesAreNeeded)
{
    const std::vector<std::byte> record = Bytes(SignedRecord());
    const struct {
        const char* name;
        std::optional<std::size_t> size; // of the record's bytes written; none: no file
        std::vector<std::byte> more;     // written after them
        bool loads;
    } cases[] = {
        {"long", 64, {std::byte('x'), std::byte(0xFF), std::byte(0)}, true},
        {"65", 64, {std::byte(0)}, true},
        {"64", 64, {}, true},
        {"63", 63, {}, false},
        {"1", 1, {}, false},
        {"0", 0, {}, false},
        {"missing", std::nullopt, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".q3d");
        if (c.size) {
            // Takes only the leading part of a valid record, so the short files fail for their
            // length and not for a bad signature. When no size is given nothing is written and the
            // path stays missing.
            std::vector<std::byte> content(record.begin(), record.begin() + std::ptrdiff_t(*c.size));
            content.insert(content.end(), c.more.begin(), c.more.end());
            WriteAll(path, content);
        }
        if (c.loads) {
            EXPECT_EQ(LoadSettingsFile(path), SignedRecord());
        } else {
            EXPECT_THAT([&] { LoadSettingsFile(path); }, ThrowsFileError(path));
        }
    }
}

TEST_F(SettingsFileTest, WriteProtectedFileLoads)
{
    const std::string path = Path("protected.q3d");
    WriteAll(path, Bytes(SignedRecord()));
    // With only read permission left, a loader that opened the file for writing as well would be
    // refused, unless the test runs as a user to whom permissions do not apply.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(LoadSettingsFile(path), SignedRecord());
}

TEST_F(SettingsFileTest, SaveOverAnExistingFileReplacesIt)
{
    const std::string path = Path("old.q3d");
    // The old file is longer than a record, so 36 of its bytes would remain at the end if saving
    // overwrote it without cutting it to 64.
    WriteAll(path, std::vector<std::byte>(100, std::byte(0xAA)));
    DrawingSettings s;
    s.StepCount = 850;
    SaveSettingsFile(path, s);
    EXPECT_EQ(ReadAll(path), Bytes(MakeSettingsRecord(s)));
}

// Failures that happen whoever runs the test.
TEST_F(SettingsFileTest, SaveWhereNoFileCanBeIsAnError)
{
    // One path lies in a folder that does not exist, the other is itself a folder. Neither depends
    // on permissions, so both fail for a privileged user too.
    const std::string noFolder = Path("missing/settings.q3d");
    const std::string aFolder = Path("folder");
    fs::create_directory(aFolder);
    for (const std::string& path : {noFolder, aFolder}) {
        EXPECT_THAT([&] { SaveSettingsFile(path, DrawingSettings{}); }, ThrowsFileError(path));
    }
    EXPECT_TRUE(fs::is_directory(aFolder));
    // The folder made above is the only entry allowed: a failed save must not leave a partial or
    // temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 1);
}

} // namespace
} // namespace sinevane
