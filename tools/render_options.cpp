/*
 * Reads the words of a command line into a RenderOptions and turns that into the request an export
 * is made from; the help text and completion table for the same options are built here too.
 * Grammar holds the CLI11 set-up and the texts it fills. Its Parse lets CLI11 fill them, converts
 * them one by one, then checks what the options mean together. ClassifyOutput has to run before
 * the checks on formats and file names, as they read the Kind, Format and FrameNames it sets. Bad
 * input leaves as a UsageError.
 */
#include "tools/render_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

#include "core/command_line.h"
#include "core/setting_table.h"
#include "export/settings_name.h"
#include "session/export_request.h"
#include "tools/option_values.h"

namespace sinevane {

namespace {

std::string Range(int min, int max) { return std::to_string(min) + ".." + std::to_string(max); }
// "a, b, c, d, steps, azimuth, elevation, roll or zoom": each option's line
// tells its unit.
std::string SweepNamesHelp() { return RowNames(SweepableRows(), "or"); }

// The narrowing to float only shapes the text shown; ParseMeshSize and ParseStrokeWidth compare
// with the double limits themselves.
std::string RealRange(double min, double max) { return CoefficientText(float(min)) + ".." + CoefficientText(float(max)); }

} // namespace

std::string RenderHelpText()
{
    // Limits and defaults are joined in from constants, such as the MinImageSize that Parse checks
    // --size against, so the help follows a changed constant. Columns and line breaks are set by
    // hand, and a longer number pushes the rest of its line along. SettingHelpLines has to end its
    // own last line, as --random follows it with no break between.
    return "Usage: sinevane-render [OPTION]... -o OUTPUT\n"
           "  or:  sinevane-render [OPTION]... --save-settings FILE\n"
           "Draws three-dimensional sine and cosine space curves without the window and writes\n"
           "them as images, frames or animations.\n"
           "\n"
           "Options:\n"
           "  -o, --output FILE      image to write, by its extension: .bmp (the program's BMP format), .png,\n"
           "                         .webp (lossless), .gif, .svg (lines) or .stl and .obj (a solid), see\n"
           "                         below; .mp4 and .webm with --sweep; - writes a PNG to standard output\n"
           "  --size N               picture size in pixels a side, " + Range(MinImageSize, MaxImageSize) +
           " (default " + std::to_string(DefaultImageSize) + ")\n"
           "  --background KIND      white (default) or none: every pixel no pen or grid line touched is\n"
           "                         transparent; PNG, WebP, GIF and SVG only (an SVG drawing has no\n"
           "                         background unless white is given)\n"
           "  --settings FILE        start from a settings file (.q3d), or from the settings a\n"
           "                         .png, .webp or .svg picture carries; options on the line\n"
           "                         override it\n"
           "  --save-settings FILE   write the effective settings as a settings file (besides or instead of -o)\n" +
           SettingHelpLines() +
           "  --random               pick figure, coefficients, pen, colour, smooth and grid at random\n"
           "                         and print the options that make the figure again\n"
           "  --seed N               with --random: the same N picks the same figure\n"
           "  -h, --help             show this help and exit\n"
           "  --version              show the version and exit\n"
           "\n"
           "Animations:\n"
           "  --sweep NAME=FROM:TO   vary one setting across the frames: " + SweepNamesHelp() + "\n"
           "                         (again for more settings: all move across the same frames); frame k\n"
           "                         of N is at k/(N-1) of the way from FROM to TO: the first FROM, the last TO\n"
           "  --frames N             number of frames, " + Range(MinFrames, MaxFrames) + " (default " +
           std::to_string(DefaultFrames) + ")\n"
           "  --fps N                frame rate of an animated file, " + Range(MinFps, MaxFps) + " (default " +
           std::to_string(DefaultFps) + "); " + Range(MinFps, MaxGifFps) + " for GIF\n"
           "  --loop                 frame k at k/N instead: the frame after the last would be FROM again,\n"
           "                         so a full turn such as 0:360 loops with no repeated frame\n"
           "  --bounce               forth and back with each end once: frame k at 2k/N up to frame N/2,\n"
           "                         which is TO, then 2(N-k)/N back towards FROM; N even\n"
           "  --ease KIND            linear (default) or smooth: the frame's place t eased to\n"
           "                         (1 - cos(pi t))/2 before every sweep, slow at either end\n"
           "  --quality N            a video's constant rate factor, " + Range(MinVideoQuality, MaxVideoQuality) +
           ", lower is better: 0 is\n"
           "                         lossless (default " + std::to_string(DefaultVideoQuality) +
           ", which looks the same as the pictures)\n"
           "  -j, --jobs N           render on N threads (default: the number of cores)\n"
           "  -o PATTERN             with --sweep: image files named by one printf-style integer field,\n"
           "                         e.g. knot-%04d.png, frames numbered from 0;\n"
           "                         or FILE.webp or FILE.gif: one looping animation (GIF: exact colours up\n"
           "                         to 256 a frame, else reduced by giflib's GifQuantizeBuffer);\n"
           "                         or FILE.mp4 (H.264, even sizes only) or FILE.webm (VP9): a video\n"
           "                         or -: the frames as a PNG stream on standard output\n"
           "\n"
           "SVG drawings (-o FILE.svg), for pen plotters and vector editors:\n"
           "  --stroke-width PX      width of the curve's strokes in pixels of the picture, " +
           RealRange(MinStrokeWidth, MaxStrokeWidth) + "\n"
           "                         (default: the pen's width at --size)\n"
           "  --hidden KIND          remove (default): only the parts of the curve the picture shows;\n"
           "                         keep: every part\n"
           "\n"
           "Meshes for 3-D printing:\n"
           "  -o FILE                a name ending in .stl (binary STL) or .obj (Wavefront OBJ): the figure as\n"
           "                         a closed tube of the pen's width, in millimetres, with the figure's -y up:\n"
           "                         Z in an .stl, which a slicer stands on its base; Y in an .obj, as 3-D\n"
           "                         programs read it, which a slicer, taking Z as up, lays on its back, the\n"
           "                         figure's front facing up and its top to the back of the bed\n"
           "  --mesh-size MM         the tube's largest extent in millimetres, " + RealRange(MinMeshSize, MaxMeshSize) +
           " (default " + CoefficientText(float(DefaultMeshSize)) + ")\n"
           "  --mesh-base KIND       flat (default): the tube cut level a little above its lowest point and\n"
           "                         closed there, so that it stands on a flat patch; none: the round tube,\n"
           "                         which touches the bed at a point\n"
           "  A mesh is the figure in its own space: the view (--azimuth, --elevation, --roll, --zoom,\n"
           "  --projection, --fov) does not turn it.\n"
           "\n"
           "Exit status:\n"
           "  0  success\n"
           "  1  a render or file error, or a figure the format cannot draw (a single point\n"
           "     as .svg, .stl or .obj)\n"
           "  2  bad arguments\n"
           "\n" +
           BugReportLine();
}

std::string RenderVersionText()
{
    return "sinevane-render " + ProgramVersion() + "\n";
}

// Writes a line for each option: names, value and summary with a space between. The summary comes
// last because it holds spaces; in the other two fields a space would shift where the next one
// starts. In the lines spelled out here a value is files: or words: with choices split by |, any
// for free text, or - for an option that takes none. So --ease gives "--ease words:linear|smooth
// how the frames move between the ends".
std::string CompletionTable()
{
    struct Line {
        std::string Names, Value, Summary;
    };
    // The text in after goes on each item, not between them: the items a and b with = give a=|b=,
    // so a completed --sweep word stops where FROM:TO is to be typed.
    const auto join = [](const std::vector<std::string>& items, const std::string& after = "") {
        std::string text;
        for (const std::string& item : items) text += (text.empty() ? "" : "|") + item + after;
        return text;
    };
    std::vector<std::string> extensions;
    for (const ImageFormatInfo& format : ImageFormats()) extensions.push_back(format.Extension);
    std::vector<std::string> swept;
    for (const SettingRow* row : SweepableRows()) swept.push_back(row->Name);
    const std::string settingsFiles = "files:" + std::string(SettingsFileExtension);
    std::string settingsSources = settingsFiles; // the pictures that carry settings, too
    for (const ImageFormatInfo& format : ImageFormats()) {
        if (format.CarriesSettings) settingsSources += std::string("|") + format.Extension;
    }

    std::vector<Line> lines = {
        {"-o,--output", "files:" + join(extensions), "image, frames, animation, video, drawing or mesh to write"},
        {"--size", "any", "picture size in pixels a side"},
        {"--background", "words:white|none", "white, or a transparent background"},
        {"--settings", settingsSources, "start from a settings file or a picture"},
        {"--save-settings", settingsFiles, "write the settings to a file"},
    };
    // Walks the same rows as Grammar's constructor, so a setting added to the table reaches both
    // the line and its completion. A switch gets a second line for its --no- form.
    for (const SettingRow* row : RowsOn(OnCommandLine)) {
        lines.push_back({"--" + row->Name, row->Completion, row->Summary});
        if (row->Kind == SettingKind::Switch) lines.push_back({"--no-" + row->Name, "-", row->OffSummary});
    }
    // Kept by hand, unlike the rows above: an option added to Grammar, or a word added to
    // ParseMeshBase or ParseHidden, has to be added here as well for the shells to offer it.
    const std::vector<Line> rest = {
        {"--random", "-", "pick a figure at random"},
        {"--seed", "any", "seed of --random"},
        {"--sweep", "words:" + join(swept, "="), "vary one setting across the frames"},
        {"--frames", "any", "number of frames"},
        {"--fps", "any", "frame rate of an animation"},
        {"--loop", "-", "frames that loop with no repeated frame"},
        {"--bounce", "-", "frames forth and back, each end once"},
        {"--ease", "words:linear|smooth", "how the frames move between the ends"},
        {"--quality", "any", "constant rate factor of a video"},
        {"-j,--jobs", "any", "number of threads"},
        {"--mesh-size", "any", "largest extent of a mesh in millimetres"},
        {"--mesh-base", "words:flat|none", "what a mesh stands on"},
        {"-h,--help", "-", "show the help"},
        {"--version", "-", "show the version"},
        {"--stroke-width", "any", "stroke width of an SVG drawing"},
        {"--hidden", "words:remove|keep", "hidden parts of an SVG drawing"},
    };
    // The fixed lines come first, then the setting rows, then the rest, so the table keeps one
    // order from build to build.
    lines.insert(lines.end(), rest.begin(), rest.end());
    std::string table;
    for (const Line& line : lines) table += line.Names + " " + line.Value + " " + line.Summary + "\n";
    return table;
}

const char* const RenderHelpHint = "Try 'sinevane-render --help'";

namespace {

namespace fs = std::filesystem;

// Two names for one file: the same file on disk, or the same path once links
// and dots are resolved.
bool SamePath(const std::string& a, const std::string& b)
{
    std::error_code error;
    // This asks the file system, so it sees through links, hard ones included, but it needs the
    // files to exist. An error counts as no and leaves the answer to the paths.
    if (fs::equivalent(a, b, error)) return true;
    const auto resolve = [](const std::string& path) {
        std::error_code e;
        fs::path absolute = fs::absolute(path, e);
        if (e) absolute = path;
        // Resolves links in the part of the path that exists and tidies the rest as text, so
        // ./a.png and a.png come out equal before either is written. The error_code forms keep a
        // file system error from throwing; the path is then compared as far as it got.
        const fs::path resolved = fs::weakly_canonical(absolute, e);
        return (e ? absolute : resolved).lexically_normal();
    };
    return resolve(a) == resolve(b);
}

// Whether --save-settings would replace a picture the same run writes.
bool SettingsOverPicture(const RenderOptions& o)
{
    if (o.SaveSettings.empty()) return false;
    switch (o.Kind) {
    case OutputKind::Image:
    case OutputKind::Animation:
        return SamePath(o.Output, o.SaveSettings);
    case OutputKind::Frames: {
        const std::string names = fs::path(o.Output).filename().string();
        if (!FramePattern::HasField(names)) return false; // the field numbers a folder
        // With knot-%04d.png and 60 frames, knot-0007.png reads as frame 7, which is below 60, so
        // the full path of that frame is compared too: the same name in another folder is no
        // clash. knot-0075.png is no clash either, as the run writes no frame 75.
        const auto frame = FramePattern::Parse(names).FrameOf(fs::path(o.SaveSettings).filename().string());
        return frame && *frame < uint64_t(o.Frames) && SamePath(o.FrameNames->Name(*frame), o.SaveSettings);
    }
    case OutputKind::None:
    case OutputKind::Stream:
        return false;
    }
    return false;
}

// The command line's names in the session's messages.
const RequestWords LineWords{"--background none", "--fps", "--sweep", "--bounce", "--size"};

// Settles Kind, Format and FrameNames from the output's name and from whether there is a sweep, so
// Motion has to be filled in before. A sweep turns a.gif from an Image into an Animation, while -
// is a Stream with or without one. With no output Format is left as it was, which is why later
// checks look at Kind before Format.
void ClassifyOutput(RenderOptions& o)
{
    if (o.Output.empty()) {
        o.Kind = OutputKind::None;
        if (o.Motion.Swept()) throw UsageError("--sweep needs -o with frame files, an animation file or - for standard output");
        return;
    }
    if (o.Output == "-") {
        o.Kind = OutputKind::Stream;
        o.Format = ImageFormat::Png;
        return;
    }
    const ImageFormatInfo* format = FormatOfName(o.Output);
    if (!format) {
        throw UsageError("-o " + UnknownFormat(o.Output) + ", or be - for standard output");
    }
    o.Format = format->Format;
    if (o.Motion.Swept()) CheckAnimationFormat(*format, o.Output, LineWords);
    // A sweep is one file where the format has animations, named as given;
    // else a file per frame.
    if (!o.Motion.Swept()) {
        o.Kind = OutputKind::Image;
    } else if (format->Animation) {
        o.Kind = OutputKind::Animation;
    } else {
        o.Kind = OutputKind::Frames;
        // Filled in for this kind alone; SettingsOverPicture counts on it when it asks for a
        // frame's name.
        o.FrameNames = FramePattern::Parse(o.Output);
    }
}

// A mesh is one figure in millimetres: no frames, no pixels.
// `meshOption`: an option of meshes alone that the line gives, or null.
void CheckMeshOutput(const RenderOptions& o, bool sizeGiven, const char* meshOption)
{
    // A Stream is never a mesh, as its format is fixed to PNG. An option of meshes alone is
    // refused for such output, and for a run that only saves settings, rather than left without
    // effect.
    const bool mesh = o.Kind != OutputKind::None && o.Kind != OutputKind::Stream && IsMesh(FormatInfo(o.Format));
    if (!mesh) {
        if (meshOption) throw UsageError(std::string(meshOption) + " needs -o with a " + ExtensionList(IsMesh) + " file");
        return;
    }
    // The caller has to say whether --size was on the line: o.Size holds a value either way and
    // cannot tell.
    if (sizeGiven) {
        throw UsageError("--size counts a picture's pixels; " + Quoted(o.Output) +
                         " is a mesh, sized in millimetres by --mesh-size MM");
    }
    // At this point Background can be Transparent only if the line asked for it, since
    // CheckDrawing, which may set it too, runs later.
    if (o.Background == Background::Transparent) {
        throw UsageError("--background none is for pictures; " + Quoted(o.Output) + " is a mesh, which has none");
    }
}

// What the picture's format cannot hold.
void CheckFormat(const RenderOptions& o)
{
    if (o.Kind == OutputKind::None) return;
    // A Stream is checked here as PNG. The GIF rate is asked about for an Animation alone, because
    // a single .gif picture has no frame rate.
    CheckTransparency(FormatInfo(o.Format), o.Background, o.Output, LineWords);
    if (o.Kind == OutputKind::Animation) CheckGifRate(o.Format, o.Fps, LineWords);
    CheckVideo(FormatInfo(o.Format), o.Kind, o.Size, o.Output, LineWords);
}

// CLI11 reports a missing value or a value given to a flag in its own words;
// these say it in ours, naming the option as the user knows it.
std::string MismatchMessage(const CLI::App& app, const std::string& text)
{
    // CLI11 starts these messages with the option's name, with or without its dashes: a text
    // beginning "--size:" becomes "--size needs a value". The colon or space after the name keeps
    // it from matching a longer name that starts the same. An option that expects at least no
    // value is a flag, so its mistake was to be given one. A text that fits no option is passed on
    // as it is.
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            if (text.starts_with("--" + name + ":") || text.starts_with(name + " ") || text.starts_with(name + ":")) {
                return "--" + name + (option->get_expected_min() == 0 ? " takes no value" : " needs a value");
            }
        }
    }
    return text;
}

