#pragma once
// The settings a user can change, one row each: how the command line and the
// link name a setting, what values it takes and how they are rounded, where
// the settings file keeps it, whether a sweep can vary it, which value box of
// the window shows it and the words a message uses for it. Every way in reads
// and writes a setting through its row, so a new setting is a new row.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/settings_file.h"

namespace sinevane {

// A row's name in code. The settings a sweep varies come first, numbered as
// sweeps always were: a coefficient's id is its place among a, b, c and d.
// A row a test adds has an id past the last.
enum class SettingId : uint8_t {
    A, B, C, D, Steps, Figure, StepSize, Pen, Color, Smooth, Grid,
    Azimuth, Elevation, Roll, Zoom, Projection, Fov,
    Colors, Gradient, Bands,
};

// What a value is and how its text reads.
enum class SettingKind {
    Whole,    // decimal digits within Min..Max
    Real,     // a decimal number, finite once rounded to single precision;
              // within Min..Max as well when Min < Max
    StepSize, // one of StepSizes, held as its index 1..13
    Pen,      // a pen's name or a number within Min..Max
    Colour,   // six hex digits RRGGBB, optional 0x prefix
    Switch,   // 0 or 1; on the command line --NAME and --no-NAME
    Choice,   // one of Choices by name, held as its index
    Gradient, // a gradient's name, or pen-to:RRGGBB; held as its word (GradientText)
};

// How the 32 bits of a record's cell hold the value.
enum class CellCodec {
    LowByte,   // zero-extended; the low byte is read
    Low16,     // zero-extended; the low 16 bits are read
    Word,      // all 32 bits
    Flag,      // 1 or 0; set only when the cell is exactly 1
    FloatBits, // the bits of a single-precision float
};

// Where the settings file keeps a setting: a cell of the 64-byte record, or
// a tagged value of the block after it.
struct SettingStorage {
    std::optional<std::size_t> Cell;
    CellCodec Codec = CellCodec::Word;
    std::optional<uint16_t> ExtensionTag;
};

// Which ways in take the setting by its name.
enum SettingFronts : unsigned {
    OnCommandLine = 1, // --NAME VALUE, or --NAME and --no-NAME for a switch
    InLink = 2,        // NAME=VALUE in a link's fragment
};

struct SettingRow {
    SettingId Id = SettingId::Figure;
    std::string Name;  // as the command line (--NAME) and the link spell it
    SettingKind Kind = SettingKind::Whole;
    double Min = 0;    // Whole and Pen numbers; the range a sweep of a whole number stays in
    double Max = 0;
    double Default = 0;
    SettingStorage Storage;
    unsigned Fronts = OnCommandLine | InLink;
    bool Sweepable = false;
    // Whether the settings file holds the value at all: a value at its
    // default keeps a file its 64 bytes. None: always, when the row has a
    // tag. A value not held reads back as Default.
    bool (*Stored)(const DrawingSettings&) = nullptr;
    // The link and the equivalent command line write it even at Default;
    // otherwise only when it differs and the settings file stores it.
    bool WrittenAtDefault = true;
    std::vector<std::string> Choices; // a Choice's names, by index
    std::optional<uint8_t> ValueIndex; // the window's value box that shows it
    std::string Words;                 // as a message names it: "coefficient a"
    // The --help line: its value word and its description, in which {range}
    // stands for Min..Max and {pens} for the pens' names. Empty: the row is
    // said with the row before, whose line names both.
    std::string HelpValue;
    std::string Help;
    std::string HelpNames; // the line's names when it says more than one row
    std::string Completion; // the shells' completion of its value: any, words:A|B
    // What the shells' completion says of the option, in plain words; a
    // switch's second line is its --no-NAME.
    std::string Summary;
    std::string OffSummary;
    // The value as a double, which holds each kind exactly.
    double (*Get)(const DrawingSettings&) = nullptr;
    void (*Set)(DrawingSettings&, double) = nullptr;
    // FloatBits cells: the float's bits as they are, NaN payloads included,
    // which a trip through a double may not keep.
    uint32_t (*GetBits)(const DrawingSettings&) = nullptr;
    void (*SetBits)(DrawingSettings&, uint32_t) = nullptr;
};

// Every row: the table's own, then those tests have added.
std::span<const SettingRow> SettingRows();
const SettingRow& Row(SettingId id);
const SettingRow* RowNamed(const std::string& name);          // by its command-line and link name
const SettingRow* RowOfValueIndex(uint8_t index);             // by its value box
std::vector<const SettingRow*> RowsOn(SettingFronts front);   // in table order
std::vector<const SettingRow*> SweepableRows();               // in table order

// The names of the rows, joined: "a, b, c, d, steps"; with `last`, the last
// one joined by it instead: "a, b, c, d or steps".
std::string RowNames(const std::vector<const SettingRow*>& rows, const char* last = nullptr);

// Whether a Real row takes only Min..Max.
bool Bounded(const SettingRow& row);
// Whether the link and the equivalent command line write the row's value.
bool Written(const SettingRow& row, const DrawingSettings& settings);

// The text as `label` (the option or the name as the user wrote it) takes it;
// throws UsageError naming `label` and what it takes.
double ReadSetting(const SettingRow& row, const std::string& text, const std::string& label);
// The value as the link and the command line write it.
std::string SettingText(const SettingRow& row, double value);

// A swept value laid over the settings, rounded as the option rounds it.
void SetSwept(const SettingRow& row, DrawingSettings& settings, double value);
// Whether a sweep's end can be this: a finite value once rounded, or a whole
// number's within its range.
bool SweepValueFits(const SettingRow& row, double value);
// What a sweep's ends take, for its messages: "finite numbers" or
// "numbers from 0 to 65535".
std::string SweepValueWords(const SettingRow& row);

// The row's cell laid over the settings, and the cell the settings give.
void FromCell(const SettingRow& row, uint32_t cell, DrawingSettings& settings);
uint32_t ToCell(const SettingRow& row, const DrawingSettings& settings);

// The settings kept under a tag of the extension block: a row's value as
// the block holds it (a real number as a float, the others as integers), the
// values of the tagged rows laid into a block, and a block's values laid over
// settings. A tag no row knows, or a value its row cannot read, is passed over.
std::vector<uint8_t> ExtensionBytes(const SettingRow& row, const DrawingSettings& settings);
void StoreExtensionValues(const DrawingSettings& settings, SettingsExtension& extension);
void ApplyExtensionValues(const SettingsExtension& extension, DrawingSettings& settings);

// The --help line of each setting the command line takes, in table order.
std::string SettingHelpLines();

// For tests only: a row added to the table for as long as this lives.
class ScopedSettingRow {
public:
    explicit ScopedSettingRow(SettingRow row);
    ~ScopedSettingRow();
    ScopedSettingRow(const ScopedSettingRow&) = delete;
    ScopedSettingRow& operator=(const ScopedSettingRow&) = delete;
    SettingId Id() const { return id_; }

private:
    SettingId id_;
};

} // namespace sinevane
