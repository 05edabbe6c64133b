#pragma once
// The command line of sinevane-render.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings.h"

namespace sinevane {

// What the line says; values it does not give come from the settings file or
// from the start-up settings.
struct RenderOptions {
    std::string output;       // image to write; may be empty with saveSettings
    std::string settingsFile; // start from this settings file
    std::string saveSettings; // write the effective settings here
    std::optional<uint8_t> figure;
    std::array<std::optional<float>, 4> coefficients; // a, b, c, d
    std::optional<uint16_t> steps;
    std::optional<uint8_t> pen;
    std::optional<uint32_t> color;
    std::optional<bool> smooth;
    std::optional<bool> grid;
    bool help = false;
};

// A command line that cannot be used; the tool prints it with the usage.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

extern const char* const RenderUsage;

RenderOptions ParseRenderOptions(const std::vector<std::string>& args);

// The settings given on the line laid over `base`.
DrawingSettings ApplyOptions(DrawingSettings base, const RenderOptions& options);

} // namespace sinevane
