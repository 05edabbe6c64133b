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

#include "frame_pattern.h"
#include "random_figure.h"
#include "render_options.h"

namespace {

using namespace sinevane;

constexpr std::size_t MaxArguments = 64;

void Check(bool condition)
{
    if (!condition) std::abort();
}

std::vector<std::string> Arguments(const uint8_t* data, std::size_t size)
{
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size && args.size() <= MaxArguments; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += char(data[i]);
    }
    return args;
}

void CheckSweep(const RenderOptions& o, const DrawingSettings& settings)
{
    const Sweep& sweep = *o.sweep;
    Check(o.frames >= MinFrames && o.frames <= MaxFrames);
    Check(o.outputKind == OutputKind::Frames || o.outputKind == OutputKind::Animation ||
          o.outputKind == OutputKind::Stream);
    const double low = std::min(sweep.from, sweep.to), high = std::max(sweep.from, sweep.to);
    for (const int frame : {0, 1, o.frames / 2, o.frames - 2, o.frames - 1}) {
        const double v = SweepValue(sweep, frame, o.frames);
        Check(v >= low && v <= high);
        const DrawingSettings s = FrameSettings(settings, sweep, frame, o.frames);
        if (sweep.setting == SweptSetting::Steps) {
            Check(s.StepCount >= std::round(low) && s.StepCount <= std::round(high));
        } else {
            Check(std::isfinite(s.Coefficients[std::size_t(sweep.setting)]));
        }
    }
    Check(SweepValue(sweep, 0, o.frames) == sweep.from);
    Check(SweepValue(sweep, o.frames - 1, o.frames) == sweep.to);
    if (o.outputKind == OutputKind::Frames) {
        Check(o.frameNames.has_value());
        for (const uint64_t frame : {uint64_t(0), uint64_t(o.frames - 1)}) {
            Check(o.frameNames->FrameOf(o.frameNames->Name(frame)) == frame);
        }
        Check(o.frameNames->Name(0) != o.frameNames->Name(1));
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
    if (o.help || o.version) return 0;

    Check(!o.output.empty() || !o.saveSettings.empty());
    Check((o.output == "-") == (o.outputKind == OutputKind::Stream));
    Check(o.outputKind != OutputKind::None || o.output.empty());
    Check(o.jobs >= 1 && o.jobs <= MaxJobs);
    Check(o.fps >= MinFps && o.fps <= MaxFps);
    Check(!o.seed || o.random);
    for (const auto& k : o.coefficients) Check(!k || std::isfinite(*k));

    DrawingSettings settings = ApplyOptions(DrawingSettings{}, o);
    if (o.sweep) {
        CheckSweep(o, settings);
    } else {
        Check(o.outputKind == OutputKind::None || o.outputKind == OutputKind::Image ||
              o.outputKind == OutputKind::Stream);
    }
    if (o.random) {
        // The printed options make the same figure again.
        settings = RandomSettings(settings, o.seed.value_or(0));
        std::vector<std::string> again = {"--save-settings", "x.q3d"};
        const std::string line = EquivalentOptions(settings, std::nullopt);
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t space = std::min(line.find(' ', at), line.size());
            again.push_back(line.substr(at, space - at));
            at = space + 1;
        }
        Check(ApplyOptions(DrawingSettings{}, parser.Parse(again)) == settings);
    }
    return 0;
}
