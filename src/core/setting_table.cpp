/*
 * Keeps one table with a row for each drawing setting, holding its range, texts, storage and
 * accessors, and answers from it for typed values, links, files, sweeps and help. Values travel as
 * doubles: ReadSetting makes one from text, the row's Set puts it into the settings, and Get with
 * SettingText brings it back out. A row is stored either in a cell, through FromCell and ToCell,
 * or under an extension tag, through StoreExtensionValues and ApplyExtensionValues. The rows sit
 * in one static vector built on first use, which a ScopedSettingRow lengthens for as long as it
 * lives.
 */
#include "core/setting_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/little_endian.h"
#include "core/settings_file.h"
#include "core/value_readers.h"

namespace sinevane {

namespace {

// Upper bounds for settings held in 8 and 16 bits, 255 and 65535, as doubles because a row's
// limits are doubles.
constexpr double Byte = 255;
constexpr double Half = std::numeric_limits<uint16_t>::max();

// Leaves the extension tag empty, which is what makes StoreExtensionValues and
// ApplyExtensionValues pass the row over.
SettingStorage InCell(std::size_t cell, CellCodec codec) { return {cell, codec, std::nullopt}; }

// Leaving out min and max gives 0 and 0, which Bounded reads as no limits for a real number. The
// other kinds, apart from colour and gradient words, are checked against these limits as they
// stand.
SettingRow NewRow(SettingId id, const char* name, SettingKind kind, double min = 0, double max = 0, double start = 0)
{
    SettingRow row;
    row.Id = id;
    row.Name = name;
    row.Kind = kind;
    row.Min = min;
    row.Max = max;
    row.Default = start;
    return row;
}

// K is a template argument so that the accessors need no capture to know their coefficient. For c,
// K is 2: the value lies in cell CoefficientCell + 2 and has value index 3.
template <std::size_t K>
SettingRow Coefficient(SettingId id, const char* name)
{
    SettingRow row = NewRow(id, name, SettingKind::Real);
    row.Storage = InCell(CoefficientCell + K, CellCodec::FloatBits);
    row.Sweepable = true;
    row.ValueIndex = uint8_t(1 + K);
    row.Words = std::string("coefficient ") + name;
    row.HelpValue = "X";
    row.Completion = "any";
    row.Summary = row.Words + " in degrees per sample";
    row.Get = [](const DrawingSettings& s) { return double(s.Coefficients[K]); };
    row.Set = [](DrawingSettings& s, double v) { s.Coefficients[K] = float(v); };
    // The bit pattern is carried over as it is, since a conversion through double may alter a NaN.
    row.GetBits = [](const DrawingSettings& s) { return FloatBits(s.Coefficients[K]); };
    row.SetBits = [](DrawingSettings& s, uint32_t bits) { s.Coefficients[K] = BitsFloat(bits); };
    // One help line names all four coefficients, so only the first row carries it;
    // SettingHelpLines passes over rows without help.
    if (K == 0) {
        row.HelpNames = "--a X, --b X, --c X, --d X";
        row.Help = "coefficients in degrees per sample (rounded to single precision)";
    }
    return row;
}

// The colours along the curve, each under a tag of the extension block and
// held there only when it is not the default.
constexpr uint16_t FirstColourTag = 0x0201;

// Compares with the row's own default, so that default stands in one place. Row goes through Rows,
// so this must not be called while TableRows is still building the table: entering a static's
// initialisation again is undefined.
template <SettingId Id>
bool ColourStored(const DrawingSettings& s)
{
    const SettingRow& row = Row(Id);
    return row.Get(s) != row.Default;
}

// Each colour row is judged by itself, unlike the view's rows. With only the bands changed, tag
// 0x0203 is stored while 0x0201 and 0x0202 are removed.
template <SettingId Id>
SettingRow ColourRow(const char* name, SettingKind kind, double min, double max, double start, uint16_t tag)
{
    SettingRow row = NewRow(Id, name, kind, min, max, start);
    row.Storage.ExtensionTag = tag;
    row.Stored = ColourStored<Id>;
    row.WrittenAtDefault = false;
    return row;
}

void AddColourRows(std::vector<SettingRow>& rows)
{
    SettingRow colors = ColourRow<SettingId::Colors>("colors", SettingKind::Choice, 0, double(ColourMode::Depth), 0,
                                                     FirstColourTag);
    // A word's position is its value: ReadSetting turns "depth" into 2 and Set casts that to
    // ColourMode. The words must therefore stand in the order of the enumeration.
    colors.Choices = {"pen", "along", "depth"};
    colors.Words = "colours";
    colors.HelpValue = "MODE";
    colors.Help = "pen (default: the pen colour), along (the curve) or depth (back to front)";
    colors.Completion = "words:pen|along|depth";
    colors.Summary = "how the curve is coloured";
    colors.Get = [](const DrawingSettings& s) { return double(s.Colours.Mode); };
    colors.Set = [](DrawingSettings& s, double v) { s.Colours.Mode = ColourMode(uint8_t(v)); };
    rows.push_back(colors);

    // The value is a whole 32-bit word, which a double holds exactly. The range alone does not
    // make a word valid; Holds asks GradientWordValid for that.
    SettingRow gradient =
        ColourRow<SettingId::Gradient>("gradient", SettingKind::Gradient, 0, double(0xFFFFFFFFu), 0, FirstColourTag + 1);
    gradient.Words = "gradient";
    gradient.HelpValue = "NAME";
    gradient.Help = "{gradients} (default viridis), or pen-to:RRGGBB";
    std::string completion = "words:";
    // "words:" is six characters long, so a longer text already has a name in it and needs a bar
    // before the next one.
    for (const NamedGradient& g : NamedGradients()) completion += (completion.size() > 6 ? "|" : "") + std::string(g.Name);
    gradient.Completion = completion;
    gradient.Summary = "the colours along the curve";
    gradient.Get = [](const DrawingSettings& s) { return double(s.Colours.Gradient); };
    gradient.Set = [](DrawingSettings& s, double v) { s.Colours.Gradient = uint32_t(v); };
    rows.push_back(gradient);

    SettingRow bands = ColourRow<SettingId::Bands>("bands", SettingKind::Whole, MinColourBands, MaxColourBands,
                                                   StartColourBands, FirstColourTag + 2);
    bands.Sweepable = true;
    bands.Words = "colour bands";
    bands.HelpValue = "N";
    bands.Help = "{range} colours the gradient is cut into (default 32)";
    bands.Completion = "any";
    bands.Summary = "number of colours along the curve";
    bands.Get = [](const DrawingSettings& s) { return double(s.Colours.Bands); };
    // The cast needs a value already within the row's limits, because converting a double that
    // does not fit the integer type is undefined.
    bands.Set = [](DrawingSettings& s, double v) { s.Colours.Bands = uint8_t(v); };
    rows.push_back(bands);
}

// The view's values, each under a tag of the extension block, all six held
// there once the view is not the default and none while it is.
constexpr uint16_t FirstViewTag = 0x0101;

// One test serves all six rows, so the view is stored whole or not at all: a zoom of 2 alone puts
// the five unchanged values in the file too.
bool ViewStored(const DrawingSettings& s) { return !s.View.IsDefault(); }

// The member pointer is a template argument, so one function makes the accessors for any float of
// the view, again without a capture.
template <float FigureView::*Field>
SettingRow ViewNumber(SettingId id, const char* name, uint16_t tag, double min, double max, double start)
{
    SettingRow row = NewRow(id, name, SettingKind::Real, min, max, start);
    row.Storage.ExtensionTag = tag;
    row.Stored = ViewStored;
    row.WrittenAtDefault = false;
    row.Completion = "any";
    row.Get = [](const DrawingSettings& s) { return double(s.View.*Field); };
    row.Set = [](DrawingSettings& s, double v) { s.View.*Field = float(v); };
    row.GetBits = [](const DrawingSettings& s) { return FloatBits(s.View.*Field); };
    row.SetBits = [](DrawingSettings& s, uint32_t bits) { s.View.*Field = BitsFloat(bits); };
    return row;
}

void AddViewRows(std::vector<SettingRow>& rows)
{
    // The three angles have 0 for both limits and so are unbounded: 400 degrees is accepted and
    // kept as 400.
    SettingRow azimuth = ViewNumber<&FigureView::Azimuth>(SettingId::Azimuth, "azimuth", FirstViewTag, 0, 0, 0);
    azimuth.Words = "azimuth";
    azimuth.HelpValue = "DEG";
    azimuth.Help = "turn the figure about the vertical axis, in degrees (default 0)";
    azimuth.Summary = "turn about the vertical axis, in degrees";
    SettingRow elevation =
        ViewNumber<&FigureView::Elevation>(SettingId::Elevation, "elevation", FirstViewTag + 1, 0, 0, 0);
    elevation.Words = "elevation";
    elevation.HelpValue = "DEG";
    elevation.Help = "then about the horizontal axis, in degrees (default 0)";
    elevation.Summary = "turn about the horizontal axis, in degrees";
    SettingRow roll = ViewNumber<&FigureView::Roll>(SettingId::Roll, "roll", FirstViewTag + 2, 0, 0, 0);
    roll.Words = "roll";
    roll.HelpValue = "DEG";
    roll.Help = "then about the line of sight, in degrees (default 0)";
    roll.Summary = "turn about the line of sight, in degrees";
    SettingRow zoom = ViewNumber<&FigureView::Zoom>(SettingId::Zoom, "zoom", FirstViewTag + 3, 0.1, 4, 1);
    zoom.Words = "zoom";
    zoom.HelpValue = "X";
    zoom.Help = "scale the figure, not the pen, {range} (default 1)";
    zoom.Summary = "scale of the figure";
    // The table gets copies, so a row must be finished before it is pushed; a later change to the
    // local variable would not reach it.
    for (SettingRow* row : {&azimuth, &elevation, &roll, &zoom}) {
        row->Sweepable = true;
        rows.push_back(*row);
    }

    SettingRow projection =
        NewRow(SettingId::Projection, "projection", SettingKind::Choice, 0, double(Projection::Perspective), 0);
    projection.Storage.ExtensionTag = FirstViewTag + 4;
    projection.Stored = ViewStored;
    projection.WrittenAtDefault = false;
    // Positions are values here too: the order must be that of the Projection enumeration, whose
    // last member gives the row's upper limit.
    projection.Choices = {"oblique", "orthographic", "perspective"};
    projection.Words = "projection";
    projection.HelpValue = "KIND";
    projection.Help = "oblique (default), orthographic or perspective";
    projection.Completion = "words:oblique|orthographic|perspective";
    projection.Summary = "how the figure is projected";
    projection.Get = [](const DrawingSettings& s) { return double(s.View.Kind); };
    projection.Set = [](DrawingSettings& s, double v) { s.View.Kind = Projection(uint8_t(v)); };
    rows.push_back(projection);

    SettingRow fov = ViewNumber<&FigureView::Fov>(SettingId::Fov, "fov", FirstViewTag + 5, 10, 120, 60);
    fov.Words = "field of view";
    fov.HelpValue = "DEG";
    fov.Help = "field of view of the perspective, {range} degrees (default 60)";
    fov.Summary = "field of view of the perspective, in degrees";
    rows.push_back(fov);
}

// The order of the pushes is the order in which help, name lists and sweeps see the rows. The last
// row must have the highest id, because ScopedSettingRow takes the id after it.
std::vector<SettingRow> TableRows()
{
    std::vector<SettingRow> rows;

    // The range is the whole byte and not just 1..3, so any type a stored cell can hold is also
    // one that can be typed.
    SettingRow figure = NewRow(SettingId::Figure, "figure", SettingKind::Whole, 0, Byte, 1);
    figure.Storage = InCell(FigureTypeCell, CellCodec::LowByte);
    figure.Words = "figure type";
    figure.HelpValue = "N";
    figure.Help = "figure type, {range} (1..3 are the figures; others draw one pen at the origin)";
    figure.Completion = "words:1|2|3";
    figure.Summary = "figure type";
    figure.Get = [](const DrawingSettings& s) { return double(s.FigureType); };
    figure.Set = [](DrawingSettings& s, double v) { s.FigureType = uint8_t(v); };
    rows.push_back(figure);

    rows.push_back(Coefficient<0>(SettingId::A, "a"));
    rows.push_back(Coefficient<1>(SettingId::B, "b"));
    rows.push_back(Coefficient<2>(SettingId::C, "c"));
    rows.push_back(Coefficient<3>(SettingId::D, "d"));

    SettingRow steps = NewRow(SettingId::Steps, "steps", SettingKind::Whole, 0, Half, 400);
    steps.Storage = InCell(StepCountCell, CellCodec::Low16);
    steps.Sweepable = true;
    steps.ValueIndex = StepCountValue;
    steps.Words = "sample count";
    steps.HelpValue = "N";
    steps.Help = "{range}: the index of the last sample";
    steps.Completion = "any";
    steps.Summary = "index of the last sample";
    steps.Get = [](const DrawingSettings& s) { return double(s.StepCount); };
    steps.Set = [](DrawingSettings& s, double v) { s.StepCount = uint16_t(v); };
    rows.push_back(steps);

    // The window's own: neither the command line nor a link sets it.
    SettingRow stepSize = NewRow(SettingId::StepSize, "step size", SettingKind::StepSize, MinStepIndex, MaxStepIndex,
                        StartStepIndex);
    stepSize.Storage = InCell(StepIndexCell, CellCodec::LowByte);
    // On no front, so RowsOn leaves the row out and RowNamed does not find it.
    stepSize.Fronts = 0;
    stepSize.ValueIndex = StepSizeValue;
    stepSize.Words = "step size";
    stepSize.Get = [](const DrawingSettings& s) { return double(s.StepIndex); };
    // Clamped rather than refused: the step size must stay an entry of
    // StepSizes, which has none outside 1..13.
    stepSize.Set = [](DrawingSettings& s, double v) {
        // A stored cell of 0 becomes index 1 and one of 200 becomes 13, so the lookup in the next
        // statement stays inside the table.
        s.StepIndex = std::clamp(uint8_t(v), MinStepIndex, MaxStepIndex);
        // Index and size are set together so that they cannot disagree. Only the index is stored;
        // reading it back through this setter restores the size.
        s.StepSize = StepSizes[s.StepIndex];
    };
    rows.push_back(stepSize);

    SettingRow pen = NewRow(SettingId::Pen, "pen", SettingKind::Pen, 0, Byte, 1);
    pen.Storage = InCell(PenShapeCell, CellCodec::LowByte);
    pen.Words = "pen";
    pen.HelpValue = "SHAPE";
    pen.Help = "{pens}, or a number {range}";
    pen.Completion = "words:ball|cube|frame|ring";
    pen.Summary = "pen shape";
    pen.Get = [](const DrawingSettings& s) { return double(s.PenShape); };
    pen.Set = [](DrawingSettings& s, double v) { s.PenShape = uint8_t(v); };
    rows.push_back(pen);

    // As for the gradient, the value is a full 32-bit word that passes through the double
    // unchanged.
    SettingRow color = NewRow(SettingId::Color, "color", SettingKind::Colour, 0, double(0xFFFFFFFFu), Palette[0]);
    color.Storage = InCell(PenColorCell, CellCodec::Word);
    color.Words = "pen colour";
    color.HelpValue = "RRGGBB";
    color.Help = "pen colour, six hex digits, optional 0x prefix";
    color.Completion = "any";
    color.Summary = "pen colour as RRGGBB";
    color.Get = [](const DrawingSettings& s) { return double(s.PenColor); };
    color.Set = [](DrawingSettings& s, double v) { s.PenColor = uint32_t(v); };
    rows.push_back(color);

    SettingRow smooth = NewRow(SettingId::Smooth, "smooth", SettingKind::Switch, 0, 1, 0);
    smooth.Storage = InCell(SmoothCell, CellCodec::Flag);
    smooth.Words = "smooth";
    smooth.Help = "join the samples into a tube, or stamp each one apart";
    smooth.Completion = "-";
    smooth.Summary = "join the samples into a tube";
    smooth.OffSummary = "stamp each sample apart";
    smooth.Get = [](const DrawingSettings& s) { return s.Smooth ? 1.0 : 0.0; };
    // Any value but 0 switches it on here; the stricter reading of a stored cell, where only 1
    // counts, is in FromCell.
    smooth.Set = [](DrawingSettings& s, double v) { s.Smooth = v != 0; };
    rows.push_back(smooth);

    SettingRow grid = NewRow(SettingId::Grid, "grid", SettingKind::Switch, 0, 1, 0);
    grid.Storage = InCell(GridCell, CellCodec::Flag);
    grid.Words = "grid";
    grid.Help = "draw the grid behind and through the figure, or not";
    grid.Completion = "-";
    grid.Summary = "draw the grid";
    grid.OffSummary = "draw no grid";
    grid.Get = [](const DrawingSettings& s) { return s.Grid ? 1.0 : 0.0; };
    grid.Set = [](DrawingSettings& s, double v) { s.Grid = v != 0; };
    rows.push_back(grid);

    AddViewRows(rows);
    AddColourRows(rows);
    return rows;
}

// Built at the first call, and not const because ScopedSettingRow adds and removes rows. Either
// change can move the rows in memory, so a span, pointer or reference to a row must not be kept
// across it.
std::vector<SettingRow>& Rows()
{
    static std::vector<SettingRow> rows = TableRows();
    return rows;
}

// Sizes separated by commas, with "or" before the last, for the message that refuses a step size.
std::string StepSizeList()
{
    std::string list;
    for (uint8_t i = MinStepIndex; i <= MaxStepIndex; ++i) {
        list += (i == MinStepIndex ? "" : i == MaxStepIndex ? " or " : ", ") + FormatValue(StepSizes[i]);
    }
    return list;
}

// Shorter names are padded to this width: "--grid, --no-grid" has 17 characters and gets 6 spaces.
// From 22 characters on, the fixed gap is used instead.
constexpr std::size_t HelpColumn = 23; // after the line's two leading spaces

// Drops any fraction and needs a value that is not negative, since it goes through an unsigned
// integer.
std::string WholeText(double v) { return std::to_string(uint64_t(v)); }

// A real row shows its limits in single precision, the form ReadSetting compares with. For the
// figure type and ".." the result is 0..255.
std::string RangeText(const SettingRow& row, const char* between)
{
    if (row.Kind == SettingKind::Real) return CoefficientText(float(row.Min)) + between + CoefficientText(float(row.Max));
    return WholeText(row.Min) + between + WholeText(row.Max);
}

// For the colour modes this gives "pen, along or depth".
std::string ChoiceList(const SettingRow& row)
{
    std::string list;
    for (std::size_t i = 0; i < row.Choices.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == row.Choices.size() ? " or " : ", ") + row.Choices[i];
    }
    return list;
}

std::string GradientList()
{
    std::string list;
    for (const NamedGradient& g : NamedGradients()) list += (list.empty() ? "" : ", ") + std::string(g.Name);
    return list;
}

// Whether a value read from outside is one the row holds.
bool Holds(const SettingRow& row, double value)
{
    // Every 32-bit word passes as a colour, while a gradient word has a form of its own that must
    // be checked.
    if (row.Kind == SettingKind::Colour) return true;
    if (row.Kind == SettingKind::Gradient) return GradientWordValid(uint32_t(value));
    return value >= row.Min && value <= row.Max;
}

// Replaces the first occurrence only and returns a text without the field unchanged, so each help
// line can be passed through all the replacements.
std::string Replaced(std::string text, const std::string& field, const std::string& by)
{
    const std::size_t at = text.find(field);
    if (at != std::string::npos) text.replace(at, field.size(), by);
    return text;
}

} // namespace

