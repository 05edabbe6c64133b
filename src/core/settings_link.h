#pragma once
// The drawing settings as the fragment of a web address, readable and in the
// command line's names and rules, so that a link and a command line say the
// same: figure=1&a=3&b=5&c=7&d=0&steps=400&pen=ball&color=FFFFFF&smooth=0&grid=0

#include <string>
#include <vector>

#include "core/settings.h"

namespace sinevane {

// The fragment, without "#", that gives these settings.
std::string SettingsLink(const DrawingSettings& settings);

// The settings a fragment gives, laid over `base`. Each NAME=VALUE is read by
// the reader of the option of that name, and a later one overrides an earlier
// one; smooth, grid and random take 0 or 1. random=1 picks a figure first as
// --random does (seed=N as --seed N), and the values given override the picks.
// Names and values may be %-escaped. Throws UsageError naming the value for an
// unknown name, a piece without "=", a bad escape or a value its reader
// refuses.
DrawingSettings ReadSettingsLink(const std::string& fragment, DrawingSettings base);

// A link read part by part: every part the strict reader would take is laid
// over `base`, and each part it would refuse is left out and named once in
// Refused, in the link's order. A message quotes at most LinkPartShown
// characters of a part, so that a long fragment gives a short message.
struct LinkReading {
    DrawingSettings Settings;
    std::vector<std::string> Refused;
};
constexpr std::size_t LinkPartShown = 40;
LinkReading ReadSettingsLinkParts(const std::string& fragment, DrawingSettings base);

} // namespace sinevane
