/*
 * Reads sweeps of a setting from one value to another and works out what a frame of an animation
 * shows. The frame order and easing turn a frame number into a place, a part of a whole; that
 * place gives every sweep its value, and the values are laid over the base settings. The parsers
 * and CheckMotion throw on bad input, while the functions ending in Problem return a text, empty
 * when the input is fine.
 */
#include "core/sweep.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "core/decimal_text.h"
#include "core/value_readers.h"

namespace sinevane {

SweepRange ParseSweep(const std::string& text, const std::string& option)
{
    const auto eq = text.find('=');
    // Looked for from the = on, so a colon in the name part is not taken. For "a=3:4" the = is at
    // 1 and the colon at 3, which gives the parts "3" and "4".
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

std::string SweepText(const SweepRange& sweep)
{
    return SweepName(sweep.Setting) + "=" + ShortestDoubleText(sweep.From) + ":" + ShortestDoubleText(sweep.To);
}

int ParseFrames(const std::string& text, const std::string& label)
{
    return int(ParseWhole(label, text, MinFrames, MaxFrames));
}

int ParseFps(const std::string& text, const std::string& label) { return int(ParseWhole(label, text, MinFps, MaxFps)); }

// Ends count as the same when they meet after conversion: 1 and 1.00000001 are one float, and for
// kinds other than Real, 3.2 and 3.4 both round to 3.
bool SweepsOneValue(const SweepRange& sweep)
{
    if (Row(sweep.Setting).Kind == SettingKind::Real) return float(sweep.From) == float(sweep.To);
    return std::round(sweep.From) == std::round(sweep.To);
}

std::vector<SweptSetting> SweepMotion::Settings() const
{
    std::vector<SweptSetting> settings;
    for (const SweepRange& sweep : Sweeps) settings.push_back(sweep.Setting);
    return settings;
}

const char* OrderName(FrameOrder order)
{
    switch (order) {
    case FrameOrder::Loop: return "loop";
    case FrameOrder::Bounce: return "bounce";
    case FrameOrder::Ends: break;
    }
    return "ends";
}

const char* EaseName(Easing ease) { return ease == Easing::Smooth ? "smooth" : "linear"; }

Easing ReadEase(const std::string& text, const std::string& label)
{
    for (const Easing ease : {Easing::Linear, Easing::Smooth}) {
        if (text == EaseName(ease)) return ease;
    }
    throw UsageError(label + " takes linear or smooth, not " + Quoted(text));
}

// Ends divides by frames - 1, so the last frame is at TO. Loop divides by frames and stops one
// step short, so TO is not shown just before FROM comes round again. Bounce with 60 frames gives
// 60 of 60 at frame 30 and 30 of 60 at frame 45.
FramePlace PlaceOfFrame(FrameOrder order, Easing ease, int frame, int frames)
{
    FramePlace place;
    switch (order) {
    case FrameOrder::Ends: place = {double(frame), double(frames - 1)}; break;
    case FrameOrder::Loop: place = {double(frame), double(frames)}; break;
    case FrameOrder::Bounce:
        place = {2.0 * (2 * frame <= frames ? frame : frames - frame), double(frames)};
        break;
    }
    // Part equal to Whole is left alone so that SweepValue still sees the exact end; this also
    // avoids 0 / 0 when Ends has a single frame. A quarter of the way eases to about 0.146, and
    // halfway stays 0.5.
    if (ease == Easing::Smooth && place.Part != place.Whole) {
        place = {(1 - std::cos(std::numbers::pi * place.Part / place.Whole)) / 2, 1};
    }
    return place;
}

double SweepValue(const SweepRange& sweep, FramePlace place)
{
    // The end is TO itself, and no rounding of the sum strays beyond TO.
    if (place.Part == place.Whole) return sweep.To;
    const double v = sweep.From + (sweep.To - sweep.From) * place.Part / place.Whole;
    // The bounds are ordered first because a sweep may run downwards, as 4:3 does, and clamp needs
    // the lower one first.
    return std::clamp(v, std::min(sweep.From, sweep.To), std::max(sweep.From, sweep.To));
}

double SweepValue(const SweepRange& sweep, int frame, int frames)
{
    return SweepValue(sweep, PlaceOfFrame(FrameOrder::Ends, Easing::Linear, frame, frames));
}

DrawingSettings FrameSettings(DrawingSettings base, const SweepRange& sweep, int frame, int frames)
{
    return FrameSettings(std::move(base), SweepMotion{{sweep}}, frame, frames);
}

// One place for every sweep of the frame.
DrawingSettings FrameSettings(DrawingSettings base, const SweepMotion& motion, int frame, int frames)
{
    const FramePlace place = PlaceOfFrame(motion.Order, motion.Ease, frame, frames);
    // Starts from base and not from the frame before, so frames can be made in any order.
    for (const SweepRange& sweep : motion.Sweeps) SetSwept(Row(sweep.Setting), base, SweepValue(sweep, place));
    return base;
}

void CheckMotion(const SweepMotion& motion, int frames, const std::string& sweepLabel, const std::string& bounceLabel)
{
    for (auto sweep = motion.Sweeps.begin(); sweep != motion.Sweeps.end(); ++sweep) {
        const auto same = [&](const SweepRange& other) { return other.Setting == sweep->Setting; };
        // Compares with the earlier sweeps only, so none matches itself.
        if (std::any_of(motion.Sweeps.begin(), sweep, same)) {
            const std::string& name = SweepName(sweep->Setting);
            throw UsageError(sweepLabel + " names " + name + " twice; each setting takes one sweep");
        }
    }
    // With 5 frames the places would be 0, 2, 4, 4, 2 of 5 and never reach TO; with 4 they are 0,
    // 2, 4, 2 of 4.
    if (motion.Swept() && motion.Order == FrameOrder::Bounce && frames % 2 != 0) {
        throw UsageError(bounceLabel + " takes an even number of frames, not " + std::to_string(frames) +
                         ": forth and back with each end once, the middle frame is the far end");
    }
}

uint8_t SweptValueIndex(SweptSetting setting) { return Row(setting).ValueIndex.value_or(0); }

std::string SweepEndProblem(SweptSetting setting, double value)
{
    const SettingRow& row = Row(setting);
    if (SweepValueFits(row, value)) return {};
    if (Bounded(row)) return row.Words + " takes " + SweepValueWords(row);
    if (row.Kind == SettingKind::Real) return "not a finite number";
    // Cast because to_string of a double would print six decimals.
    return row.Name + " go from " + std::to_string(uint64_t(row.Min)) + " to " + std::to_string(uint64_t(row.Max));
}

std::string FramesProblem(int frames, FrameOrder order)
{
    if (frames < MinFrames || frames > MaxFrames) {
        return std::to_string(MinFrames) + " to " + std::to_string(MaxFrames) + " frames";
    }
    if (order == FrameOrder::Bounce && frames % 2 != 0) return "an even number of frames to bounce";
    return {};
}

std::string FpsProblem(int fps, bool gif)
{
    // The general range is checked first, so the GIF limit is named only for a rate that is
    // otherwise allowed.
    if (fps < MinFps || fps > MaxFps) return std::to_string(MinFps) + " to " + std::to_string(MaxFps) + " frames a second";
    if (gif && fps > MaxGifFps) return std::to_string(MinFps) + " to " + std::to_string(MaxGifFps) + " frames a second for a GIF";
    return {};
}

} // namespace sinevane