std::span<const SettingRow> SettingRows() { return Rows(); }

// Equal limits, as the coefficients and angles have, mean that any finite number will do; the
// zoom's 0.1 and 4 are a real range.
bool Bounded(const SettingRow& row) { return row.Kind == SettingKind::Real && row.Min < row.Max; }

// Stricter than the file for the view: with only the zoom changed, ViewStored holds for all six
// rows, but just the zoom differs from its own default and is written.
bool Written(const SettingRow& row, const DrawingSettings& settings)
{
    if (row.WrittenAtDefault) return true;
    // Like the file, the link says nothing of a value the settings do not use.
    return (!row.Stored || row.Stored(settings)) && row.Get(settings) != row.Default;
}

// Throws instead of returning null, since an id without a row is a mistake in the program and not
// in the input.
const SettingRow& Row(SettingId id)
{
    for (const SettingRow& row : Rows()) {
        if (row.Id == id) return row;
    }
    throw std::logic_error("no setting has the id " + std::to_string(int(id)));
}

// Matches the exact name and skips rows on no front, so "step size" gives null just as an unknown
// name does.
const SettingRow* RowNamed(const std::string& name)
{
    for (const SettingRow& row : Rows()) {
        if (row.Fronts != 0 && row.Name == name) return &row;
    }
    return nullptr;
}

