// Every row of the table of settings, taken by every front end that reads
// it: the same text accepted with the same value, or refused with the same
// message in the front end's spelling of the name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <map>
#include <sstream>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/setting_table.h"
#include "core/settings_file.h"
#include "core/settings_link.h"
#include "core/sweep.h"
#include "core/value_entry.h"
#include "core/value_readers.h"
#include "export/render_command.h"
#include "session/settings_store.h"
#include "tools/render_options.h"
#include "temp_folder.h"
#include "web/page_state.h"

namespace sinevane {
namespace {

using ::testing::HasSubstr;

// What a front end made of one text: the value, or the message of its refusal.
struct Outcome {
    std::optional<double> Value;
    std::string Message;
};

bool SameValue(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b) || a == b; }

// Texts of each kind, good and bad, near and at the edges of the ranges.
std::vector<std::string> Samples(const SettingRow& row)
{
    switch (row.Kind) {
    case SettingKind::Whole: {
        const auto whole = [](double v) { return std::to_string(uint64_t(v)); };
        return {whole(row.Min), whole(row.Max), whole(row.Max + 1), "7", "x", " 5", "-1", "2.5", ""};
    }
    case SettingKind::Real:
        if (Bounded(row)) {
            const auto real = [](double v) { return CoefficientText(float(v)); };
            return {real(row.Min), real(row.Max), real(std::nextafter(float(row.Max), INFINITY)),
                    real(std::nextafter(float(row.Min), 0.0f)), "2.5", "-1", "nan", "inf", "abc", "2,5", ""};
        }
        return {"2.5", "-1e3", "1e-46", "1e400", "nan", "inf", "abc", "+7", "2,5", " -3 ", ""};
    case SettingKind::Choice: {
        std::vector<std::string> texts = row.Choices;
        texts.insert(texts.end(), {"0", "1", "x", "", texts.front() + " "});
        return texts;
    }
    case SettingKind::Gradient: {
        std::vector<std::string> texts;
        for (const NamedGradient& g : NamedGradients()) texts.push_back(g.Name);
        texts.insert(texts.end(), {"pen-to:FF8000", "pen-to:00ff80", "pen-to:FF80", "pen-to:GG0000", "PEN-TO:FF8000",
                                   "viridis ", "0", ""});
        return texts;
    }
    case SettingKind::Pen: return {"ring", "ball", "200", "256", "pencil", "0"};
    case SettingKind::Colour: return {"FF8040", "0x00ff80", "12345", "GGGGGG", "0X123456"};
    case SettingKind::Switch: return {"0", "1", "2", "on"};
    case SettingKind::StepSize: return {"0.5", "0.3", "10", "0.001", "x"};
    }
    return {};
}

template <class Take>
Outcome Try(const SettingRow& row, Take take)
{
    try {
        DrawingSettings s;
        take(s);
        return {row.Get(s), {}};
    } catch (const UsageError& e) {
        return {std::nullopt, e.what()};
    }
}

Outcome FromCommandLine(const SettingRow& row, const std::string& text)
{
    return Try(row, [&](DrawingSettings& s) {
        std::vector<std::string> args;
        if (row.Kind == SettingKind::Switch) {
            args = {text == "1" ? "--" + row.Name : "--no-" + row.Name}; // a switch's 1 and 0
        } else {
            args = {"--" + row.Name, text};
        }
        args.insert(args.end(), {"-o", "x.png"});
        s = ApplyOptions(s, ParseRenderOptions(args));
    });
}

Outcome FromLink(const SettingRow& row, const std::string& text)
{
    return Try(row, [&](DrawingSettings& s) { s = ReadSettingsLink(row.Name + "=" + text, s); });
}

Outcome FromPageLink(const SettingRow& row, const std::string& text)
{
    PageState page;
    const bool opened = page.OpenLink(row.Name + "=" + text);
    // The page names each part it leaves out by the reader's own words.
    if (!opened) return {std::nullopt, page.Refused().size() == 1 ? page.Refused()[0] : page.Message()};
    return {row.Get(page.Settings()), {}};
}

Outcome FromWindowBox(const SettingRow& row, const std::string& text)
{
    return Try(row, [&](DrawingSettings& s) { EnterValue(s, *row.ValueIndex, text); });
}

Outcome FromPageField(const SettingRow& row, const std::string& text)
{
    PageState page;
    if (!page.TypeValue(*row.ValueIndex, text)) return {std::nullopt, page.Message()};
    return {row.Get(page.Settings()), {}};
}

void ExpectAlike(const Outcome& a, const Outcome& b, const std::string& what)
{
    ASSERT_EQ(a.Value.has_value(), b.Value.has_value()) << what << ": " << a.Message << " | " << b.Message;
    if (a.Value) {
        EXPECT_TRUE(SameValue(*a.Value, *b.Value)) << what << ": " << *a.Value << " and " << *b.Value;
    } else {
        EXPECT_EQ(a.Message, b.Message) << what;
    }
}

void ExpectTakenAlike(const SettingRow& row)
{
    for (const std::string& text : Samples(row)) {
        const std::string what = row.Name + " " + Quoted(text);
        std::optional<Outcome> reference;
        if (row.Fronts & InLink) {
            const Outcome link = FromLink(row, text);
            reference = link;
            ExpectAlike(link, FromPageLink(row, text), what + " in the page's link");
            // A switch takes no value on the command line: only its 1 and 0 meet.
            if (row.Kind == SettingKind::Switch && !link.Value) continue;
            const Outcome line = FromCommandLine(row, text);
            ASSERT_EQ(line.Value.has_value(), link.Value.has_value()) << what << ": " << line.Message;
            if (line.Value) {
                EXPECT_TRUE(SameValue(*line.Value, *link.Value)) << what;
            } else {
                // The command line names the option as it is written: --NAME.
                EXPECT_EQ(line.Message, "--" + link.Message) << what;
            }
        }
        if (row.ValueIndex) {
            const Outcome box = FromWindowBox(row, text);
            if (reference) ExpectAlike(box, *reference, what + " typed into the window's box");
            // The page forgives what a person types: spaces around, a decimal comma.
            ExpectAlike(FromWindowBox(row, ForgivenText(row, text)), FromPageField(row, text),
                        what + " typed into the page's field");
        }
    }
}

TEST(SettingTableTest, EveryFrontEndTakesEveryRowAlike)
{
    for (const SettingRow& row : SettingRows()) {
        SCOPED_TRACE(row.Name);
        ExpectTakenAlike(row);
    }
}

// The start-up settings are each row's default.
TEST(SettingTableTest, TheStartUpSettingsAreTheDefaults)
{
    for (const SettingRow& row : SettingRows()) EXPECT_EQ(row.Get(DrawingSettings{}), row.Default) << row.Name;
}

// A value the user can reach in each row, other than its default.
DrawingSettings Unusual()
{
    DrawingSettings s;
    s.FigureType = 3;
    s.Coefficients = {-0.1f, 12.345678f, 1000.0001f, -0.0f};
    s.StepCount = 975;
    s.StepIndex = 3;
    s.StepSize = StepSizes[3];
    s.PenShape = 4;
    s.PenColor = 0x00FF8040;
    s.Smooth = true;
    s.Grid = true;
    s.View = {-30.5f, 1e3f, 0.25f, 3.75f, Projection::Perspective, 95.5f};
    s.Colours = {ColourMode::Depth, PenToWord(0x123456), 7};
    return s;
}

void ExpectSameRows(const DrawingSettings& a, const DrawingSettings& b, unsigned fronts, const char* how)
{
    for (const SettingRow& row : SettingRows()) {
        if (fronts && !(row.Fronts & fronts)) continue;
        EXPECT_TRUE(SameValue(row.Get(a), row.Get(b))) << how << ": " << row.Name;
    }
}

// What each front end writes reads back the same in every row: the link,
// the equivalent command line, the settings file, the window's edit text.
TEST(SettingTableTest, EveryWriterReadsBackInEveryRow)
{
    const DrawingSettings s = Unusual();
    ExpectSameRows(ReadSettingsLink(SettingsLink(s), {}), s, InLink, "the link");

    std::vector<std::string> line = FigureArguments(s, {});
    line.insert(line.end(), {"-o", "x.png"});
    ExpectSameRows(ApplyOptions({}, ParseRenderOptions(line)), s, OnCommandLine, "the equivalent command line");

    DrawingSettings loaded;
    ASSERT_TRUE(ApplySettingsRecord(FromBytes(ToBytes(MakeSettingsRecord(s))), loaded));
    for (const SettingRow& row : SettingRows()) {
        if (row.Storage.Cell) {
            EXPECT_TRUE(SameValue(row.Get(loaded), row.Get(s))) << "the settings file: " << row.Name;
        }
    }

    for (const SettingRow& row : SettingRows()) {
        if (!row.ValueIndex) continue;
        DrawingSettings typed;
        EnterValue(typed, *row.ValueIndex, EditText(s, *row.ValueIndex));
        EXPECT_TRUE(SameValue(row.Get(typed), row.Get(s))) << "the edit text: " << row.Name;
    }
}

// Each row the command line takes has its --help line; each one a sweep can
// vary is a sweep's name, with the range its option takes.
TEST(SettingTableTest, HelpAndSweepsCoverEveryRow)
{
    const std::string help = RenderHelpText();
    for (const SettingRow* row : RowsOn(OnCommandLine)) {
        EXPECT_THAT(help, HasSubstr("--" + row->Name)) << row->Name;
    }
    for (const SettingRow& row : SettingRows()) {
        const std::string name = row.Name;
        if (!row.Sweepable) {
            EXPECT_THROW(ParseSweep(name + "=0:1"), UsageError) << name;
            continue;
        }
        const double low = std::max(row.Min, 1.0); // within every sweepable row's range
        const SweepRange sweep = ParseSweep(name + "=" + RealText(low) + ":" + RealText(low + 1));
        EXPECT_EQ(sweep.Setting, row.Id);
        EXPECT_EQ(SweptValueIndex(sweep.Setting), row.ValueIndex.value_or(0));
        // The panel's field says no exactly where the sweep refuses.
        for (const double v : {-1.0, 0.0, 1.5, 65535.0, 65536.0, 1e39, double(INFINITY)}) {
            const std::string text = RealText(v);
            bool refused = false;
            try {
                ParseSweep(name + "=" + text + ":1"); // an end none of the values rounds to
            } catch (const UsageError&) {
                refused = true;
            }
            EXPECT_EQ(refused, !SweepEndProblem(row.Id, v).empty()) << name << " " << text;
        }
    }
}

// The shells complete each option's value as its row says, and a sweep's
// names are the rows a sweep can vary.
TEST(SettingTableTest, TheShellsCompleteEveryRowAsTheTableSays)
{
    std::ifstream table(SINEVANE_COMPLETION_TABLE);
    ASSERT_TRUE(table) << SINEVANE_COMPLETION_TABLE;
    std::map<std::string, std::string> values; // each name's VALUE column
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string names, value;
        words >> names >> value;
        std::istringstream each(names);
        for (std::string name; std::getline(each, name, ',');) values[name] = value;
    }
    for (const SettingRow* row : RowsOn(OnCommandLine)) {
        if (row->Kind == SettingKind::Switch) {
            EXPECT_EQ(values["--" + row->Name], "-") << row->Name;
            EXPECT_EQ(values["--no-" + row->Name], "-") << row->Name;
        } else {
            EXPECT_EQ(values["--" + row->Name], row->Completion) << row->Name;
        }
    }
    std::string sweeps = "words:";
    for (const SettingRow* row : SweepableRows()) sweeps += (sweeps.size() > 6 ? "|" : "") + row->Name + "=";
    EXPECT_EQ(values["--sweep"], sweeps);
}

