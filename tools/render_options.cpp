#include "render_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

#include "command_line.h"
#include "image_file.h"
#include "option_values.h"

namespace sinevane {

const char* const RenderUsage =
    "usage: sinevane-render [OPTIONS] -o OUTPUT\n"
    "  -o, --output FILE      image to write: .bmp (the program's BMP format) or .png;\n"
    "                         - writes a PNG to standard output\n"
    "  --settings FILE        start from a settings file (.q3d); options on the line override it\n"
    "  --save-settings FILE   write the effective settings as a settings file (besides or instead of -o)\n"
    "  --figure N             figure type, 0..255 (1..3 are the figures; others draw one pen at the origin)\n"
    "  --a X, --b X, --c X, --d X   coefficients in degrees per sample (rounded to single precision)\n"
    "  --steps N              0..65535: the index of the last sample\n"
    "  --pen SHAPE            ball | cube | frame | ring, or a number 0..255\n"
    "  --color RRGGBB         pen colour, six hex digits, optional 0x prefix\n"
    "  --smooth, --no-smooth, --grid, --no-grid\n"
    "  --random               pick figure, coefficients, pen, colour, smooth and grid at random\n"
    "                         and print the options that make the figure again\n"
    "  --seed N               with --random: the same N picks the same figure\n"
    "\n"
    "Animations:\n"
    "  --sweep NAME=FROM:TO   vary one setting across the frames: a, b, c, d (degrees per sample) or steps\n"
    "  --frames N             number of frames, 2..100000 (default 60)\n"
    "  --fps N                frame rate of an animated file, 1..100 (default 25)\n"
    "  -j, --jobs N           render on N threads (default: the number of cores)\n"
    "  -o PATTERN             with --sweep: .png or .bmp files named by one printf-style integer field,\n"
    "                         e.g. knot-%04d.png, frames numbered from 0;\n"
    "                         or FILE.webp: one lossless animated WebP;\n"
    "                         or -: the frames as a PNG stream on standard output\n"
    "\n"
    "  -h, --help             show this text\n"
    "  --version              show the version\n"
    "\n"
    "Exit status: 0 on success, 1 for a render or file error, 2 for bad arguments.\n";

std::string RenderVersionText()
{
    return "sinevane-render " + ProgramVersion() + "\n";
}

const char* const RenderHelpHint = "Try 'sinevane-render --help'";

namespace {

namespace fs = std::filesystem;

constexpr const char* SweepNames[] = {"a", "b", "c", "d", "steps"};
constexpr const char* CoefficientOptions[] = {"--a", "--b", "--c", "--d"};

Sweep ParseSweep(const std::string& text)
{
    const std::string option = "--sweep";
    const auto eq = text.find('=');
    const auto colon = text.find(':', eq == std::string::npos ? 0 : eq);
    const std::string name = text.substr(0, eq);
    const auto known = std::ranges::find(SweepNames, name);
    if (eq == std::string::npos || colon == std::string::npos || known == std::end(SweepNames)) {
        throw UsageError(option + " takes NAME=FROM:TO with NAME one of a, b, c, d, steps, not " + Quoted(text));
    }
    Sweep sweep;
    sweep.setting = SweptSetting(known - std::begin(SweepNames));
    const bool steps = sweep.setting == SweptSetting::Steps;
    for (const auto& [part, target] : {std::pair{text.substr(eq + 1, colon - eq - 1), &sweep.from},
                                       std::pair{text.substr(colon + 1), &sweep.to}}) {
        const std::optional<double> v = ParseReal(part);
        // A coefficient must stay finite once rounded, like --a; a sample count
        // must be one.
        const bool fits = v && (steps ? *v >= 0 && *v <= 65535 : std::isfinite(float(*v)));
        if (!fits) {
            throw UsageError(option + " " + name + "=FROM:TO takes " +
                             (steps ? "numbers from 0 to 65535" : "finite numbers") + ", not " + Quoted(part));
        }
        *target = *v;
    }
    return sweep;
}

// Two names for one file: the same file on disk, or the same path once links
// and dots are resolved.
bool SamePath(const std::string& a, const std::string& b)
{
    std::error_code error;
    if (fs::equivalent(a, b, error)) return true;
    const auto resolve = [](const std::string& path) {
        std::error_code e;
        fs::path absolute = fs::absolute(path, e);
        if (e) absolute = path;
        const fs::path resolved = fs::weakly_canonical(absolute, e);
        return (e ? absolute : resolved).lexically_normal();
    };
    return resolve(a) == resolve(b);
}

// Whether --save-settings would replace a picture the same run writes.
bool SettingsOverPicture(const RenderOptions& o)
{
    if (o.saveSettings.empty()) return false;
    switch (o.outputKind) {
    case OutputKind::Image:
    case OutputKind::Animation:
        return SamePath(o.output, o.saveSettings);
    case OutputKind::Frames: {
        const std::string names = fs::path(o.output).filename().string();
        if (!FramePattern::HasField(names)) return false; // the field numbers a folder
        const auto frame = FramePattern::Parse(names).FrameOf(fs::path(o.saveSettings).filename().string());
        return frame && *frame < uint64_t(o.frames) && SamePath(o.frameNames->Name(*frame), o.saveSettings);
    }
    case OutputKind::None:
    case OutputKind::Stream:
        return false;
    }
    return false;
}

void ClassifyOutput(RenderOptions& o)
{
    if (o.output.empty()) {
        o.outputKind = OutputKind::None;
        if (o.sweep) throw UsageError("--sweep needs -o with frame files, a .webp file or - for standard output");
        return;
    }
    if (o.output == "-") {
        o.outputKind = OutputKind::Stream;
        return;
    }
    const std::string ext = LowerExtension(o.output);
    if (o.sweep) {
        if (ext == "webp") {
            o.outputKind = OutputKind::Animation;
        } else if (ext == "png" || ext == "bmp") {
            o.outputKind = OutputKind::Frames;
            o.frameNames = FramePattern::Parse(o.output);
        } else {
            throw UsageError("-o with --sweep takes .png or .bmp frames named like knot-%04d.png, a .webp file "
                             "or -, not " + Quoted(o.output));
        }
        return;
    }
    if (ext == "webp") throw UsageError("-o " + Quoted(o.output) + " is an animation: it needs --sweep");
    if (ext != "png" && ext != "bmp") {
        throw UsageError("the output file must end in .bmp or .png, or be - for standard output: " +
                         Quoted(o.output));
    }
    o.outputKind = OutputKind::Image;
}

// CLI11 reports a missing value or a value given to a flag in its own words;
// these say it in ours, naming the option as the user knows it.
std::string MismatchMessage(const CLI::App& app, const std::string& text)
{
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
    struct Value {
        explicit Value(std::string n) : names(std::move(n)) {}
        std::string names;
        std::string text;
        CLI::Option* option = nullptr;
        bool given() const { return option->count() > 0; }
    };

    CLI::App app{"", "sinevane-render"};
    Value output{"-o,--output"}, settingsFile{"--settings"}, saveSettings{"--save-settings"}, figure{"--figure"},
        steps{"--steps"}, pen{"--pen"}, color{"--color"}, sweep{"--sweep"}, frames{"--frames"}, fps{"--fps"},
        jobs{"-j,--jobs"}, seed{"--seed"};
    std::array<Value, 4> coefficients{Value{"--a"}, Value{"--b"}, Value{"--c"}, Value{"--d"}};
    CLI::Option *smooth, *noSmooth, *grid, *noGrid, *help, *version, *random;

    std::vector<Value*> Values()
    {
        return {&output, &settingsFile, &saveSettings, &figure, &steps, &pen, &color, &sweep, &frames, &fps,
                &jobs, &seed, &coefficients[0], &coefficients[1], &coefficients[2], &coefficients[3]};
    }

    Grammar()
    {
        app.set_help_flag();
        app.allow_extras();
        // As before the move to CLI11: a later word overrides an earlier one.
        app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        for (Value* v : Values()) v->option = app.add_option(v->names, v->text);
        auto flag = [&](const char* names) { return app.add_flag(names)->disable_flag_override(); };
        smooth = flag("--smooth");
        noSmooth = flag("--no-smooth");
        grid = flag("--grid");
        noGrid = flag("--no-grid");
        help = flag("-h,--help");
        version = flag("--version");
        random = flag("--random");
    }

    RenderOptions Parse(const std::vector<std::string>& args)
    {
        for (Value* v : Values()) v->text.clear();
        std::vector<std::string> reversed(args.rbegin(), args.rend()); // CLI11 reads from the back
        try {
            app.parse(reversed);
        } catch (const CLI::ArgumentMismatch& e) {
            throw UsageError(MismatchMessage(app, e.what()));
        } catch (const CLI::ParseError& e) {
            throw UsageError(e.what());
        }
        CheckExtras(app.remaining());

        RenderOptions o;
        o.help = help->count() > 0;
        o.version = version->count() > 0;
        if (o.help || o.version) return o;

        for (Value* file : {&output, &settingsFile, &saveSettings}) {
            if (!file->given()) continue;
            if (file->text.empty()) throw UsageError(file->option->get_name() + " needs a file name, not an empty one");
            const fs::path name = fs::path(file->text).filename();
            if (name.empty() || name == "." || name == "..") {
                throw UsageError(file->option->get_name() + " needs a file name, not the folder " +
                                 Quoted(file->text));
            }
        }
        o.output = output.text;
        o.settingsFile = settingsFile.text;
        o.saveSettings = saveSettings.text;
        if (figure.given()) o.figure = uint8_t(ParseWhole("--figure", figure.text, 0, 255));
        for (std::size_t i = 0; i < 4; ++i) {
            if (!coefficients[i].given()) continue;
            o.coefficients[i] = ParseCoefficient(CoefficientOptions[i], coefficients[i].text);
        }
        if (steps.given()) o.steps = uint16_t(ParseWhole("--steps", steps.text, 0, 65535));
        if (pen.given()) o.pen = ParsePen(pen.text);
        if (color.given()) o.color = ParseColour(color.text);
        // The last of a pair of switches wins.
        for (const CLI::Option* option : app.parse_order()) {
            if (option == smooth || option == noSmooth) o.smooth = option == smooth;
            if (option == grid || option == noGrid) o.grid = option == grid;
        }
        if (sweep.given()) o.sweep = ParseSweep(sweep.text);
        if (frames.given()) o.frames = int(ParseWhole("--frames", frames.text, MinFrames, MaxFrames));
        if (fps.given()) o.fps = int(ParseWhole("--fps", fps.text, MinFps, MaxFps));
        o.jobs = jobs.given() ? int(ParseWhole("--jobs", jobs.text, 1, MaxJobs)) : DefaultJobs();
        o.random = random->count() > 0;
        if (seed.given()) o.seed = ParseWhole("--seed", seed.text, 0, std::numeric_limits<uint64_t>::max());
        CheckTogether(o);
        return o;
    }

    // What the options mean together.
    void CheckTogether(RenderOptions& o) const
    {
        if (o.seed && !o.random) throw UsageError("--seed needs --random");
        if (!o.sweep) {
            for (const Value* v : {&frames, &fps}) {
                if (v->given()) throw UsageError(v->option->get_name() + " needs --sweep");
            }
        } else {
            const auto swept = std::size_t(o.sweep->setting);
            const bool alsoGiven =
                o.sweep->setting == SweptSetting::Steps ? steps.given() : coefficients[swept].given();
            if (alsoGiven) {
                const std::string name = SweepNames[swept];
                throw UsageError("--sweep " + name + " and --" + name + " both set " + name + "; give only one");
            }
        }
        if (o.output.empty() && o.saveSettings.empty()) {
            throw UsageError("nothing to write: give -o FILE or --save-settings FILE");
        }
        ClassifyOutput(o);
        if (SettingsOverPicture(o)) {
            throw UsageError("-o and --save-settings name the same file " + Quoted(o.saveSettings) +
                             "; the settings would replace the picture");
        }
    }
};

RenderCommandLine::RenderCommandLine() : grammar_(std::make_unique<Grammar>()) {}

RenderCommandLine::~RenderCommandLine() = default;

RenderOptions RenderCommandLine::Parse(const std::vector<std::string>& args)
{
    return grammar_->Parse(args);
}

RenderOptions ParseRenderOptions(const std::vector<std::string>& args)
{
    return RenderCommandLine().Parse(args);
}

DrawingSettings ApplyOptions(DrawingSettings base, const RenderOptions& options)
{
    base.FigureType = options.figure.value_or(base.FigureType);
    for (std::size_t i = 0; i < 4; ++i) {
        base.Coefficients[i] = options.coefficients[i].value_or(base.Coefficients[i]);
    }
    base.StepCount = options.steps.value_or(base.StepCount);
    base.PenShape = options.pen.value_or(base.PenShape);
    base.PenColor = options.color.value_or(base.PenColor);
    base.Smooth = options.smooth.value_or(base.Smooth);
    base.Grid = options.grid.value_or(base.Grid);
    return base;
}

double SweepValue(const Sweep& sweep, int frame, int frames)
{
    // The last frame is TO itself, and no rounding of the sum strays beyond TO.
    if (frame == frames - 1) return sweep.to;
    const double v = sweep.from + (sweep.to - sweep.from) * double(frame) / double(frames - 1);
    return std::clamp(v, std::min(sweep.from, sweep.to), std::max(sweep.from, sweep.to));
}

DrawingSettings FrameSettings(DrawingSettings base, const Sweep& sweep, int frame, int frames)
{
    const double v = SweepValue(sweep, frame, frames);
    if (sweep.setting == SweptSetting::Steps) {
        base.StepCount = uint16_t(std::round(v)); // halves away from zero
    } else {
        base.Coefficients[std::size_t(sweep.setting)] = float(v);
    }
    return base;
}

int DefaultJobs()
{
    return std::clamp(int(std::thread::hardware_concurrency()), 1, MaxJobs);
}

} // namespace sinevane