void CheckExtras(const std::vector<std::string>& extras)
{
    // Words CLI11 could not place end up here, and the first of them decides the message. One --
    // is skipped, and after it a word such as -x counts as an argument, not an option. A lone - is
    // too short for an option and is refused as an argument. So the loop ends without a throw only
    // for an empty list or a single --.
    bool afterDashes = false;
    for (const std::string& arg : extras) {
        if (arg == "--" && !afterDashes) {
            afterDashes = true;
            continue;
        }
        if (!afterDashes && arg.size() > 1 && arg[0] == '-') throw UsageError("unknown option " + Quoted(arg));
        throw UsageError("unexpected argument " + Quoted(arg) + "; options come as --name VALUE");
    }
}

} // namespace

// The grammar of the line, built once: CLI11 takes far longer to set up its
// options than to read a line with them.
struct RenderCommandLine::Grammar {
    // An option that takes one value. CLI11 keeps a reference to Text, so a Value must stay where
    // it is once its option is added. Option is null until Grammar's constructor adds it, and
    // Given reads through it.
    struct Value {
        explicit Value(std::string n) : Names(std::move(n)) {}
        std::string Names;
        std::string Text;
        CLI::Option* Option = nullptr;
        // Counts uses on the line, not text: an output name typed as an empty string is given, and
        // Parse can refuse it.
        bool Given() const { return Option->count() > 0; }
    };