// The first row with the index wins, and null means that no row has it. The coefficients a to d
// take 1 to 4.
const SettingRow* RowOfValueIndex(uint8_t index)
{
    for (const SettingRow& row : Rows()) {
        if (row.ValueIndex == index) return &row;
    }
    return nullptr;
}

std::vector<const SettingRow*> RowsOn(SettingFronts front)
{
    std::vector<const SettingRow*> rows;
    for (const SettingRow& row : Rows()) {
        // Fronts is a set of bits, so a row that belongs to several fronts is found through each
        // of them.
        if (row.Fronts & front) rows.push_back(&row);
    }
    return rows;
}

std::vector<const SettingRow*> SweepableRows()
{
    std::vector<const SettingRow*> rows;
    for (const SettingRow& row : Rows()) {
        if (row.Sweepable) rows.push_back(&row);
    }
    return rows;
}

// With "or" as `last`, three names read "a, b or c"; with null, commas stand throughout. A single
// name gets no joining word either way.
std::string RowNames(const std::vector<const SettingRow*>& rows, const char* last)
{
    std::string names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) names += last && i + 1 == rows.size() ? std::string(" ") + last + " " : std::string(", ");
        names += rows[i]->Name;
    }
    return names;
}

// Returns the value in the form the row's Set takes and changes no settings itself. A text that
// does not fit ends in UsageError, with `label` naming the option or field in the message.
double ReadSetting(const SettingRow& row, const std::string& text, const std::string& label)
{
    switch (row.Kind) {
    case SettingKind::Whole:
    // A switch has the limits 0 and 1, so it is read as a whole number and takes just those two.
    case SettingKind::Switch: return double(ParseWhole(label, text, uint64_t(row.Min), uint64_t(row.Max)));
    case SettingKind::Real: {
        const float v = ParseCoefficient(label, text);
        // The limits are rounded to float like the value, so a typed 0.1 equals the zoom's lower
        // limit whichever way the rounding went. Put as "not within", the test would refuse a NaN
        // too.
        if (Bounded(row) && !(v >= float(row.Min) && v <= float(row.Max))) {
            throw UsageError(label + " takes a number from " + RangeText(row, " to ") + ", not " + Quoted(text));
        }
        return double(v);
    }
    case SettingKind::Choice: {
        // The match is exact, case included, and the position found is the value.
        const auto found = std::find(row.Choices.begin(), row.Choices.end(), text);
        if (found == row.Choices.end()) throw UsageError(label + " takes " + ChoiceList(row) + ", not " + Quoted(text));
        return double(found - row.Choices.begin());
    }
    case SettingKind::Gradient: {
        const std::optional<uint32_t> word = GradientOfText(text);
        if (!word) throw UsageError(label + " takes " + GradientList() + " or pen-to:RRGGBB, not " + Quoted(text));
        return double(*word);
    }
    case SettingKind::Pen: return double(ParsePen(text, label));
    case SettingKind::Colour: return double(ParseColour(text, label));
    case SettingKind::StepSize: {
        // The nearest float of what was typed must be one of the table's own.
        const std::optional<double> v = ParseReal(text);
        // The search starts at MinStepIndex, so an entry before it can never match. The index
        // returned still counts from the table's start, as StepIndex does.
        const auto first = StepSizes.begin() + MinStepIndex;
        const auto found = v ? std::find(first, StepSizes.end(), float(*v)) : StepSizes.end();
        if (found == StepSizes.end()) throw UsageError(label + " takes " + StepSizeList() + ", not " + Quoted(text));
        return double(found - StepSizes.begin());
    }
    }
    throw std::logic_error("a setting of no kind");
}

