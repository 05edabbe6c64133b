/*
 * Checks how drawing settings become a record of sixteen 32-bit cells, how that record becomes 64
 * little-endian bytes, and how a file of those bytes is written and read back. The first tests
 * work in memory, building records and applying them to settings objects, to pin down the byte
 * layout, the signature and which bits of a cell count. The later ones use real files in a
 * temporary directory that the fixture makes for each test, covering round trips, length,
 * replacement and errors. Loading takes two steps: LoadSettingsFile yields a record, and
 * ApplySettingsRecord then copies it into the settings or returns false.
 */
#include "settings_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "file_io.h"

namespace sinevane {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const std::string& path)
{
    // A file that can't be opened reads as an empty vector, so a comparison with expected bytes
    // fails instead of throwing.
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take raw bytes without skipping white space, so values such as 0x20
    // or 0x0A in a record survive.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The stream is local, so its destructor flushes and closes the file before the caller goes on
    // to load it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Yields the same element type as ReadAll, so a record and a file's contents can be compared
// directly.
std::vector<uint8_t> Bytes(const SettingsRecord& record)
{
    std::vector<uint8_t> out;
    for (const std::byte b : ToBytes(record)) out.push_back(std::to_integer<uint8_t>(b));
    return out;
}

// A record with a valid signature and recognisable values: figure type 2, pen shape 3, smooth and
// grid on, 650 samples, step index 4. Other tests overwrite single cells of it, so a changed
// result can be traced to the cell they touched.
SettingsRecord SignedRecord()
{
    SettingsRecord r;
    r.Cells = {'s', 'i', 'n', 'e', 'v', 2, 3, 0x00123456, 1, 1, 650, 4,
               std::bit_cast<uint32_t>(1.5f), std::bit_cast<uint32_t>(-2.25f),
               std::bit_cast<uint32_t>(100.0f), std::bit_cast<uint32_t>(-0.001f)};
    return r;
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so it needs a writable string; the finished name is
        // copied to dir_ after it succeeds.
        std::string pattern = (fs::temp_directory_path() / "settings-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp failed fatally. dir_ is then still empty and
        // there is nothing to remove.
        if (dir_.empty()) return;
        ::chmod(dir_.c_str(), 0755);
        // With an error code, remove_all reports a failed clean-up here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (fs::path(dir_) / name).string(); }

    std::string dir_;
};

TEST(SettingsRecordTest, StartUpRecordBytes)
{
    // Written out by hand so that the layout is checked against fixed bytes and not against the
    // encoder itself. The low byte comes first: 0x90, 0x01 is 0x0190, or 400.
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
    EXPECT_EQ(Bytes(MakeSettingsRecord(DrawingSettings{})), expected);
}

TEST(SettingsRecordTest, CellsAreLittleEndian)
{
    std::array<std::byte, 64> bytes{};
    // The 64 values are distinct modulo 256, so a swapped or misplaced byte shows. Cell 0 takes
    // 0x01, 0x08, 0x0F, 0x16 and reads 0x160F0801; cell 15 starts at byte 60, where 421 wraps to
    // 0xA5.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::byte(i * 7 + 1); // 1, 8, 15, 22, ...
    const SettingsRecord r = FromBytes(bytes);
    EXPECT_EQ(r.Cells[0], 0x160F0801u);
    EXPECT_EQ(r.Cells[15], 0xBAB3ACA5u);
    EXPECT_EQ(ToBytes(r), bytes);

    SettingsRecord one;
    // Cell 7 starts at byte 7 * 4 = 28, lowest byte first.
    one.Cells[7] = 0x00ABCDEF;
    const auto out = ToBytes(one);
    EXPECT_EQ(out[28], std::byte(0xEF));
    EXPECT_EQ(out[29], std::byte(0xCD));
    EXPECT_EQ(out[30], std::byte(0xAB));
    EXPECT_EQ(out[31], std::byte(0x00));
}

TEST(SettingsRecordTest, SignatureIsReadFromLowBytesOnly)
{
    // Junk above the low byte of a cell is accepted, while a letter of the other case, or one
    // shifted out of the low byte as in 's' << 8, is refused.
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
        // Replaces just the five signature cells; the rest stays valid, so a refusal can come from
        // the signature alone.
        std::copy(c.cells.begin(), c.cells.end(), r.Cells.begin());
        EXPECT_EQ(HasSignature(r), c.accepted) << std::hex << c.cells[0];

        DrawingSettings s;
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
    // These four fields have no cell in the record, so the values set here must come through the
    // call unchanged.
    DrawingSettings s;
    s.PaletteIndex = 6;
    s.HeldValue = 2;
    s.StepUp = false;
    s.Busy = true;
    ASSERT_TRUE(ApplySettingsRecord(SignedRecord(), s));

    DrawingSettings expected;
    expected.FigureType = 2;
    expected.PenShape = 3;
    expected.PenColor = 0x00123456;
    expected.Smooth = true;
    expected.Grid = true;
    expected.StepCount = 650;
    expected.StepIndex = 4;
    // The step size isn't stored either; it is looked up in the table from the step index.
    expected.StepSize = StepSizes[4];
    expected.Coefficients = {1.5f, -2.25f, 100.0f, -0.001f};
    expected.PaletteIndex = 6; // never stored, never loaded
    expected.HeldValue = 2;
    expected.StepUp = false;
    expected.Busy = true;
    EXPECT_EQ(s, expected);
}

TEST(SettingsRecordTest, CellsReadOnlyTheirMeaningfulBits)
{
    // Smooth and grid are on only if the whole cell equals 1, so 0x101 is off although its low
    // byte is 1. The sample count keeps 16 bits (0x00010190 gives 400), figure type and pen shape
    // keep 8, and the colour keeps all 32. Figure type isn't range-checked: 255 passes through.
    const struct {
        std::size_t cell;
        uint32_t value;
        void (*check)(const DrawingSettings&);
    } cases[] = {
        {SmoothCell, 2, [](const DrawingSettings& s) { EXPECT_FALSE(s.Smooth); }},
        {SmoothCell, 0x101, [](const DrawingSettings& s) { EXPECT_FALSE(s.Smooth); }},
        {SmoothCell, 0xFFFFFFFF, [](const DrawingSettings& s) { EXPECT_FALSE(s.Smooth); }},
        {GridCell, 2, [](const DrawingSettings& s) { EXPECT_FALSE(s.Grid); }},
        {GridCell, 0x80000001, [](const DrawingSettings& s) { EXPECT_FALSE(s.Grid); }},
        {StepCountCell, 0x00010190, [](const DrawingSettings& s) { EXPECT_EQ(s.StepCount, 400); }},
        {StepCountCell, 0xFFFF03CF, [](const DrawingSettings& s) { EXPECT_EQ(s.StepCount, 975); }},
        {FigureTypeCell, 0x1203, [](const DrawingSettings& s) { EXPECT_EQ(s.FigureType, 3); }},
        {FigureTypeCell, 0xFF, [](const DrawingSettings& s) { EXPECT_EQ(s.FigureType, 255); }},
        {PenShapeCell, 0xFFFFFF04, [](const DrawingSettings& s) { EXPECT_EQ(s.PenShape, 4); }},
        {PenColorCell, 0xFF00FF00, [](const DrawingSettings& s) { EXPECT_EQ(s.PenColor, 0xFF00FF00u); }},
        // Out-of-range step indices are clamped so the step size stays a table entry.
        {StepIndexCell, 0,
         [](const DrawingSettings& s) {
             EXPECT_EQ(s.StepIndex, 1);
             EXPECT_EQ(s.StepSize, StepSizes[1]);
         }},
        {StepIndexCell, 200,
         [](const DrawingSettings& s) {
             EXPECT_EQ(s.StepIndex, 13);
             EXPECT_EQ(s.StepSize, 10.0f);
         }},
        {StepIndexCell, 14,
         [](const DrawingSettings& s) {
             EXPECT_EQ(s.StepIndex, 13);
             EXPECT_EQ(s.StepSize, 10.0f);
         }},
        {StepIndexCell, 0x10D,
         [](const DrawingSettings& s) {
             // The low byte 0x0D is already 13, the highest index allowed.
             EXPECT_EQ(s.StepIndex, 13);
             EXPECT_EQ(s.StepSize, 10.0f);
         }},
        {StepIndexCell, 0xFF000001,
         [](const DrawingSettings& s) {
             // The low byte is taken before clamping; clamping the whole cell would have given 13
             // instead of 1.
             EXPECT_EQ(s.StepIndex, 1);
             EXPECT_EQ(s.StepSize, 0.001f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " = 0x" << std::hex << c.value);
        SettingsRecord r = SignedRecord();
        r.Cells[c.cell] = c.value;
        DrawingSettings s;
        // An odd value in a cell after the signature doesn't make the record fail; it is masked or
        // clamped.
        ASSERT_TRUE(ApplySettingsRecord(r, s));
        c.check(s);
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
    // Kept as bit patterns because float comparison can't judge them: a NaN differs from itself,
    // and -0 equals 0.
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
        // For n from 0 to 3 the figure types are 1, 2, 3, 1, the pen shapes 4 down to 1 and the
        // step indices 1, 5, 9, 13. The indices stay within 1 to 13, so clamping on load can't
        // alter them.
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

        // n advances here, after its last use for this pattern's settings.
        const std::string path = Path("round" + std::to_string(n++) + ".q3d");
        SaveSettingsFile(path, saved);

        DrawingSettings loaded;
        loaded.PaletteIndex = 1;
        ASSERT_TRUE(ApplySettingsRecord(LoadSettingsFile(path), loaded));
        // Compares integer cells, so NaN coefficients and the differing palette index don't upset
        // the result.
        EXPECT_EQ(MakeSettingsRecord(loaded), MakeSettingsRecord(saved));
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(std::bit_cast<uint32_t>(loaded.Coefficients[k]), bits[k]) << path << " " << k;
        }
        EXPECT_EQ(loaded.StepSize, saved.StepSize);
        EXPECT_EQ(loaded.PaletteIndex, 1) << "a load leaves the palette selection";
    }
}

TEST_F(SettingsFileTest, OnlyTheFirst64BytesAreNeeded)
{
    const std::vector<uint8_t> record = Bytes(SignedRecord());

    std::vector<uint8_t> longer = record;
    longer.insert(longer.end(), {'x', 0xFF, 0});
    WriteAll(Path("long.q3d"), longer);
    EXPECT_EQ(LoadSettingsFile(Path("long.q3d")), SignedRecord());

    std::vector<uint8_t> exact65 = record;
    exact65.push_back(0);
    WriteAll(Path("65.q3d"), exact65);
    EXPECT_EQ(LoadSettingsFile(Path("65.q3d")), SignedRecord());

    // One byte short, a single byte and an empty file must each throw a FileError whose message
    // contains the path.
    for (const std::size_t size : {std::size_t(63), std::size_t(1), std::size_t(0)}) {
        const std::string path = Path("short" + std::to_string(size) + ".q3d");
        WriteAll(path, std::vector<uint8_t>(record.begin(), record.begin() + std::ptrdiff_t(size)));
        try {
            LoadSettingsFile(path);
            ADD_FAILURE() << size << " bytes loaded";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

TEST_F(SettingsFileTest, MissingFileIsAnErrorNamingIt)
{
    const std::string path = Path("nowhere.q3d");
    try {
        LoadSettingsFile(path);
        ADD_FAILURE() << "a missing file loaded";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST_F(SettingsFileTest, WriteProtectedFileLoads)
{
    const std::string path = Path("protected.q3d");
    WriteAll(path, Bytes(SignedRecord()));
    // Loading must not ask for write access, which this mode denies to an ordinary user.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(LoadSettingsFile(path), SignedRecord());
}

TEST_F(SettingsFileTest, SaveOverAnExistingFileReplacesIt)
{
    const std::string path = Path("old.q3d");
    // Longer than a record on purpose: if the old contents weren't cut off, 36 bytes of 0xAA would
    // remain after the new 64.
    WriteAll(path, std::vector<uint8_t>(100, 0xAA));
    DrawingSettings s;
    s.StepCount = 850;
    SaveSettingsFile(path, s);
    EXPECT_EQ(ReadAll(path), Bytes(MakeSettingsRecord(s)));
}

// Failures that happen whoever runs the test.
TEST_F(SettingsFileTest, SaveWhereNoFileCanBeIsAnError)
{
    // One path lies in a directory that doesn't exist, the other is itself a directory; neither
    // failure depends on permissions, which root would bypass.
    const std::string noFolder = Path("missing/settings.q3d");
    const std::string aFolder = Path("folder");
    fs::create_directory(aFolder);
    for (const std::string& path : {noFolder, aFolder}) {
        try {
            SaveSettingsFile(path, DrawingSettings{});
            ADD_FAILURE() << "saved to " << path;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(fs::is_directory(aFolder));
    // The folder made above must be the sole entry: a failed save leaves no partial file behind
    // and doesn't create the missing directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

} // namespace
} // namespace sinevane