    CLI::App App{"", "sinevane-render"};
    Value Output{"-o,--output"}, SettingsFile{"--settings"}, SaveSettings{"--save-settings"},
        Frames{"--frames"}, Fps{"--fps"}, Ease{"--ease"}, Quality{"--quality"}, Jobs{"-j,--jobs"}, Seed{"--seed"},
        Size{"--size"},
        BackgroundKind{"--background"}, StrokeWidth{"--stroke-width"}, Hidden{"--hidden"};
    // The one option given more than once on purpose: a sweep each time.
    std::vector<std::string> SweepTexts;
    CLI::Option* Sweep = nullptr;
    Value MeshSize{"--mesh-size"}, MeshBaseKind{"--mesh-base"};
    // The figure's settings, one option (or a switch's two) for each row of
    // the table the command line takes.
    struct Setting {
        // Holds either Option or the pair On and Off, and a null Option is how the rest of Grammar
        // knows a switch. The unique_ptr gives the Value an address of its own, so moving a
        // Setting does not cut the reference CLI11 holds to its Text.
        const SettingRow* Row;
        std::unique_ptr<Value> Option;       // all but switches
        CLI::Option *On = nullptr, *Off = nullptr; // switches
        bool Given() const { return Option ? Option->Given() : On->count() + Off->count() > 0; }
    };
    std::vector<Setting> Settings;
    CLI::Option *Help, *Version, *Random, *Loop, *Bounce;