// The way back from ReadSetting: a choice becomes its word, a switch 1 or 0, a step index the size
// it stands for.
std::string SettingText(const SettingRow& row, double value)
{
    switch (row.Kind) {
    case SettingKind::Whole: return WholeText(value);
    case SettingKind::Switch: return value != 0 ? "1" : "0";
    case SettingKind::Real: return CoefficientText(float(value));
    case SettingKind::Choice: {
        const std::size_t at = std::size_t(value);
        // A value beyond the words is shown as a number, so that no read goes past the end of the
        // list.
        return at < row.Choices.size() ? row.Choices[at] : WholeText(value);
    }
    case SettingKind::Gradient: return GradientText(uint32_t(value));
    case SettingKind::Pen: return PenName(uint8_t(value));
    case SettingKind::Colour: return ColourText(uint32_t(value));
    case SettingKind::StepSize: return FormatValue(StepSizes[std::clamp(std::size_t(value), std::size_t(MinStepIndex),
                                                                       std::size_t(MaxStepIndex))]);
    }
    throw std::logic_error("a setting of no kind");
}

// Does not check the value: it must have passed SweepValueFits, as the setters cast to narrow
// types. A sample count of 2.5 becomes 3.
void SetSwept(const SettingRow& row, DrawingSettings& settings, double value)
{
    // A whole number goes halves away from zero; a real one to single precision.
    row.Set(settings, row.Kind == SettingKind::Real ? double(float(value)) : std::round(value));
}

