// Treats the input as a command line of sinevane-render, arguments separated
// by NUL bytes: parses it and checks what the options promise, without
// rendering or writing anything.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/random_figure.h"
#include "export/frame_pattern.h"
#include "export/render_command.h"
#include "tools/render_options.h"

namespace {

using namespace sinevane;

// Splits the input into arguments, parses them, and aborts when accepted options break a promise,
// which the fuzzer reports as a crash. A UsageError is a proper answer and ends the input; any
// other exception escapes and counts as a failure. Accepted options are turned into drawing
// settings, whose sweeps are checked at a few telling frames. A random figure goes full circle:
// its settings are written as option text, parsed by the same parser and compared with where they
// began.
constexpr std::size_t MaxArguments = 64;

void Check(bool condition)
{
    if (!condition) std::abort();
}

// Starts with one argument, so empty input gives one empty string and a trailing NUL adds another;
// the bytes a, NUL, b give two. Reading stops as soon as a 65th argument is opened, which
// therefore stays empty.
std::vector<std::string> Arguments(const uint8_t* data, std::size_t size)
{
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size && args.size() <= MaxArguments; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += char(data[i]);
    }
    return args;
}

void CheckSweep(const RenderOptions& o, const DrawingSettings& settings, const SweepRange& sweep)
{
    const FrameOrder order = o.Motion.Order;
    const auto value = [&](int frame) { return SweepValue(sweep, PlaceOfFrame(order, o.Motion.Ease, frame, o.Frames)); };
    const double low = std::min(sweep.From, sweep.To), high = std::max(sweep.From, sweep.To);
    for (const int frame : {0, 1, o.Frames / 2, o.Frames - 2, o.Frames - 1}) {
        const double v = value(frame);
        Check(v >= low && v <= high);
        const DrawingSettings s = FrameSettings(settings, o.Motion, frame, o.Frames);
        if (sweep.Setting == SweptSetting::Steps) {
            // Step counts are whole numbers, so the bounds are rounded too: a sweep from 1.4 to
            // 3.6 may give 1 to 4.
            Check(s.StepCount >= std::round(low) && s.StepCount <= std::round(high));
        } else {
            Check(std::isfinite(Row(sweep.Setting).Get(s)));
        }
    }
    Check(value(0) == sweep.From);
    // To must be met exactly, without tolerance: of 8 frames, a bounce meets it at frame 4, where
    // it turns, and other orders at frame 7. A loop is exempt and may end short of it.
    Check(value(order == FrameOrder::Bounce ? o.Frames / 2 : o.Frames - 1) == sweep.To || order == FrameOrder::Loop);
}

void CheckSweeps(const RenderOptions& o, const DrawingSettings& settings)
{
    Check(o.Frames >= MinFrames && o.Frames <= MaxFrames);
    Check(o.Motion.Order != FrameOrder::Bounce || o.Frames % 2 == 0);
    Check(o.Kind == OutputKind::Frames || o.Kind == OutputKind::Animation ||
          o.Kind == OutputKind::Stream);
    const std::vector<SweptSetting> swept = o.Motion.Settings();
    for (std::size_t i = 0; i < swept.size(); ++i) {
        // Sweeps[i] belongs to swept[i]. A setting listed twice would have two values in one
        // frame.
        Check(std::count(swept.begin(), swept.end(), swept[i]) == 1);
        CheckSweep(o, settings, o.Motion.Sweeps[i]);
    }
    if (o.Kind == OutputKind::Frames) {
        Check(o.FrameNames.has_value());
        for (const uint64_t frame : {uint64_t(0), uint64_t(o.Frames - 1)}) {
            Check(o.FrameNames->FrameOf(o.FrameNames->Name(frame)) == frame);
        }
        // Two frames need two names, or the second would land on the first one's file.
        Check(o.FrameNames->Name(0) != o.FrameNames->Name(1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static RenderCommandLine parser;
    const std::vector<std::string> args = Arguments(data, size);
    RenderOptions o;
    try {
        o = parser.Parse(args);
    } catch (const UsageError& e) {
        const std::string message = e.what();
        Check(!message.empty() && message.find('\n') == std::string::npos); // one line before the hint
        return 0;
    }
    if (o.Help || o.Version) return 0;

    Check(!o.Output.empty() || !o.SaveSettings.empty());
    Check(o.SaveSettings.empty() || !FormatOfName(o.SaveSettings)); // never over a picture
    Check((o.Output == "-") == (o.Kind == OutputKind::Stream));
    Check(o.Kind != OutputKind::None || o.Output.empty());
    Check(o.Jobs >= 1 && o.Jobs <= MaxJobs);
    Check(o.Fps >= MinFps && o.Fps <= MaxFps);
    Check(!o.Seed || o.Random);
    Check(o.Size >= MinImageSize && o.Size <= MaxImageSize);
    if (o.Kind != OutputKind::None) {
        const ImageFormatInfo& format = FormatInfo(o.Format);
        Check(o.Background == Background::Opaque || format.Transparency);
        Check(o.Kind != OutputKind::Animation || (format.Animation && (o.Format != ImageFormat::Gif || o.Fps <= MaxGifFps)));
        // A stream's output is "-", which has no extension to compare with the format.
        Check(o.Kind == OutputKind::Stream || FormatOfName(o.Output) == &format);
    }
    for (const GivenSetting& given : o.Given) Check(std::isfinite(given.Value));

    DrawingSettings settings = ApplyOptions(DrawingSettings{}, o);
    if (o.Motion.Swept()) {
        CheckSweeps(o, settings);
    } else {
        Check(o.Kind == OutputKind::None || o.Kind == OutputKind::Image ||
              o.Kind == OutputKind::Stream);
    }
    if (o.Random) {
        // The printed options make the same figure again.
        settings = RandomSettings(settings, o.Seed.value_or(0));
        // A command must name something to write, so the rebuilt one gets a settings file; it is
        // parsed, never run.
        std::vector<std::string> again = {"--save-settings", "x.q3d"};
        const std::string line = EquivalentOptions(settings, {});
        // Cuts the text at spaces. For "a b" the first piece ends at 1 and the next starts at 2;
        // with no space left, the end of the line serves as one and at passes the size, ending the
        // loop.
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t space = std::min(line.find(' ', at), line.size());
            again.push_back(line.substr(at, space - at));
            at = space + 1;
        }
        Check(ApplyOptions(DrawingSettings{}, parser.Parse(again)) == settings);
    }
    return 0;
}