    // Used both to add the options to CLI11 and to clear their texts before a parse. A Value
    // missing from this list would keep a null Option, which Given cannot read through. The list
    // is complete only once Settings is filled. The sweeps stay apart because they collect several
    // texts.
    std::vector<Value*> Values()
    {
        std::vector<Value*> values = {&Output, &SettingsFile, &SaveSettings, &Frames, &Fps, &Ease, &Quality, &Jobs,
                                      &Seed, &Size, &BackgroundKind, &StrokeWidth, &Hidden, &MeshSize,
                                      &MeshBaseKind};
        for (Setting& setting : Settings) {
            if (setting.Option) values.push_back(setting.Option.get());
        }
        return values;
    }

    // Null when the command line has no option for the setting. The pointer leads into Settings,
    // which does not change once the constructor is done.
    const Setting* SettingOf(SettingId id) const
    {
        for (const Setting& setting : Settings) {
            if (setting.Row->Id == id) return &setting;
        }
        return nullptr;
    }

    Grammar()
    {
        // Called without names, this removes CLI11's own help option, which would end the parse
        // with an exception. The names are then free for the plain flag added below.
        App.set_help_flag();
        // Unknown words are collected instead of thrown, so that CheckExtras can word the message.
        App.allow_extras();
        // As before the move to CLI11: a later word overrides an earlier one.
        App.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        // A flag refuses an attached value that would turn it off: --loop=false is an error, which
        // MismatchMessage words as "--loop takes no value".
        auto flag = [&](const std::string& names) { return App.add_flag(names)->disable_flag_override(); };
        for (const SettingRow* row : RowsOn(OnCommandLine)) {
            Setting setting{row, nullptr};
            // Two flags rather than one with a value, so that Parse can see from the order typed
            // which of them came last.
            if (row->Kind == SettingKind::Switch) {
                setting.On = flag("--" + row->Name);
                setting.Off = flag("--no-" + row->Name);
            } else {
                setting.Option = std::make_unique<Value>("--" + row->Name);
            }
            Settings.push_back(std::move(setting));
        }
        // The loop over the rows has to be done by now, or Values would leave the settings' own
        // options out.
        for (Value* v : Values()) v->Option = App.add_option(v->Names, v->Text);
        // With expected(1) each --sweep takes one word; an option bound to a vector would
        // otherwise go on to swallow the words after it. TakeAll lifts the TakeLast set above, so
        // two --sweep options give two texts.
        Sweep = App.add_option("--sweep", SweepTexts)->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        Loop = flag("--loop");
        Bounce = flag("--bounce");
        Help = flag("-h,--help");
        Version = flag("--version");
        Random = flag("--random");
    }

