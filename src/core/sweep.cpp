#include "core/sweep.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "core/value_readers.h"

namespace sinevane {

SweepRange ParseSweep(const std::string& text, const std::string& option)
{
    const auto eq = text.find('=');
    const auto colon = text.find(':', eq == std::string::npos ? 0 : eq);
    const std::string name = text.substr(0, eq);
    const std::vector<const SettingRow*> sweepable = SweepableRows();
    const auto known = std::find_if(sweepable.begin(), sweepable.end(), [&](const SettingRow* r) { return r->Name == name; });
    if (eq == std::string::npos || colon == std::string::npos || known == sweepable.end()) {
        throw UsageError(option + " takes NAME=FROM:TO with NAME one of " + RowNames(sweepable) + ", not " +
                         Quoted(text));
    }
    const SettingRow& row = **known;
    SweepRange sweep;
    sweep.Setting = row.Id;
    for (const auto& [part, target] : {std::pair{text.substr(eq + 1, colon - eq - 1), &sweep.From},
                                       std::pair{text.substr(colon + 1), &sweep.To}}) {
        const std::optional<double> v = ParseReal(part);
        if (!v || !SweepValueFits(row, *v)) {
            throw UsageError(option + " " + name + "=FROM:TO takes " + SweepValueWords(row) + ", not " + Quoted(part));
        }
        *target = *v;
    }
    if (SweepsOneValue(sweep)) {
        throw UsageError(option + " " + name + "=FROM:TO takes two different values, not " + Quoted(text) +
                         ": from and to are the same");
    }
    return sweep;
}

int ParseFrames(const std::string& text, const std::string& label)
{
    return int(ParseWhole(label, text, MinFrames, MaxFrames));
}

int ParseFps(const std::string& text, const std::string& label) { return int(ParseWhole(label, text, MinFps, MaxFps)); }

bool SweepsOneValue(const SweepRange& sweep)
{
    if (Row(sweep.Setting).Kind == SettingKind::Real) return float(sweep.From) == float(sweep.To);
    return std::round(sweep.From) == std::round(sweep.To);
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
    SetSwept(Row(sweep.Setting), base, SweepValue(sweep, frame, frames));
    return base;
}

uint8_t SweptValueIndex(SweptSetting setting) { return Row(setting).ValueIndex.value_or(0); }

std::string SweepEndProblem(SweptSetting setting, double value)
{
    const SettingRow& row = Row(setting);
    if (SweepValueFits(row, value)) return {};
    if (Bounded(row)) return row.Words + " takes " + SweepValueWords(row);
    if (row.Kind == SettingKind::Real) return "not a finite number";
    return row.Name + " go from " + std::to_string(uint64_t(row.Min)) + " to " + std::to_string(uint64_t(row.Max));
}

std::string FramesProblem(int frames)
{
    if (frames >= MinFrames && frames <= MaxFrames) return {};
    return std::to_string(MinFrames) + " to " + std::to_string(MaxFrames) + " frames";
}

std::string FpsProblem(int fps, bool gif)
{
    if (fps < MinFps || fps > MaxFps) return std::to_string(MinFps) + " to " + std::to_string(MaxFps) + " frames a second";
    if (gif && fps > MaxGifFps) return std::to_string(MinFps) + " to " + std::to_string(MaxGifFps) + " frames a second for a GIF";
    return {};
}

} // namespace sinevane