// Tests what SetSwept will store. Without limits, 1e39 is refused because it turns infinite in
// single precision. For the other kinds the limits are whole numbers, so rounding a value between
// them cannot lead outside; NaN fails every comparison.
bool SweepValueFits(const SettingRow& row, double value)
{
    if (row.Kind == SettingKind::Real && !Bounded(row)) return std::isfinite(float(value));
    if (row.Kind == SettingKind::Real) return float(value) >= float(row.Min) && float(value) <= float(row.Max);
    return value >= row.Min && value <= row.Max;
}

// Words for the rule SweepValueFits applies; for the sample count they are "numbers from 0 to
// 65535".
std::string SweepValueWords(const SettingRow& row)
{
    if (row.Kind == SettingKind::Real && !Bounded(row)) return "finite numbers";
    return "numbers from " + RangeText(row, " to ");
}

// Serves rows stored in a cell. Higher bits are ignored for the narrow codecs: a figure cell of
// 0x102 is read as type 2.
void FromCell(const SettingRow& row, uint32_t cell, DrawingSettings& settings)
{
    switch (row.Storage.Codec) {
    case CellCodec::LowByte: row.Set(settings, double(cell & 0xFFu)); break;
    case CellCodec::Low16: row.Set(settings, double(cell & 0xFFFFu)); break;
    case CellCodec::Word: row.Set(settings, double(cell)); break;
    // Only 1 means on; a cell of 2 is read as off.
    case CellCodec::Flag: row.Set(settings, cell == 1 ? 1.0 : 0.0); break;
    // A row with this codec must have SetBits and GetBits. The pattern is not checked here, so a
    // coefficient can come out of a cell as NaN or infinity.
    case CellCodec::FloatBits: row.SetBits(settings, cell); break;
    }
}