    RenderOptions Parse(const std::vector<std::string>& args)
    {
        // CLI11 resets its counts when it parses again but does not empty the variables bound to
        // its options. Clearing them here lets one Grammar read line after line with nothing left
        // over.
        for (Value* v : Values()) v->Text.clear();
        SweepTexts.clear();
        std::vector<std::string> reversed(args.rbegin(), args.rend()); // CLI11 reads from the back
        // ArgumentMismatch derives from ParseError, so it has to be caught first to get its own
        // wording.
        try {
            App.parse(reversed);
        } catch (const CLI::ArgumentMismatch& e) {
            throw UsageError(MismatchMessage(App, e.what()));
        } catch (const CLI::ParseError& e) {
            throw UsageError(e.what());
        }
        CheckExtras(App.remaining());

        RenderOptions o;
        o.Help = Help->count() > 0;
        o.Version = Version->count() > 0;
        // Help and version skip the conversions and checks below, so --help beside a --seed that
        // is no number still counts as a request for help. Unknown words have been refused by now,
        // even beside --help.
        if (o.Help || o.Version) return o;

        for (Value* file : {&Output, &SettingsFile, &SaveSettings}) {
            if (!file->Given()) continue;
            if (file->Text.empty()) throw UsageError(file->Option->get_name() + " needs a file name, not an empty one");
            // Judges by spelling alone, without a look at the disk: out/ has an empty last part
            // and out/.. has .. there, so both are folders. The - of standard output passes.
            const fs::path name = fs::path(file->Text).filename();
            if (name.empty() || name == "." || name == "..") {
                throw UsageError(file->Option->get_name() + " needs a file name, not the folder " +
                                 Quoted(file->Text));
            }
        }
        o.Output = Output.Text;
        o.SettingsFile = SettingsFile.Text;
        o.SaveSettings = SaveSettings.Text;
        // Switches have no Option and wait for the loop over parse_order below.
        for (const Setting& setting : Settings) {
            if (setting.Option && setting.Option->Given()) {
                const std::string label = "--" + setting.Row->Name;
                o.Set(setting.Row->Id, ReadSetting(*setting.Row, setting.Option->Text, label));
            }
        }
        // The last of a pair of switches wins.
        for (const CLI::Option* option : App.parse_order()) {
            // CLI11 lists an option here once for each use, in the order typed, and Set replaces
            // the earlier entry. So the on form followed by the off form leaves just the off
            // value.
            for (const Setting& setting : Settings) {
                if (option == setting.On || option == setting.Off) o.Set(setting.Row->Id, option == setting.On);
            }
        }
        for (const std::string& text : SweepTexts) o.Motion.Sweeps.push_back(ParseSweep(text));
        if (Frames.Given()) o.Frames = ParseFrames(Frames.Text, "--frames");
        if (Fps.Given()) o.Fps = ParseFps(Fps.Text, "--fps");
        // Both write Motion.Order, so without this test --bounce would win wherever it stood on
        // the line.
        if (Loop->count() > 0 && Bounce->count() > 0) {
            throw UsageError("--loop and --bounce are two ways to run the frames; give only one");
        }
        if (Loop->count() > 0) o.Motion.Order = FrameOrder::Loop;
        if (Bounce->count() > 0) o.Motion.Order = FrameOrder::Bounce;
        if (Ease.Given()) o.Motion.Ease = ReadEase(Ease.Text, "--ease");
        if (Quality.Given()) {
            o.Quality = int(ParseWhole("--quality", Quality.Text, MinVideoQuality, MaxVideoQuality));
        }
        o.Jobs = Jobs.Given() ? int(ParseWhole("--jobs", Jobs.Text, 1, MaxJobs)) : DefaultJobs();
        o.Random = Random->count() > 0;
        // Takes the whole range of an unsigned 64-bit number, 0 included.
        if (Seed.Given()) o.Seed = ParseWhole("--seed", Seed.Text, 0, std::numeric_limits<uint64_t>::max());
        if (Size.Given()) o.Size = int(ParseWhole("--size", Size.Text, MinImageSize, MaxImageSize));
        if (BackgroundKind.Given()) o.Background = ParseBackground(BackgroundKind.Text);
        if (StrokeWidth.Given()) o.StrokeWidth = ParseStrokeWidth(StrokeWidth.Text);
        if (Hidden.Given()) o.Hidden = ParseHidden(Hidden.Text);
        if (MeshSize.Given()) o.MeshSize = ParseMeshSize(MeshSize.Text);
        if (MeshBaseKind.Given()) o.MeshBase = ParseMeshBase(MeshBaseKind.Text);
        // Has to come before CheckDrawing, which reads the Kind and Format set in here by way of
        // ClassifyOutput. CheckDrawing may then change Background, after the format checks have
        // seen it as the line gave it.
        CheckTogether(o);
        CheckDrawing(o);
        return o;
    }

