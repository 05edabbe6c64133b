#pragma once
// Whole figures of the renderer against the plain renderer, with a report
// that says where they differ and images to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "literal_renderer.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "core/settings.h"

namespace sinevane::test {

struct Drawing {
    uint8_t figure;
    float a, b, c, d;
    uint16_t steps;
    uint8_t pen;
    uint32_t colour;
    bool smooth, grid;
};

inline DrawingSettings Settings(const Drawing& f)
{
    DrawingSettings s;
    s.FigureType = f.figure;
    s.Coefficients = {f.a, f.b, f.c, f.d};
    s.StepCount = f.steps;
    s.PenShape = f.pen;
    s.PenColor = f.colour;
    s.Smooth = f.smooth;
    s.Grid = f.grid;
    return s;
}

// Drawn as the paint command draws: the settings handed over whole.
inline void Draw(Renderer& r, const Drawing& f) { RenderFigure(r, Settings(f)); }

// The same figure drawn the plain way, with the pen built the plain way.
inline std::unique_ptr<literal::LiteralRenderer> DrawLiterally(const Drawing& f)
{
    auto l = std::make_unique<literal::LiteralRenderer>();
    literal::RenderFigure(*l, Settings(f));
    return l;
}

// Writes an 800 x 800 picture as a binary PPM file.
template <class PixelAt>
void WritePicture(const std::string& path, PixelAt pixel)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n800 800\n255\n";
    for (int r = 0; r < 800; ++r) {
        for (int c = 0; c < 800; ++c) {
            const uint32_t w = pixel(c, r);
            const char rgb[3] = {char(w >> 16), char(w >> 8), char(w)};
            out.write(rgb, 3);
        }
    }
}

// Empty when surface and depth buffer agree cell for cell; otherwise how many
// pixels and depth cells differ, where, and the pictures written to look at.
inline std::string Differences(const Renderer& fast, const literal::LiteralRenderer& plain, const std::string& name)
{
    int pixels = 0, depths = 0;
    int left = 800, top = 800, right = -1, bottom = -1;
    for (int c = 0; c < 800; ++c) {
        for (int r = 0; r < 800; ++r) {
            const bool pixel = fast.FigureBitmap().Pixel(c, r) != plain.Pixel(c, r);
            const bool depth = fast.Depth(c, r) != plain.DepthBuffer[std::size_t(c * 800 + r)];
            pixels += pixel;
            depths += depth;
            if (pixel || depth) {
                left = std::min(left, c);
                right = std::max(right, c);
                top = std::min(top, r);
                bottom = std::max(bottom, r);
            }
        }
    }
    if (pixels == 0 && depths == 0) return {};
    const std::string base = ::testing::TempDir() + "sinevane-" + name;
    WritePicture(base + "-renderer.ppm", [&](int c, int r) { return fast.FigureBitmap().Pixel(c, r); });
    WritePicture(base + "-plain.ppm", [&](int c, int r) { return plain.Pixel(c, r); });
    WritePicture(base + "-differences.ppm", [&](int c, int r) {
        return fast.FigureBitmap().Pixel(c, r) != plain.Pixel(c, r) ? 0xFF0000u
               : fast.Depth(c, r) != plain.DepthBuffer[std::size_t(c * 800 + r)]
                   ? 0x0000FFu
                   : 0xFFFFFFu;
    });
    return std::to_string(pixels) + " pixels and " + std::to_string(depths) +
           " depth cells differ from the plain renderer, within columns " + std::to_string(left) + ".." +
           std::to_string(right) + " and rows " + std::to_string(top) + ".." + std::to_string(bottom) +
           "; pictures in " + base + "-{renderer,plain,differences}.ppm (red: pixel, blue: depth only)";
}

} // namespace sinevane::test
