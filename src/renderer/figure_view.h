#pragma once
// The angle the figure is seen from: turned about the vertical axis
// (azimuth), the horizontal axis (elevation) and the line of sight (roll),
// zoomed, and projected obliquely, orthographically or in perspective.

#include <cstdint>

namespace sinevane {

enum class Projection : uint8_t { Oblique, Orthographic, Perspective };

struct FigureView {
    float Azimuth = 0;   // degrees, any finite number
    float Elevation = 0; // degrees, any finite number
    float Roll = 0;      // degrees, any finite number
    float Zoom = 1;      // 0.1 .. 4
    Projection Kind = Projection::Oblique;
    float Fov = 60;      // degrees, 10 .. 120; read only in perspective

    // The view the figure has always been drawn in, whatever Fov holds: it
    // draws through the untouched path.
    bool IsDefault() const
    {
        return Azimuth == 0 && Elevation == 0 && Roll == 0 && Zoom == 1 && Kind == Projection::Oblique;
    }

    bool operator==(const FigureView&) const = default;
};

} // namespace sinevane
