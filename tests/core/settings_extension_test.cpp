// The extension block after the settings record: its bytes, its values, and
// what a reader makes of blocks that are empty, unknown, newer or damaged.

#include "core/settings_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "read_all.h"
#include "temp_folder.h"

namespace sinevane {
namespace {

using test::ReadAll;
using testing::HasSubstr;

// Truncates whatever stood at the path and writes in binary mode, so the file holds exactly these
// bytes. The stream closes when the function returns, which flushes it, so a caller may read the
// file straight away.
void WriteAll(const std::string& path, const std::vector<std::byte>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Takes ints so that characters and values such as 0xFF can stand in one list; std::byte has no
// implicit conversion from either.
std::vector<std::byte> Raw(std::initializer_list<int> bytes)
{
    std::vector<std::byte> out;
    for (const int b : bytes) out.push_back(std::byte(b));
    return out;
}

// The first part is taken by value and grown in place, so calls can be nested on temporaries
// without changing a vector the caller still uses, such as a value joined into several cases.
std::vector<std::byte> Join(std::vector<std::byte> a, const std::vector<std::byte>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Its figure type and step count differ from the start-up values 1 and 400, so a reader that
// merely returned default settings would not pass for one that read the record.
SettingsRecord StoredRecord()
{
    DrawingSettings s;
    s.FigureType = 2;
    s.StepCount = 777;
    s.Coefficients = {1.5f, -2.25f, 100.0f, -0.001f};
    return MakeSettingsRecord(s);
}

std::vector<std::byte> RecordBytes()
{
    const auto bytes = ToBytes(StoredRecord());
    return {bytes.begin(), bytes.end()};
}

// A block header as the layout gives it, with any version and count.
std::vector<std::byte> Header(uint16_t version, uint32_t count)
{
    // Eight signature characters, two bytes of version and four of count make 14 bytes. The count
    // is written as given and not checked against what follows, which lets a case claim more bytes
    // than it supplies.
    std::vector<std::byte> out;
    for (const char c : ExtensionSignature) out.push_back(std::byte(c));
    PutLE16(out, version);
    PutLE32(out, count);
    return out;
}

// The length is a parameter of its own, not taken from the bytes, so that a case can make the two
// disagree: Value(3, 3, ...) with two bytes behind it claims one byte too many.
std::vector<std::byte> Value(uint16_t tag, uint32_t length, const std::vector<std::byte>& bytes)
{
    std::vector<std::byte> out;
    PutLE16(out, tag);
    PutLE32(out, length);
    return Join(out, bytes);
}

// Hands the reader an intact record and only varies what comes after it. The name given here is
// the one that the warnings quote.
SettingsFileContent Read(const std::vector<std::byte>& after)
{
    const auto record = ToBytes(StoredRecord());
    return ReadSettingsBytes(record, after, "x.q3d");
}

TEST(SettingsExtensionTest, BlockBytesFollowTheLayout)
{
    SettingsExtension extension;
    // The higher tag is set first, yet tag 7 comes first in the expected bytes, since values are
    // kept in tag order. The count of 15 covers the values with their 6-byte headers, but not the
    // block's own 14-byte header.
    extension.Set(0x0102, {0xAA, 0xBB, 0xCC});
    extension.Set(7, {});
    const std::vector<std::byte> expected =
        Join(RecordBytes(), Raw({'s', 'i', 'n', 'e', 'v', 'e', 'x', 't', // signature
                                 1, 0,                                   // version
                                 15, 0, 0, 0,                            // 6 + 0 + 6 + 3 bytes of values
                                 7, 0, 0, 0, 0, 0,                       // tag 7, nothing
                                 2, 1, 3, 0, 0, 0, 0xAA, 0xBB, 0xCC}));  // tag 0x102, three bytes
    EXPECT_EQ(SettingsFileBytes(StoredRecord(), extension), expected);
}

TEST(SettingsExtensionTest, EmptyExtensionWritesTheRecordAlone)
{
    // With no values there is not even a block header, so such a file stays at the 64 bytes of a
    // plain record.
    EXPECT_EQ(SettingsFileBytes(StoredRecord(), {}), RecordBytes());
}

TEST(SettingsExtensionTest, ValuesStayInTagOrderOneEach)
{
    SettingsExtension e;
    EXPECT_TRUE(e.Empty());
    // The tags arrive as 30, 10, 20 and then 10 again. The last call replaces the bytes of the
    // value already there, which is why three values remain, not four, and the first holds {9, 9}.
    e.Set(30, {3});
    e.Set(10, {1});
    e.Set(20, {2});
    e.Set(10, {9, 9});
    ASSERT_EQ(e.Values.size(), 3u);
    EXPECT_EQ(e.Values[0], (ExtensionValue{10, {9, 9}}));
    EXPECT_EQ(e.Values[1].Tag, 20);
    EXPECT_EQ(e.Values[2].Tag, 30);
    ASSERT_NE(e.Find(20), nullptr);
    EXPECT_EQ(e.Find(20)->Bytes, std::vector<uint8_t>{2});
    // Tag 25 falls between the stored 20 and 30. A search in sorted values stops at 30 for it, so
    // the tag found has to be compared before a value is returned.
    EXPECT_EQ(e.Find(25), nullptr);
    EXPECT_TRUE(e.Remove(20));
    EXPECT_FALSE(e.Remove(20));
    EXPECT_EQ(e.Find(20), nullptr);
    EXPECT_FALSE(e.Empty());
}

TEST(SettingsExtensionTest, TypedValuesAreLittleEndian)
{
    EXPECT_EQ(IntValueBytes(0x01020304), (std::vector<uint8_t>{4, 3, 2, 1}));
    // In two's complement -2 is 0xFFFFFFFE, so its low byte FE comes first. Likewise 1.0f has the
    // bits 0x3F800000 and ends in 3F. Text is stored as its plain bytes, with neither a terminator
    // nor a length of its own.
    EXPECT_EQ(IntValueBytes(-2), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(FloatValueBytes(1.0f), (std::vector<uint8_t>{0, 0, 0x80, 0x3F}));
    EXPECT_EQ(TextValueBytes("h\xC3\xA9"), (std::vector<uint8_t>{'h', 0xC3, 0xA9}));

    SettingsExtension e;
    e.SetInt(1, std::numeric_limits<int32_t>::min());
    e.SetFloat(2, -0.0f);
    // The length 3 is given explicitly because a string built from the bare literal would end at
    // the zero byte. The value has to keep that zero and the b after it.
    e.SetText(3, std::string("a\0b", 3));
    e.Set(4, {1, 2, 3});
    EXPECT_EQ(e.FindInt(1), std::numeric_limits<int32_t>::min());
    ASSERT_TRUE(e.FindFloat(2));
    // Compared as bits because -0.0f == 0.0f holds for floats; a lost sign would go unnoticed
    // otherwise.
    EXPECT_EQ(std::bit_cast<uint32_t>(*e.FindFloat(2)), 0x80000000u);
    EXPECT_EQ(e.FindText(3), std::string("a\0b", 3));
    EXPECT_EQ(e.FindInt(4), std::nullopt) << "three bytes are no number";
    EXPECT_EQ(e.FindFloat(4), std::nullopt);
    EXPECT_EQ(e.FindInt(5), std::nullopt);
    EXPECT_EQ(e.FindText(5), std::nullopt);
    // The same three bytes that are refused as a number are valid as text: a value carries no
    // type, and only the number readers insist on four bytes.
    EXPECT_EQ(e.FindText(4), std::string("\1\2\3"));

    // The NaN is built from its bits and compared as bits, since a NaN is unequal even to itself
    // and a float comparison could not show whether the payload survived.
    const uint32_t nan = 0x7FC12345;
    float f;
    std::memcpy(&f, &nan, 4);
    EXPECT_EQ(std::bit_cast<uint32_t>(*FloatFromValue(FloatValueBytes(f))), nan) << "a NaN keeps its payload";
}

// Every extension a program can hold is read back as it was written.
TEST(SettingsExtensionTest, WrittenBlocksReadBack)
{
    SettingsExtension oneTag;
    oneTag.SetFloat(1, 12.5f);
    SettingsExtension unknownTags;
    unknownTags.SetText(0xFFFF, "from a newer program");
    // Tags 0 and 0xFFFF are the ends of the 16-bit range, and a value may be empty. A reader has
    // to keep tags it knows nothing about, or saving a file again would lose them.
    unknownTags.Set(0, {});
    unknownTags.Set(500, std::vector<uint8_t>(1000, 0x5A));
    SettingsExtension largest;
    // The value's own 6-byte header counts towards the limit, so 1048576 - 6 = 1048570 bytes fill
    // the block exactly.
    largest.Set(9, std::vector<uint8_t>(MaxExtensionSize - ExtensionValueHeaderSize, 1));
    for (const SettingsExtension* e : {&oneTag, &unknownTags, &largest}) {
        const auto bytes = SettingsFileBytes(StoredRecord(), *e);
        const auto read = Read(std::vector<std::byte>(bytes.begin() + SettingsRecordSize, bytes.end()));
        EXPECT_EQ(read.Record, StoredRecord());
        EXPECT_EQ(read.Extension, *e);
        EXPECT_EQ(read.Warning, std::nullopt);
    }
    // An empty value still costs its 6-byte header, which takes the full block over the limit.
    // Writing then throws and does not cut anything off.
    largest.Set(10, {});
    EXPECT_THROW(SettingsFileBytes(StoredRecord(), largest), std::length_error);
}

// What follows the record, and what is read of it. The record loads in
// every case; a block that has the signature but cannot be read is named.
TEST(SettingsExtensionTest, ReadersTakeWhatTheyCanAndNameTheRest)
{
    // Two bytes of tag, four of length and two of content: 8 bytes, hence the count of 8 in the
    // headers that go with it.
    const std::vector<std::byte> one = Value(3, 2, Raw({0x11, 0x22}));
    SettingsExtension three;
    three.Set(3, {0x11, 0x22});
    SettingsExtension sorted;
    sorted.Set(2, {});
    sorted.Set(3, {0x11, 0x22});
    // A damaged block is dropped whole: in "tag twice" and "value header cut" the first value is
    // sound, but the extension expected is still empty. Wrong order alone is no damage; those
    // values are accepted and sorted. In "value header cut" the block has 11 bytes and the first
    // value takes 8, so 3 are left where a header needs 6.
    const struct {
        const char* name;
        std::vector<std::byte> after;
        SettingsExtension extension;
        const char* warning; // nullptr: none
    } cases[] = {
        {"nothing", {}, {}, nullptr},
        {"other bytes", Raw({'x', 0xFF, 0}), {}, nullptr},
        {"part of the signature", Raw({'s', 'i', 'n', 'e', 'v', 'e', 'x'}), {}, nullptr},
        {"signature in other case", Join(Raw({'S', 'I', 'N', 'E', 'V', 'E', 'X', 'T', 1, 0, 0, 0, 0, 0}), one), {},
         nullptr},
        {"empty block", Header(1, 0), {}, nullptr},
        {"one value", Join(Header(1, 8), one), three, nullptr},
        {"bytes after the block", Join(Join(Header(1, 8), one), Raw({1, 2, 3})), three, nullptr},
        {"out of order", Join(Join(Header(1, 14), one), Value(2, 0, {})), sorted, nullptr},
        {"header cut", Raw({'s', 'i', 'n', 'e', 'v', 'e', 'x', 't', 1, 0, 8}), {},
         "the file ends 11 bytes into their 14-byte header"},
        {"values cut", Join(Header(1, 9), one), {}, "the file ends after 8 of their 9 bytes"},
        {"value runs past the block", Join(Header(1, 8), Value(3, 3, Raw({0x11, 0x22}))), {},
         "value 3 claims 3 bytes where 2 are left"},
        {"value header cut", Join(Join(Header(1, 11), one), Raw({4, 0, 0})), {},
         "a value at byte 8 of 11 has no room for its tag and length"},
        {"tag twice", Join(Join(Header(1, 16), one), one), {}, "value 3 comes twice"},
        {"huge count", Join(Header(1, 0xFFFFFFFF), one), {},
         "they claim 4294967295 bytes, more than the 1048576 a settings file holds"},
        {"huge length", Join(Header(1, 8), Value(3, 0xFFFFFFFF, Raw({0x11, 0x22}))), {},
         "value 3 claims 4294967295 bytes where 2 are left"},
        {"version 0", Join(Header(0, 8), one), {}, "their version is 0, which no program writes"},
        {"newer version", Join(Header(2, 8), one), {},
         "they are of version 2, and this program reads version 1 and older"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsFileContent read = Read(c.after);
        EXPECT_EQ(read.Record, StoredRecord());
        EXPECT_EQ(read.Extension, c.extension);
        if (c.warning) {
            // Asserted, not merely expected, because the next check dereferences the warning.
            ASSERT_TRUE(read.Warning);
            EXPECT_EQ(*read.Warning,
                      std::string("\"x.q3d\": the extra settings after its first 64 bytes are not used: ") +
                          c.warning);
        } else {
            // The streamed message is evaluated only if the check fails, that is when there is a
            // warning, so the dereference does not touch an empty optional.
            EXPECT_EQ(read.Warning, std::nullopt) << *read.Warning;
        }
    }
}

using SettingsExtensionFileTest = test::TempFolderTest;

TEST_F(SettingsExtensionFileTest, SaveAndReadKeepEveryValue)
{
    DrawingSettings s;
    s.StepCount = 900;
    SettingsExtension e;
    e.SetText(40000, "kept");
    e.SetFloat(2, 0.25f);
    const std::string path = Path("with.q3d");
    SaveSettingsFile(path, s, e);
    EXPECT_EQ(ReadAll(path), SettingsFileBytes(MakeSettingsRecord(s), e));

    const SettingsFileContent read = ReadSettingsFile(path);
    EXPECT_EQ(read.Record, MakeSettingsRecord(s));
    EXPECT_EQ(read.Extension, e);
    EXPECT_EQ(read.Warning, std::nullopt);
    // A caller that wants only the record can load a file with a block behind it and notices
    // nothing of the block.
    EXPECT_EQ(LoadSettingsFile(path), MakeSettingsRecord(s)) << "the record alone reads as before";

    const LoadedSettings loaded = ApplySettingsFile(path, DrawingSettings{});
    EXPECT_EQ(loaded.Settings.StepCount, 900);
    EXPECT_EQ(loaded.Extension, e);

    // Saved again as read: the same bytes.
    const std::string again = Path("again.q3d");
    SaveSettingsFile(again, read.Record, read.Extension);
    EXPECT_EQ(ReadAll(again), ReadAll(path));

    // This path already holds a file with a block. A size of 64 shows that saving without an
    // extension replaces the old file and leaves no tail of it.
    SaveSettingsFile(again, s);
    EXPECT_EQ(std::filesystem::file_size(again), 64u) << "no extension, no block";
}

TEST_F(SettingsExtensionFileTest, DamagedBlockNamesTheFileAndTheRecordLoads)
{
    const std::string path = Path("cut.q3d");
    // The header claims 100 bytes of values and only two follow, which are the numbers the warning
    // has to give. The damage costs the extension alone; the settings still come from the record.
    WriteAll(path, Join(RecordBytes(), Join(Header(1, 100), Raw({1, 0}))));
    const LoadedSettings loaded = ApplySettingsFile(path, DrawingSettings{});
    EXPECT_EQ(MakeSettingsRecord(loaded.Settings), StoredRecord());
    EXPECT_TRUE(loaded.Extension.Empty());
    ASSERT_TRUE(loaded.Warning);
    EXPECT_THAT(*loaded.Warning, HasSubstr(path));
    EXPECT_THAT(*loaded.Warning, HasSubstr("the file ends after 2 of their 100 bytes"));
}

// The largest block, with more bytes after it than a reader takes: the block
// is read, the rest ignored.
TEST_F(SettingsExtensionFileTest, LargestBlockReadsFromALongerFile)
{
    SettingsExtension e;
    e.Set(9, std::vector<uint8_t>(MaxExtensionSize - ExtensionValueHeaderSize, 0x33));
    std::vector<std::byte> bytes = SettingsFileBytes(StoredRecord(), e);
    // 64 bytes of record, 14 of block header and 1048576 of values make 1048654, exactly what a
    // reader takes from a file. Were the read limit lower, the largest block that can be written
    // would come back cut.
    ASSERT_EQ(bytes.size(), MaxSettingsFileRead);
    bytes.resize(bytes.size() + 100000, std::byte(0xEE));
    const std::string path = Path("long.q3d");
    WriteAll(path, bytes);
    const SettingsFileContent read = ReadSettingsFile(path);
    EXPECT_EQ(read.Warning, std::nullopt);
    EXPECT_EQ(read.Extension, e);
}

// Many small values: a reader's checks must not grow with their square.
TEST(SettingsExtensionTest, ManyValuesReadBack)
{
    SettingsExtension e;
    // The counter is 32 bits wide because a uint16_t would wrap from 0xFFFF to 0 and the loop
    // would never end. Tags are pushed straight into Values in rising order, so the sorting that
    // Set does is not needed. All 65536 empty values take 393216 bytes, within the limit;
    // comparing each pair for duplicates would take about two billion steps.
    for (uint32_t tag = 0; tag <= 0xFFFF; ++tag) e.Values.push_back({uint16_t(tag), {}});
    const auto bytes = SettingsFileBytes(StoredRecord(), e);
    const auto read = Read(std::vector<std::byte>(bytes.begin() + SettingsRecordSize, bytes.end()));
    EXPECT_EQ(read.Warning, std::nullopt);
    EXPECT_EQ(read.Extension, e);
}

} // namespace
} // namespace sinevane