// The text of the messages that sat in the front ends, now made from the rows.
TEST(SettingTableTest, ThePanelsRangeWordsComeFromTheTable)
{
    EXPECT_EQ(SweepEndProblem(SettingId::Steps, 65536), "steps go from 0 to 65535");
    EXPECT_EQ(SweepEndProblem(SettingId::A, 1e39), "not a finite number");
    EXPECT_EQ(SweepEndProblem(SettingId::A, 1e3), "");
    EXPECT_EQ(FramesProblem(1), "2 to 100000 frames");
    EXPECT_EQ(FramesProblem(100000), "");
    EXPECT_EQ(FpsProblem(101, false), "1 to 100 frames a second");
    EXPECT_EQ(FpsProblem(51, true), "1 to 50 frames a second for a GIF");
    EXPECT_EQ(FpsProblem(51, false), "");
}

// A row a test adds reaches every front end: the command line and its help,
// the link, the page, the sweep, the equivalent command line and the block
// of tagged values after the record.
double Twist = 0;

SettingRow TwistRow()
{
    SettingRow row;
    row.Name = "twist";
    row.Kind = SettingKind::Real;
    row.Storage.ExtensionTag = 0x7001;
    row.Sweepable = true;
    row.Words = "twist";
    row.HelpValue = "X";
    row.Help = "turns the figure, in degrees";
    row.Completion = "any";
    row.Summary = "turn of the figure";
    row.Get = [](const DrawingSettings&) { return Twist; };
    row.Set = [](DrawingSettings&, double v) { Twist = double(float(v)); };
    return row;
}

