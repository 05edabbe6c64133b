#include "core/sweep.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include "core/value_readers.h"

namespace sinevane {

SweepRange ParseSweep(const std::string& text, const std::string& option)
{
    const auto eq = text.find('=');
    const auto colon = text.find(':', eq == std::string::npos ? 0 : eq);
    const std::string name = text.substr(0, eq);
    const auto known = std::find(SweepNames.begin(), SweepNames.end(), name);
    if (eq == std::string::npos || colon == std::string::npos || known == std::end(SweepNames)) {
        throw UsageError(option + " takes NAME=FROM:TO with NAME one of a, b, c, d, steps, not " + Quoted(text));
    }
    SweepRange sweep;
    sweep.Setting = SweptSetting(known - std::begin(SweepNames));
    const bool steps = sweep.Setting == SweptSetting::Steps;
    for (const auto& [part, target] : {std::pair{text.substr(eq + 1, colon - eq - 1), &sweep.From},
                                       std::pair{text.substr(colon + 1), &sweep.To}}) {
        const std::optional<double> v = ParseReal(part);
        // A coefficient must stay finite once rounded, like --a; a sample count
        // must be one.
        const bool fits = v && (steps ? *v >= 0 && *v <= MaxSweptSteps : std::isfinite(float(*v)));
        if (!fits) {
            throw UsageError(option + " " + name + "=FROM:TO takes " +
                             (steps ? "numbers from 0 to 65535" : "finite numbers") + ", not " + Quoted(part));
        }
        *target = *v;
    }
    if (SweepsOneValue(sweep)) {
        throw UsageError(option + " " + name + "=FROM:TO takes two different values, not " + Quoted(text) +
                         ": from and to are the same");
    }
    return sweep;
}

bool SweepsOneValue(const SweepRange& sweep)
{
    if (sweep.Setting == SweptSetting::Steps) return std::round(sweep.From) == std::round(sweep.To);
    return float(sweep.From) == float(sweep.To);
}

double SweepValue(const SweepRange& sweep, int frame, int frames)
{
    // The last frame is TO itself, and no rounding of the sum strays beyond TO.
    if (frame == frames - 1) return sweep.To;
    const double v = sweep.From + (sweep.To - sweep.From) * double(frame) / double(frames - 1);
    return std::clamp(v, std::min(sweep.From, sweep.To), std::max(sweep.From, sweep.To));
}

DrawingSettings FrameSettings(DrawingSettings base, const SweepRange& sweep, int frame, int frames)
{
    const double v = SweepValue(sweep, frame, frames);
    if (sweep.Setting == SweptSetting::Steps) {
        base.StepCount = uint16_t(std::round(v)); // halves away from zero
    } else {
        base.Coefficients[std::size_t(sweep.Setting)] = float(v);
    }
    return base;
}

uint8_t SweptValueIndex(SweptSetting setting)
{
    return setting == SweptSetting::Steps ? StepCountValue : uint8_t(1 + int(setting));
}

} // namespace sinevane
