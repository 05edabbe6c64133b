#pragma once
// A sweep: one setting varied across the frames of an animation, every frame
// drawn exactly as a single figure with that value.

#include <string>

#include "settings.h"

namespace sinevane {

// The settings a sweep can vary.
enum class SweptSetting { A, B, C, D, Steps };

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

// NAME=FROM:TO with NAME one of a, b, c, d, steps: coefficients that stay
// finite once rounded, sample counts within 0..65535. Throws UsageError
// naming `option`.
SweepRange ParseSweep(const std::string& text, const std::string& option = "--sweep");

// The name of the swept setting as a sweep writes it.
const char* SweepName(SweptSetting setting);

// Frame k of n: from + (to - from) * k / (n - 1), in double.
double SweepValue(const SweepRange& sweep, int frame, int frames);

// The settings of one frame: the swept value laid over `base`, rounded as the
// option for that setting rounds.
DrawingSettings FrameSettings(DrawingSettings base, const SweepRange& sweep, int frame, int frames);

} // namespace sinevane