TEST(SettingTableTest, AnAddedRowReachesEveryFrontEnd)
{
    const ScopedSettingRow added(TwistRow());
    ASSERT_EQ(RowNamed("twist"), &Row(added.Id()));

    EXPECT_THAT(RenderHelpText(), HasSubstr("  --twist X              turns the figure, in degrees\n"));
    EXPECT_THAT(RenderHelpText(), HasSubstr("across the frames: a, b, c, d, steps, azimuth, elevation, roll, zoom, bands or twist\n"));
    // The shells' completion is written from the same list at build time.
    EXPECT_THAT(CompletionTable(), HasSubstr("\n--twist any turn of the figure\n"));
    EXPECT_THAT(CompletionTable(), ::testing::ContainsRegex("\n--sweep words:a=[^ ]*\\|twist= "));
    Twist = 0;
    ApplyOptions({}, ParseRenderOptions({"--twist", "2.5", "-o", "x.png"}));
    EXPECT_EQ(Twist, 2.5);
    try {
        ParseRenderOptions({"--twist", "x", "-o", "x.png"});
        ADD_FAILURE() << "--twist x was taken";
    } catch (const UsageError& e) {
        EXPECT_STREQ(e.what(), "--twist takes a finite number, not \"x\"");
    }

    ReadSettingsLink("twist=3", {});
    EXPECT_EQ(Twist, 3);
    EXPECT_THAT(SettingsLink({}), HasSubstr("&twist=3"));
    EXPECT_THAT(ShellLine(FigureArguments({}, {})), HasSubstr("--twist 3"));

    PageState page;
    EXPECT_TRUE(page.OpenLink("twist=4")) << page.Message();
    EXPECT_EQ(Twist, 4);
    EXPECT_FALSE(page.OpenLink("twist=nan"));
    EXPECT_THAT(page.Refused(), ::testing::ElementsAre("twist takes a finite number, not \"nan\""));

    const SweepRange sweep = ParseSweep("twist=0:10");
    EXPECT_EQ(sweep.Setting, added.Id());
    FrameSettings({}, sweep, 1, 3);
    EXPECT_EQ(Twist, 5);
    EXPECT_THAT(ShellLine(FigureArguments({}, {sweep.Setting})), ::testing::Not(HasSubstr("--twist")));

    // No cell of the record: a file of today's settings stays as it was; the
    // value goes under its tag, and a newer program's value beside it stays.
    EXPECT_EQ(MakeSettingsRecord({}), MakeSettingsRecord(DrawingSettings{}));
    Twist = 0.25;
    SettingsExtension kept;
    kept.SetText(0x7002, "a newer program's");
    const SettingsFileContent file = SettingsFileOf({}, kept);
    ASSERT_EQ(file.Extension.Values.size(), 2u);
    EXPECT_EQ(file.Extension.FindFloat(0x7001), 0.25f);
    EXPECT_EQ(file.Extension.FindText(0x7002), "a newer program's");
    Twist = 0;
    const std::vector<std::byte> bytes = SettingsFileBytes(file.Record, file.Extension);
    EXPECT_GT(bytes.size(), SettingsRecordSize);
    const SettingsFileContent back = ReadSettingsBytes(std::span(bytes).first<SettingsRecordSize>(),
                                                       std::span(bytes).subspan(SettingsRecordSize), "twist.q3d");
    EXPECT_FALSE(back.Warning);
    DrawingSettings loaded;
    ASSERT_TRUE(ApplySettingsFileContent(back, loaded));
    EXPECT_EQ(Twist, 0.25);
    // Through a file, as --save-settings and --settings write and read it.
    const test::TempFolder folder;
    ASSERT_FALSE(folder.Root().empty());
    Twist = 0.75;
    WriteSettingsFile(folder.Path("twist.q3d"), DrawingSettings{}, kept);
    Twist = 0;
    const LoadedSettings opened = OpenSettingsFile(folder.Path("twist.q3d"), {});
    EXPECT_EQ(Twist, 0.75);
    EXPECT_FALSE(opened.Warning);
    EXPECT_EQ(opened.Extension.FindText(0x7002), "a newer program's");
    Twist = 0.25;

    // A value its row cannot read is passed over, as an unknown tag is.
    SettingsExtension odd;
    odd.SetText(0x7001, "x");
    ApplyExtensionValues(odd, loaded);
    EXPECT_EQ(Twist, 0.25);
}

