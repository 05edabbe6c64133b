#pragma once
// A sweep: one setting varied across the frames of an animation. The window's
// animation panel, the page and sinevane-render draw frame k of n by the same
// rule.

#include <array>
#include <string>

#include "core/setting_table.h"
#include "core/settings.h"

namespace sinevane {

// A sweep varies one setting whose row says it can be swept.
using SweptSetting = SettingId;

// As the command line names it.
inline const std::string& SweepName(SweptSetting setting) { return Row(setting).Name; }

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
// NAME=FROM:TO with NAME a setting a sweep can vary: coefficients that stay
// finite once rounded, whole numbers within what their option takes, and two
// values that differ (see SweepsOneValue). Throws UsageError naming `option`.
SweepRange ParseSweep(const std::string& text, const std::string& option = "--sweep");

// Whether every frame has the same value: from and to are the same once
// rounded as the setting is (to single precision, or to a whole number).
// Such a sweep varies nothing, and no front end takes it.
bool SweepsOneValue(const SweepRange& sweep);

// A number of frames and a frame rate as `label` takes them; throw UsageError.
int ParseFrames(const std::string& text, const std::string& label);
int ParseFps(const std::string& text, const std::string& label);

// Frame k of n: from + (to - from) * k / (n - 1), in double.
double SweepValue(const SweepRange& sweep, int frame, int frames);

// The settings of one frame: the swept value laid over `base`, rounded as the
// option for that setting rounds.
DrawingSettings FrameSettings(DrawingSettings base, const SweepRange& sweep, int frame, int frames);

// The value index of the window's box that shows the swept setting (1..5).
uint8_t SweptValueIndex(SweptSetting setting);

// Why a sweep's end cannot be `value`, in the words the animation panel
// shows beside the field: "steps go from 0 to 65535", "not a finite number";
// empty when it can.
std::string SweepEndProblem(SweptSetting setting, double value);
// Why a number of frames or a rate cannot be used, likewise: "2 to 100000
// frames", "1 to 100 frames a second", "1 to 50 frames a second for a GIF".
std::string FramesProblem(int frames);
std::string FpsProblem(int fps, bool gif);

} // namespace sinevane
