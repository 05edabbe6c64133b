#pragma once
// The sinevane-render command line that makes a job's pictures again, so a
// figure or an animation can be passed on as text.

#include <optional>
#include <string>
#include <vector>

#include "export/render_job.h"

namespace sinevane {

// The shortest text that reads back as the same double, as --sweep takes it.
std::string RealText(double value);

// The options that set the figure settings to these values, leaving out the
// swept settings, which the sweeps set.
std::vector<std::string> FigureArguments(const DrawingSettings& settings, const std::vector<SweptSetting>& swept);

// The same, as one line.
std::string EquivalentOptions(const DrawingSettings& settings, const std::vector<SweptSetting>& swept);

// The options of an animation: each sweep, the frames, the rate, and the
// order and easing where they differ from the defaults.
std::vector<std::string> MotionArguments(const SweepMotion& motion, int frames, int fps);

// The whole command, program name first: the figure, the animation, the size
// and background where they differ from the defaults, and the output. The
// job's threads are left to the machine that runs it.
std::vector<std::string> RenderCommand(const RenderJob& job);

// One word as a POSIX shell reads it back unchanged: as it is when it holds
// only characters no shell treats specially, else in single quotes.
std::string ShellWord(const std::string& word);

// The words quoted and joined by spaces.
std::string ShellLine(const std::vector<std::string>& words);

} // namespace sinevane
