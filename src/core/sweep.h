#pragma once
// A sweep: one setting varied across the frames of an animation. The window's
// animation panel, the page and sinevane-render draw frame k of n by the same
// rule.

#include <array>
#include <string>

#include "core/settings.h"

namespace sinevane {

// The settings a sweep can vary.
enum class SweptSetting { A, B, C, D, Steps };

// As the command line names them: a, b, c, d, steps.
inline constexpr std::array<const char*, 5> SweepNames = {"a", "b", "c", "d", "steps"};

struct SweepRange {
    SweptSetting Setting = SweptSetting::A;
    double From = 0;
    double To = 0;
};

constexpr int MinFrames = 2;
constexpr int MaxFrames = 100000;
constexpr int DefaultFrames = 60;
constexpr int MinFps = 1;
constexpr int MaxFps = 100;
constexpr int DefaultFps = 25;
// GIF delays are whole hundredths of a second, and players hold a frame
// shorter than two of them longer than asked.
constexpr int MaxGifFps = 50;
// A swept sample count stays within what --steps takes.
constexpr double MaxSweptSteps = 65535;

// NAME=FROM:TO with NAME one of SweepNames: coefficients that stay finite
// once rounded, sample counts within 0..MaxSweptSteps, and two values that
// differ (see SweepsOneValue). Throws UsageError naming `option`.
SweepRange ParseSweep(const std::string& text, const std::string& option = "--sweep");

// Whether every frame has the same value: from and to are the same once
// rounded as the setting is (to single precision, or to a whole number of
// samples). Such a sweep varies nothing, and no front end takes it.
bool SweepsOneValue(const SweepRange& sweep);

// Frame k of n: from + (to - from) * k / (n - 1), in double.
double SweepValue(const SweepRange& sweep, int frame, int frames);

// The settings of one frame: the swept value laid over `base`, rounded as the
// option for that setting rounds.
DrawingSettings FrameSettings(DrawingSettings base, const SweepRange& sweep, int frame, int frames);

// The value index of the window's box that shows the swept setting (1..5).
uint8_t SweptValueIndex(SweptSetting setting);

} // namespace sinevane
