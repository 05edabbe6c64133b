#pragma once
// The command line of sinevane-render.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/frame_pattern.h"
#include "export/render_job.h"
#include "export/image_formats.h"
#include "export/mesh_output.h"
#include "core/setting_table.h"
#include "core/settings.h"
#include "core/sweep.h"
#include "session/export_request.h"
#include "core/value_readers.h" // UsageError, which the tool prints with a hint to --help
#include "export/surface_view.h"
#include "export/svg_writer.h"

namespace sinevane {

struct GivenSetting {
    SettingId Id;
    double Value;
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
    sinevane::MeshBase MeshBase = sinevane::MeshBase::Flat;
    std::string SettingsFile; // start from this settings file
    std::string SaveSettings; // write the effective settings here
    // The figure's settings the line gives, each as its row reads it.
    std::vector<GivenSetting> Given;
    SweepMotion Motion; // the sweeps, in the line's order
    int Frames = DefaultFrames;
    int Fps = DefaultFps;
    int Quality = DefaultVideoQuality; // a video's constant rate factor
    int Jobs = 1;
    bool Random = false;
    std::optional<uint64_t> Seed;
    bool Help = false;
    bool Version = false;

    void Set(SettingId id, double value); // a later value replaces an earlier one
    std::optional<double> Value(SettingId id) const;
};

std::string RenderHelpText(); // GNU layout, for help2man too
std::string RenderVersionText(); // "sinevane-render 1.1" and a new line
// Every option for the shells' completion, one a line as
//   NAMES   VALUE   DESCRIPTION
// NAMES joined by commas; VALUE "-" for none, "any", "files:EXT|EXT" or
// "words:WORD|WORD". The figure's settings come from the table of settings.
std::string CompletionTable();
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

// What the line asks the session for, with `base` as the effective settings,
// and the job that writes it.
ExportRequest RequestOf(const RenderOptions& options, const DrawingSettings& base);
RenderJob MakeRenderJob(const RenderOptions& options, const DrawingSettings& base);

} // namespace sinevane
