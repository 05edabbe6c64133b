#pragma once
// The command line of sinevane-render.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame_pattern.h"
#include "image_formats.h"
#include "mesh_output.h"
#include "settings.h"
#include "value_readers.h" // UsageError, which the tool prints with a hint to --help
#include "surface_view.h"
#include "svg_writer.h"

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
constexpr int MaxJobs = 256;
// GIF delays are whole hundredths of a second, and players hold a frame
// shorter than two of them longer than asked.
constexpr int MaxGifFps = 50;

// Where the pictures go.
enum class OutputKind {
    None,      // only --save-settings
    Image,     // one picture file
    Frames,    // one picture file per frame, named by a pattern
    Animation, // one animated .webp or .gif file
    Stream,    // "-": PNG on standard output, one per frame
};

// What the line says; values it does not give come from the settings file, from
// --random or from the start-up settings.
struct RenderOptions {
    std::string Output;       // image, pattern, .webp or "-"; may be empty with saveSettings
    OutputKind Kind = OutputKind::None;
    std::optional<FramePattern> FrameNames; // for OutputKind::Frames
    ImageFormat Format = ImageFormat::Png;  // of every picture written
    int Size = DefaultImageSize;            // pixels a side
    sinevane::Background Background = sinevane::Background::Opaque; // SVG: Transparent unless given
    // SVG drawings.
    std::optional<double> StrokeWidth;
    HiddenLines Hidden = HiddenLines::Remove;
    double MeshSize = DefaultMeshSize;      // millimetres, for a .stl or .obj
    std::string SettingsFile; // start from this settings file
    std::string SaveSettings; // write the effective settings here
    std::optional<uint8_t> Figure;
    std::array<std::optional<float>, 4> Coefficients; // a, b, c, d
    std::optional<uint16_t> Steps;
    std::optional<uint8_t> Pen;
    std::optional<uint32_t> Color;
    std::optional<bool> Smooth;
    std::optional<bool> Grid;
    std::optional<SweepRange> Sweep;
    int Frames = DefaultFrames;
    int Fps = DefaultFps;
    int Jobs = 1;
    bool Random = false;
    std::optional<uint64_t> Seed;
    bool Help = false;
    bool Version = false;
};

std::string RenderHelpText(); // GNU layout, for help2man too
std::string RenderVersionText(); // "sinevane-render 1.1" and a new line
extern const char* const RenderHelpHint; // the line after a usage error

// Throws UsageError. --help and --version end the checks early.
RenderOptions ParseRenderOptions(const std::vector<std::string>& args);

// The same for many lines, with the parser set up once.
class RenderCommandLine {
public:
    RenderCommandLine();
    ~RenderCommandLine();
    RenderOptions Parse(const std::vector<std::string>& args);

private:
    struct Grammar;
    std::unique_ptr<Grammar> grammar_;
};

// The settings given on the line laid over `base`.
DrawingSettings ApplyOptions(DrawingSettings base, const RenderOptions& options);

// Frame k of n: from + (to - from) * k / (n - 1), in double.
double SweepValue(const SweepRange& sweep, int frame, int frames);

// The settings of one frame: the swept value laid over `base`, rounded as the
// option for that setting rounds.
DrawingSettings FrameSettings(DrawingSettings base, const SweepRange& sweep, int frame, int frames);

// The number of cores, within 1..MaxJobs.
int DefaultJobs();

} // namespace sinevane
