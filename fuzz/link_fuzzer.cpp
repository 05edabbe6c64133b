// Treats the input as the fragment of a settings link, as the page reads it
// from its address: reads it over a base, and checks that a refusal is one
// line that names the piece and that what is read links back to itself;
// reads it part by part too, as the page opens a link, and checks that what
// that keeps links back to itself and that a link read whole loses nothing.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_record.h"
#include "core/settings.h"
#include "core/settings_link.h"
#include "core/value_readers.h"

namespace {

using namespace sinevane;
using fuzz::Check;

// A base that differs from the start-up settings in every value a link sets
// and in those it leaves alone.
DrawingSettings Base()
{
    DrawingSettings s;
    s.FigureType = 3;
    s.Coefficients = {-7.25f, 11.0f, 0.5f, 90.0f};
    s.StepCount = 1234;
    s.StepIndex = 5;
    s.StepSize = StepSizes[5];
    s.PenShape = 2;
    s.PenColor = 0x00123456;
    s.PaletteIndex = 4;
    s.Smooth = true;
    s.Grid = true;
    return s;
}

bool SameLinkedSettings(const DrawingSettings& a, const DrawingSettings& b)
{
    for (std::size_t k = 0; k < a.Coefficients.size(); ++k) {
        if (std::bit_cast<uint32_t>(a.Coefficients[k]) != std::bit_cast<uint32_t>(b.Coefficients[k])) return false;
    }
    return a.FigureType == b.FigureType && a.StepCount == b.StepCount && a.PenShape == b.PenShape &&
           a.PenColor == b.PenColor && a.Smooth == b.Smooth && a.Grid == b.Grid;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string fragment(reinterpret_cast<const char*>(data), size);
    const DrawingSettings base = Base();

    const LinkReading parts = ReadSettingsLinkParts(fragment, base);
    for (const std::string& refused : parts.Refused) {
        Check(!refused.empty() && refused.find('\n') == std::string::npos && refused.size() < 600);
    }
    for (const float k : parts.Settings.Coefficients) Check(std::isfinite(k));
    const std::string kept = SettingsLink(parts.Settings, parts.Animation);
    const LinkContent keptAgain = ReadLink(kept, DrawingSettings{});
    Check(SettingsLink(keptAgain.Settings, keptAgain.Animation) == kept);
    // A random pick differs from read to read.
    const bool picks = fragment.find('%') != std::string::npos || fragment.find("random") != std::string::npos;

    DrawingSettings read;
    LinkAnimation animation;
    try {
        const LinkContent content = ReadLink(fragment, base);
        read = content.Settings;
        animation = content.Animation;
    } catch (const UsageError& e) {
        const std::string message = e.what();
        Check(!message.empty() && message.find('\n') == std::string::npos);
        Check(!parts.Refused.empty());
        return 0;
    }
    Check(parts.Refused.empty());
    if (!picks) Check(kept == SettingsLink(read, animation));
    for (const float k : read.Coefficients) Check(std::isfinite(k));
    // What a link does not name stays the base's.
    Check(read.StepIndex == base.StepIndex && read.StepSize == base.StepSize && read.PaletteIndex == base.PaletteIndex);

    // The link of what was read gives it again, over any base.
    const std::string link = SettingsLink(read);
    const DrawingSettings again = ReadSettingsLink(link, DrawingSettings{});
    Check(SameLinkedSettings(again, read));
    Check(SettingsLink(again) == link);

    // An animation read is one the command line takes, and its link gives it again.
    const SweepMotion& motion = animation.Motion;
    Check(motion.Swept() || (animation.Frames == DefaultFrames && animation.Fps == DefaultFps));
    Check(motion.Order != FrameOrder::Bounce || animation.Frames % 2 == 0 || !motion.Swept());
    const std::vector<SweptSetting> swept = motion.Settings();
    for (const SweptSetting s : swept) Check(std::count(swept.begin(), swept.end(), s) == 1);
    const std::string whole = SettingsLink(read, animation);
    const LinkContent back = ReadLink(whole, DrawingSettings{});
    Check(SettingsLink(back.Settings, back.Animation) == whole);
    return 0;
}