// The counterpart of FromCell. Whole values pass through the double exactly, and a flag is written
// as 1 or 0, the two forms FromCell tells apart.
uint32_t ToCell(const SettingRow& row, const DrawingSettings& settings)
{
    switch (row.Storage.Codec) {
    case CellCodec::LowByte:
    case CellCodec::Low16:
    case CellCodec::Word: return uint32_t(row.Get(settings));
    case CellCodec::Flag: return row.Get(settings) != 0 ? 1 : 0;
    case CellCodec::FloatBits: return row.GetBits(settings);
    }
    return 0;
}

// Real rows are written as a float and all others as a signed integer. The word 0xFFFFFFFF goes
// out as -1, and ApplyExtensionValues turns it back.
std::vector<uint8_t> ExtensionBytes(const SettingRow& row, const DrawingSettings& settings)
{
    const double v = row.Get(settings);
    if (row.Kind == SettingKind::Real) return FloatValueBytes(float(v));
    return IntValueBytes(int32_t(uint32_t(v))); // a colour word keeps its 32 bits
}

// Touches only tags that a row owns, so whatever else the extension holds stays in it. Removing
// matters when a setting has gone back to its default: the old value would otherwise return at the
// next load.
void StoreExtensionValues(const DrawingSettings& settings, SettingsExtension& extension)
{
    for (const SettingRow& row : Rows()) {
        if (!row.Storage.ExtensionTag) continue;
        // A value kept from the file read is this program's own and goes too.
        if (row.Stored && !row.Stored(settings)) extension.Remove(*row.Storage.ExtensionTag);
        else extension.Set(*row.Storage.ExtensionTag, ExtensionBytes(row, settings));
    }
}

