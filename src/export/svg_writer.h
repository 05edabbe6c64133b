#pragma once
// The figure as an SVG drawing for pen plotters and vector editors: the
// curve's visible parts as stroked paths in the pen's colour, the grid's
// lines, each in a layer of its own, sized in millimetres at 96 dots an inch.

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "export/image_view.h"
#include "core/settings.h"

namespace sinevane {

class Renderer;

// Stroke widths the command line takes, in pixels of the picture.
constexpr double MinStrokeWidth = 0.1;
constexpr double MaxStrokeWidth = 1000;

enum class HiddenLines { Remove, Keep };

struct SvgOptions {
    std::optional<double> StrokeWidth;            // the pen's width at the picture's size by default
    HiddenLines Hidden = HiddenLines::Remove;
    Background Backdrop = Background::Transparent; // Opaque: a white rectangle behind all
};

// The reason a figure has no line to draw, as messages give it.
extern const char* const SinglePointReason; // "the figure is a single point"

// Writes the drawing of `settings`, which `rendered` has just drawn. Throws
// FileError when the sink does.
void WriteSvg(const Renderer& rendered, const DrawingSettings& settings, const SvgOptions& options, ByteSink& out);

// Saves the drawing of `settings` at `side` pixels as `path`, whole, or leaves
// the old file. Removing hidden lines draws the figure on `renderer`, when it
// has that side, or on one of its own, for the depths; keeping them draws
// nothing. Throws RenderError, or FileError, also for a figure that is a
// single point. Returns false, having left the old file, when `stop` was set
// by the time it was written.
bool SaveSvg(const DrawingSettings& settings, const SvgOptions& options, int side, const std::string& path,
             const std::atomic<bool>* stop = nullptr, Renderer* renderer = nullptr);

// The same drawing in memory, as the page saves it; `name` is the file's in messages.
std::vector<std::byte> EncodeSvg(const DrawingSettings& settings, const SvgOptions& options, int side,
                                 const std::string& name);

} // namespace sinevane
