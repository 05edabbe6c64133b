#pragma once
// The command line of sinevane-render.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sinevane {

struct RenderOptions {
    std::string output;
    uint8_t figure = 1;
    float a = 0, b = 0, c = 0, d = 0;
    uint16_t steps = 400;
    uint8_t pen = 1;
    uint32_t color = 0xFFFFFF;
    bool smooth = false;
    bool grid = false;
    bool help = false;
};

// A command line that cannot be used; the tool prints it with the usage.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

extern const char* const RenderUsage;

RenderOptions ParseRenderOptions(const std::vector<std::string>& args);

} // namespace sinevane