// The colours along the curve: today's settings keep their 64-byte file,
// their link and their equivalent command line; others go under their tags
// and come back, each through every way in, and a value no row holds is
// passed over.
TEST(SettingTableTest, ColoursKeepTodaysFilesAndComeBackThroughEveryWay)
{
    const DrawingSettings today;
    EXPECT_EQ(SettingsFileBytes(SettingsFileOf(today, {}).Record, SettingsFileOf(today, {}).Extension).size(),
              SettingsRecordSize);
    EXPECT_EQ(SettingsLink(today).find("colors"), std::string::npos);
    EXPECT_EQ(EquivalentOptions(today, {}).find("--bands"), std::string::npos);

    struct Case {
        CurveColours colours;
        std::size_t tags; // the values the block holds
    };
    for (const Case& c : {Case{{ColourMode::Along, 0, StartColourBands}, 1},
                          Case{{ColourMode::Pen, 2u << 24, StartColourBands}, 1},
                          Case{{ColourMode::Depth, PenToWord(0x123456), 2}, 3},
                          Case{{ColourMode::Along, 3u << 24, 64}, 3}}) {
        DrawingSettings s;
        s.PenColor = 0xFF8000;
        s.Colours = c.colours;
        SCOPED_TRACE(SettingsLink(s));
        const SettingsFileContent file = SettingsFileOf(s, {});
        EXPECT_EQ(file.Extension.Values.size(), c.tags);
        const std::vector<std::byte> bytes = SettingsFileBytes(file.Record, file.Extension);
        const SettingsFileContent back = ReadSettingsBytes(std::span(bytes).first<SettingsRecordSize>(),
                                                           std::span(bytes).subspan(SettingsRecordSize), "c.q3d");
        DrawingSettings loaded;
        loaded.Colours = {ColourMode::Depth, 1u << 24, 9}; // what a file without the values resets
        ASSERT_TRUE(ApplySettingsFileContent(back, loaded));
        EXPECT_EQ(loaded.Colours, c.colours);
        EXPECT_EQ(ReadSettingsLink(SettingsLink(s), {}).Colours, c.colours);
        std::vector<std::string> line = FigureArguments(s, {});
        line.insert(line.end(), {"-o", "x.png"});
        EXPECT_EQ(ApplyOptions({}, ParseRenderOptions(line)).Colours, c.colours);
    }

    for (const auto& [tag, value] : std::vector<std::pair<uint16_t, int32_t>>{
             {0x0201, 3}, {0x0202, int32_t(uint32_t(NamedGradients().size()) << 24)}, {0x0202, 5}, {0x0203, 1},
             {0x0203, 65}}) {
        SettingsExtension odd;
        odd.SetInt(tag, value);
        DrawingSettings loaded;
        ApplyExtensionValues(odd, loaded);
        EXPECT_EQ(loaded.Colours, CurveColours{}) << tag << " " << value;
    }
}