    void CheckMesh(const RenderOptions& o) const
    {
        // When both are given the message names --mesh-size alone. Null means the line has
        // neither.
        const char* meshOption = MeshSize.Given() ? "--mesh-size" : MeshBaseKind.Given() ? "--mesh-base" : nullptr;
        CheckMeshOutput(o, Size.Given(), meshOption);
    }

    // What the options mean together.
    void CheckTogether(RenderOptions& o) const
    {
        if (o.Seed && !o.Random) throw UsageError("--seed needs --random");
        if (!o.Motion.Swept()) {
            // These shape the frames of a sweep and have nothing to act on without one. The
            // option's own name goes into the message, so --fps 30 alone ends as "--fps needs
            // --sweep".
            for (const Value* v : {&Frames, &Fps, &Ease}) {
                if (v->Given()) throw UsageError(v->Option->get_name() + " needs --sweep");
            }
            for (const CLI::Option* flag : {Loop, Bounce}) {
                if (flag->count() > 0) throw UsageError(flag->get_name() + " needs --sweep");
            }
        }
        CheckMotion(o.Motion, o.Frames, LineWords);
        for (const SweepRange& sweep : o.Motion.Sweeps) {
            // Two sources for one setting are refused rather than ranked. Given looks at the line
            // alone, so a value from a settings file is no clash with a sweep. A setting without
            // an option of its own gives null and cannot clash.
            const Setting* swept = SettingOf(sweep.Setting);
            if (swept && swept->Given()) {
                const std::string& name = swept->Row->Name;
                throw UsageError("--sweep " + name + " and --" + name + " both set " + name + "; give only one");
            }
        }
        if (o.Output.empty() && o.SaveSettings.empty()) {
            throw UsageError("nothing to write: give -o FILE or --save-settings FILE");
        }
        // Kind, Format and FrameNames hold from here on; a check that reads them belongs below
        // this call.
        ClassifyOutput(o);
        const bool video = o.Kind != OutputKind::None && o.Kind != OutputKind::Stream &&
                           FormatInfo(o.Format).Kind == FormatKind::Video;
        if (Quality.Given() && !video) {
            throw UsageError("--quality needs -o with a " + ExtensionList(IsVideo) + " file" +
                             (o.Output.empty() ? std::string() : "; " + Quoted(o.Output) + " is not one"));
        }
        CheckMesh(o);
        CheckFormat(o);
        // Tested before the settings file's name is judged, so that a clash with the output gets
        // the message that names both options.
        if (SettingsOverPicture(o)) {
            throw UsageError("-o and --save-settings name the same file " + Quoted(o.SaveSettings) +
                             "; the settings would replace the picture");
        }
        // The name is judged even when it is empty; the second half of the condition keeps a run
        // without --save-settings from being refused for that.
        if (const auto refusal = SettingsNameRefusal(o.SaveSettings); refusal && !o.SaveSettings.empty()) {
            throw UsageError("--save-settings takes a settings file; " + *refusal);
        }
    }