// A value the row cannot read is passed over like an unknown tag: the record
// and the other values still load.
void ApplyExtensionValues(const SettingsExtension& extension, DrawingSettings& settings)
{
    for (const SettingRow& row : Rows()) {
        if (!row.Storage.ExtensionTag) continue;
        // A file holds such a value only when it differs: none is the default,
        // and so is one that cannot be read.
        if (row.Stored) row.Set(settings, row.Default);
        // By now a row with a Stored test holds its default, so a refused value needs no handling
        // of its own: a zoom of 9 in the file leaves the zoom at 1.
        if (row.Kind == SettingKind::Real) {
            const std::optional<float> v = extension.FindFloat(*row.Storage.ExtensionTag);
            if (v && std::isfinite(*v) && (!Bounded(row) || (*v >= float(row.Min) && *v <= float(row.Max)))) {
                row.Set(settings, double(*v));
            }
        } else if (const std::optional<int32_t> v = extension.FindInt(*row.Storage.ExtensionTag)) {
            // Colour and gradient words use the top bit, so a stored -1 must become 4294967295
            // again. Other kinds keep the sign, and -1 then falls below their lower limit and is
            // refused.
            const bool word = row.Kind == SettingKind::Colour || row.Kind == SettingKind::Gradient;
            const double value = word ? double(uint32_t(*v)) : double(*v);
            if (Holds(row, value)) row.Set(settings, value);
        }
    }
}

