#pragma once
// The drawing settings as the fragment of a web address, readable and in the
// command line's names and rules, so that a link and a command line say the
// same: figure=1&a=3&b=5&c=7&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0

#include <string>
#include <vector>

#include "core/settings.h"
#include "core/sweep.h"

namespace sinevane {

// An animation a link can carry, in the command line's names:
// sweep=a=3:4&sweep=steps=100:200&frames=60&fps=25, then loop=1 or bounce=1
// and ease=smooth where they are asked for.
struct LinkAnimation {
    SweepMotion Motion;
    int Frames = DefaultFrames;
    int Fps = DefaultFps;
};

// The fragment, without "#", that gives these settings, and the animation
// after them when it sweeps.
std::string SettingsLink(const DrawingSettings& settings, const LinkAnimation& animation = {});

struct LinkContent {
    DrawingSettings Settings;
    LinkAnimation Animation;
};
// The settings and the animation of a fragment, read as ReadSettingsLink
// reads the settings. The animation's values are read by the readers of the
// options of their names; frames, fps, loop, bounce and ease need a sweep,
// and the sweeps are checked together as the command line checks them.
LinkContent ReadLink(const std::string& fragment, DrawingSettings base);

// The settings a fragment gives, laid over `base`. Each NAME=VALUE is read by
// the reader of the option of that name, and a later one overrides an earlier
// one; smooth, grid and random take 0 or 1. random=1 picks a figure first as
// --random does (seed=N as --seed N), and the values given override the picks.
// Names and values may be %-escaped. Throws UsageError naming the value for an
// unknown name, a piece without "=", a bad escape or a value its reader
// refuses.
// An animation in the fragment is read and left out.
DrawingSettings ReadSettingsLink(const std::string& fragment, DrawingSettings base);

// A link read part by part: every part the strict reader would take is laid
// over `base`, and each part it would refuse is left out and named once in
// Refused, in the link's order. A message quotes at most LinkPartShown
// characters of a part, so that a long fragment gives a short message.
struct LinkReading {
    DrawingSettings Settings;
    LinkAnimation Animation; // none when its parts do not make one
    std::vector<std::string> Refused;
};
constexpr std::size_t LinkPartShown = 40;
LinkReading ReadSettingsLinkParts(const std::string& fragment, DrawingSettings base);

} // namespace sinevane