    // The options of SVG drawings, which no other format takes. A drawing has
    // no background unless one is asked for.
    void CheckDrawing(RenderOptions& o) const
    {
        const bool drawing = o.Kind != OutputKind::None && o.Kind != OutputKind::Stream && FormatInfo(o.Format).Kind == FormatKind::Drawing;
        if (drawing) {
            // Asks whether the option was given, not what Background holds, since white by default
            // and white on request look the same there. So a.svg alone comes out transparent, and
            // with --background white it keeps its white.
            if (!BackgroundKind.Given()) o.Background = Background::Transparent;
            return;
        }
        for (const Value* v : {&StrokeWidth, &Hidden}) {
            if (v->Given()) {
                throw UsageError(v->Option->get_name() + " takes .svg output" +
                                 (o.Output.empty() ? std::string() : "; " + Quoted(o.Output) + " is not one"));
            }
        }
    }
};

RenderCommandLine::RenderCommandLine() : grammar_(std::make_unique<Grammar>()) {}

// Defaulted here, where Grammar is a complete type, because a unique_ptr cannot delete a type that
// is only declared.
RenderCommandLine::~RenderCommandLine() = default;

// Works in the one Grammar, whose texts and counts each parse overwrites, so two threads must not
// parse with the same object at once.
RenderOptions RenderCommandLine::Parse(const std::vector<std::string>& args)
{
    return grammar_->Parse(args);
}