TEST(SettingTableTest, AnAddedRowLeavesWithItsScope)
{
    const std::size_t rows = SettingRows().size();
    {
        const ScopedSettingRow added(TwistRow());
        EXPECT_EQ(SettingRows().size(), rows + 1);
    }
    EXPECT_EQ(SettingRows().size(), rows);
    EXPECT_EQ(RowNamed("twist"), nullptr);
    EXPECT_THAT(RenderHelpText(), ::testing::Not(HasSubstr("--twist")));
    EXPECT_THROW(ReadSettingsLink("twist=1", {}), UsageError);
}

} // namespace
} // namespace sinevane

namespace sinevane {
namespace {

// The view lives in the extension block and only when it is not the
// default; the link and the equivalent command line say only what differs.
TEST(SettingTableTest, TheViewIsWrittenOnlyWhenItIsNotTheDefault)
{
    DrawingSettings plain;
    plain.View.Fov = 90; // not read by the default view, and not kept
    EXPECT_EQ(SettingsFileBytes(SettingsFileOf(plain, {}).Record, SettingsFileOf(plain, {}).Extension).size(),
              SettingsRecordSize);
    EXPECT_EQ(SettingsLink(plain), SettingsLink({}));
    EXPECT_EQ(FigureArguments(plain, {}), FigureArguments({}, {}));

    struct Case {
        FigureView View;
        std::string Link;    // what the link adds to the plain one
        std::string Options; // and the command line
    };
    const std::vector<Case> cases = {
        {{30, 0, 0, 1, Projection::Oblique, 60}, "&azimuth=30", " --azimuth 30"},
        {{0, -20.5f, 0, 1, Projection::Oblique, 60}, "&elevation=-20.5", " --elevation -20.5"},
        {{0, 0, 720, 0.1f, Projection::Oblique, 60}, "&roll=720&zoom=0.1", " --roll 720 --zoom 0.1"},
        {{0, 0, 0, 1, Projection::Perspective, 10}, "&projection=perspective&fov=10",
         " --projection perspective --fov 10"},
        {{0, 0, 0, 4, Projection::Orthographic, 60}, "&zoom=4&projection=orthographic",
         " --zoom 4 --projection orthographic"},
    };
    const std::string plainLink = SettingsLink({});
    const std::string plainLine = ShellLine(FigureArguments({}, {}));
    for (const Case& c : cases) {
        DrawingSettings s;
        s.View = c.View;
        EXPECT_EQ(SettingsLink(s), plainLink + c.Link);
        EXPECT_EQ(ShellLine(FigureArguments(s, {})), plainLine + c.Options);
        EXPECT_EQ(ReadSettingsLink(SettingsLink(s), {}).View, c.View);

        // All six under their tags, and back from a file as they were.
        const SettingsFileContent file = SettingsFileOf(s, {});
        EXPECT_EQ(file.Extension.Values.size(), 6u);
        const std::vector<std::byte> bytes = SettingsFileBytes(file.Record, file.Extension);
        const SettingsFileContent back = ReadSettingsBytes(std::span(bytes).first<SettingsRecordSize>(),
                                                           std::span(bytes).subspan(SettingsRecordSize), "v.q3d");
        DrawingSettings loaded;
        loaded.View = {1, 2, 3, 2, Projection::Orthographic, 20};
        ASSERT_TRUE(ApplySettingsFileContent(back, loaded));
        EXPECT_EQ(loaded.View, c.View);

        // A file of the default view, saved over one kept from a turned
        // view, loses the view and is the record alone again.
        const SettingsFileContent again = SettingsFileOf(plain, file.Extension);
        EXPECT_TRUE(again.Extension.Values.empty());
        DrawingSettings reopened = s;
        ASSERT_TRUE(ApplySettingsFileContent(again, reopened));
        EXPECT_TRUE(reopened.View.IsDefault()) << "a file without a view opens the default view";
    }
}

// Out of range is a usage error naming the option as it was written.
TEST(SettingTableTest, AViewOutOfRangeIsRefusedByName)
{
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    const std::vector<Case> cases = {
        {{"--zoom", "4.01"}, "--zoom takes a number from 0.1 to 4, not \"4.01\""},
        {{"--zoom", "0.09"}, "--zoom takes a number from 0.1 to 4, not \"0.09\""},
        {{"--fov", "121"}, "--fov takes a number from 10 to 120, not \"121\""},
        {{"--fov", "9.9"}, "--fov takes a number from 10 to 120, not \"9.9\""},
        {{"--azimuth", "inf"}, "--azimuth takes a finite number, not \"inf\""},
        {{"--elevation", "1e39"}, "--elevation takes a finite number, not \"1e39\""},
        {{"--projection", "fisheye"},
         "--projection takes oblique, orthographic or perspective, not \"fisheye\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.Args;
        args.insert(args.end(), {"-o", "x.png"});
        try {
            ParseRenderOptions(args);
            ADD_FAILURE() << c.Args[0] << " " << c.Args[1] << " was taken";
        } catch (const UsageError& e) {
            EXPECT_EQ(e.what(), c.Message);
        }
    }
    EXPECT_THAT(RenderHelpText(), HasSubstr("  --zoom X               scale the figure, not the pen, 0.1..4 (default 1)\n"));
    EXPECT_EQ(SweepEndProblem(SettingId::Zoom, 5), "zoom takes numbers from 0.1 to 4");
    EXPECT_EQ(SweepEndProblem(SettingId::Zoom, 0.5), "");
    EXPECT_EQ(FrameSettings({}, ParseSweep("azimuth=0:360"), 1, 5).View.Azimuth, 90.0f);
}

} // namespace
} // namespace sinevane
