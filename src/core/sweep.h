#pragma once
// A sweep: one setting varied across the frames of an animation; several
// sweeps move across the same frames. The window's animation panel, the page
// and sinevane-render draw frame k of n by the same rule.

#include <array>
#include <string>
#include <vector>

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

// The sweep as ParseSweep reads it back: NAME=FROM:TO with each end in the
// fewest digits that read back as the same double.
std::string SweepText(const SweepRange& sweep);

// Whether every frame has the same value: from and to are the same once
// rounded as the setting is (to single precision, or to a whole number).
// Such a sweep varies nothing, and no front end takes it.
bool SweepsOneValue(const SweepRange& sweep);

// A number of frames and a frame rate as `label` takes them; throw UsageError.
int ParseFrames(const std::string& text, const std::string& label);
int ParseFps(const std::string& text, const std::string& label);

// Where frame k of n stands between FROM and TO:
//   Ends:   k / (n - 1): the first frame is FROM and the last TO, so a file
//           played round shows the two ends one after the other.
//   Loop:   k / n: the frame after the last would be FROM again, so a full
//           turn (0:360 of an angle) loops with no repeated frame.
//   Bounce: 2k / n up to the middle frame, which is TO, and 2(n - k) / n
//           back down: forth and back, each end once. n must be even.
enum class FrameOrder { Ends, Loop, Bounce };
// How that place is eased before every sweep takes it:
//   Linear: as it is.
//   Smooth: (1 - cos(pi t)) / 2, slow at either end.
enum class Easing { Linear, Smooth };

// The sweeps of one animation, at most one a setting, and how its frames run.
struct SweepMotion {
    std::vector<SweepRange> Sweeps;
    FrameOrder Order = FrameOrder::Ends;
    Easing Ease = Easing::Linear;

    bool Swept() const { return !Sweeps.empty(); }
    std::vector<SweptSetting> Settings() const;
};

// The names the command line and the link give the orders and easings:
// "ends", "loop", "bounce"; "linear", "smooth". Read* throw UsageError naming
// `label` and what it takes.
const char* OrderName(FrameOrder order);
const char* EaseName(Easing ease);
Easing ReadEase(const std::string& text, const std::string& label);

// The place of a frame, eased, as the ratio Part / Whole: kept as two numbers
// so that an unchanged rule gives the very values it always gave.
struct FramePlace {
    double Part = 0;
    double Whole = 1;
};
FramePlace PlaceOfFrame(FrameOrder order, Easing ease, int frame, int frames);

// from + (to - from) * Part / Whole, in double; TO itself at the end.
double SweepValue(const SweepRange& sweep, FramePlace place);
// Frame k of n by the Ends rule, linear: from + (to - from) * k / (n - 1).
double SweepValue(const SweepRange& sweep, int frame, int frames);

// The settings of one frame: each swept value laid over `base`, rounded as the
// option for that setting rounds.
DrawingSettings FrameSettings(DrawingSettings base, const SweepRange& sweep, int frame, int frames);
DrawingSettings FrameSettings(DrawingSettings base, const SweepMotion& motion, int frame, int frames);

// The value index of the window's box that shows the swept setting (1..5).
uint8_t SweptValueIndex(SweptSetting setting);

// Two sweeps of one setting, or a bounce over an odd number of frames, which
// would show its middle twice: UsageError naming the sweeps as `sweepLabel`
// and the bounce as `bounceLabel`.
void CheckMotion(const SweepMotion& motion, int frames, const std::string& sweepLabel, const std::string& bounceLabel);

// Why a sweep's end cannot be `value`, in the words the animation panel
// shows beside the field: "steps go from 0 to 65535", "not a finite number";
// empty when it can.
std::string SweepEndProblem(SweptSetting setting, double value);
// Why a number of frames or a rate cannot be used, likewise: "2 to 100000
// frames", "an even number of frames to bounce", "1 to 100 frames a second",
// "1 to 50 frames a second for a GIF".
std::string FramesProblem(int frames, FrameOrder order = FrameOrder::Ends);
std::string FpsProblem(int fps, bool gif);

} // namespace sinevane