// Builds a Grammar for this one line and drops it afterwards; a caller with many lines does better
// to keep a RenderCommandLine.
RenderOptions ParseRenderOptions(const std::vector<std::string>& args)
{
    return RenderCommandLine().Parse(args);
}

// Leaves one entry for the setting: the old one goes and the new one is put at the end. Setting 1
// and then 0 leaves just the 0. Value relies on this, as it returns the first match it finds.
void RenderOptions::Set(SettingId id, double value)
{
    std::erase_if(Given, [id](const GivenSetting& g) { return g.Id == id; });
    Given.push_back({id, value});
}

// An empty result means the setting was not given, which is not the same as a given 0.
std::optional<double> RenderOptions::Value(SettingId id) const
{
    for (const GivenSetting& g : Given) {
        if (g.Id == id) return g.Value;
    }
    return std::nullopt;
}

// The base is taken by value, so the caller's settings stay as they were. Only given settings are
// written over it, which is how options on the line override a settings file; the rest keeps what
// the base had.
DrawingSettings ApplyOptions(DrawingSettings base, const RenderOptions& options)
{
    for (const GivenSetting& g : options.Given) Row(g.Id).Set(base, g.Value);
    return base;
}

// Copies fields and applies nothing: options.Given is not looked at, so for those settings to
// count the base has to be what ApplyOptions returned. The options should come from Parse, which
// settles the output's kind and format and a drawing's default background.
ExportRequest RequestOf(const RenderOptions& options, const DrawingSettings& base)
{
    ExportRequest request;
    request.Settings = base;
    request.Motion = options.Motion;
    request.Frames = options.Frames;
    request.Fps = options.Fps;
    request.Quality = options.Quality;
    request.Output = options.Kind;
    request.Format = options.Format;
    request.Path = options.Output;
    request.FrameNames = options.FrameNames;
    request.Size = options.Size;
    request.Background = options.Background;
    // Background goes in a second time here, from the same option as above, so the request and its
    // drawing agree.
    request.Drawing = {options.StrokeWidth, options.Hidden, options.Background};
    request.Jobs = options.Jobs;
    return request;
}

// Goes through RequestOf to the overload that takes an ExportRequest, so the base has to have the
// line's settings applied here too.
RenderJob MakeRenderJob(const RenderOptions& options, const DrawingSettings& base)
{
    return MakeRenderJob(RequestOf(options, base));
}

} // namespace sinevane