// One line for each command-line row that has help, in table order, with the lists and ranges
// filled in from the table so that they follow its limits.
std::string SettingHelpLines()
{
    std::string pens;
    for (const char* name : PenNames) pens += (pens.empty() ? "" : " | ") + std::string(name);
    std::string lines;
    for (const SettingRow* row : RowsOn(OnCommandLine)) {
        if (row->Help.empty()) continue;
        std::string names = row->HelpNames;
        // Names are made up unless the row brings its own: a switch shows both its forms, the
        // others the name with the word for their value.
        if (names.empty()) {
            names = row->Kind == SettingKind::Switch ? "--" + row->Name + ", --no-" + row->Name
                                                      : "--" + row->Name + " " + row->HelpValue;
        }
        // The descriptions line up in one column; longer names keep a gap of three.
        names += names.size() < HelpColumn - 1 ? std::string(HelpColumn - names.size(), ' ') : "   ";
        std::string help = Replaced(row->Help, "{range}", RangeText(*row, ".."));
        help = Replaced(help, "{gradients}", GradientList());
        lines += "  " + names + Replaced(help, "{pens}", pens) + "\n";
    }
    return lines;
}

// The caller's id is replaced by the one after the last row's, so two such rows alive at once have
// different ids.
ScopedSettingRow::ScopedSettingRow(SettingRow row)
    : id_(SettingId(uint8_t(Rows().back().Id) + 1))
{
    row.Id = id_;
    // This may move the whole table, so row pointers taken before it are no longer valid.
    Rows().push_back(std::move(row));
}

// Finds the row by id and not by position, so several of these objects may end in any order.
ScopedSettingRow::~ScopedSettingRow()
{
    std::erase_if(Rows(), [this](const SettingRow& row) { return row.Id == id_; });
}

} // namespace sinevane
