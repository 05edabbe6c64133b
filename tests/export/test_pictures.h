#pragma once
// Pictures for the export tests: made-up ones of odd sizes, and figures as
// the renderer draws them, each kept whole so what comes back can be compared.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "export/image_view.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "core/settings.h"
#include "export/surface_view.h"

namespace sinevane::test {

struct TestPicture {
    std::string Name;
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Words;  // row by row
    std::vector<uint8_t> Drawn;   // one a pixel; empty when the background is white

    ImageView View() const
    {
        ImageView view;
        view.Width = Width;
        view.Height = Height;
        view.Row0 = Words.data();
        view.Stride = Width;
        if (!Drawn.empty()) {
            view.Coverage = [this](int row, uint8_t* touched) {
                std::copy_n(Drawn.data() + std::size_t(row) * std::size_t(Width), Width, touched);
            };
        }
        return view;
    }
    std::size_t At(int column, int row) const { return std::size_t(row) * std::size_t(Width) + std::size_t(column); }
    uint32_t Colour(int column, int row) const { return Words[At(column, row)] & 0x00FFFFFFu; }
    bool IsDrawn(int column, int row) const { return Drawn.empty() || Drawn[At(column, row)] != 0; }
    bool Transparent() const { return !Drawn.empty(); }

    // The colours of the drawn pixels, and whether any pixel is transparent.
    std::size_t DrawnColours() const
    {
        std::set<uint32_t> colours;
        for (int r = 0; r < Height; ++r) {
            for (int c = 0; c < Width; ++c) {
                if (IsDrawn(c, r)) colours.insert(Colour(c, r));
            }
        }
        return colours.size();
    }
    bool AnyTransparent() const { return std::ranges::find(Drawn, uint8_t(0)) != Drawn.end(); }
};

// `colours` colours in diagonal stripes; every top byte differs, which only
// BMP keeps. With `transparent`, every third pixel is not drawn.
inline TestPicture Pattern(int width, int height, int colours, bool transparent, uint32_t seed = 1)
{
    TestPicture p{"pattern" + std::to_string(width) + "x" + std::to_string(height) + "_" + std::to_string(colours) +
                      (transparent ? "_transparent" : ""),
                  width, height, {}, {}};
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const auto k = uint32_t((c * 7 + r * 3 + int(seed)) % colours);
            const uint32_t rgb = (k * 0x9E3779B1u + seed * 0x85EBCA6Bu) & 0x00FFFFFFu;
            p.Words.push_back(rgb | uint32_t((c + r) & 0xFF) << 24);
            if (transparent) p.Drawn.push_back((c + 2 * r) % 3 != 0);
        }
    }
    return p;
}

inline DrawingSettings FigureSettings(float a, float b, float c, bool smooth, bool grid, uint8_t pen, uint32_t colour)
{
    DrawingSettings s;
    s.Coefficients = {a, b, c, 0};
    s.StepCount = 400;
    s.Smooth = smooth;
    s.Grid = grid;
    s.PenShape = pen;
    s.PenColor = colour;
    return s;
}

// The figure as the renderer draws it, at the size the renderer draws.
inline TestPicture Figure(const std::string& name, const DrawingSettings& settings, bool transparent)
{
    const auto renderer = std::make_unique<Renderer>();
    RenderFigure(*renderer, settings);
    const ImageView view = SurfaceView(*renderer, transparent ? Background::Transparent : Background::Opaque);
    TestPicture p{name + (transparent ? "_transparent" : ""), view.Width, view.Height, {}, {}};
    std::vector<uint8_t> touched(std::size_t(view.Width));
    for (int r = 0; r < view.Height; ++r) {
        const uint32_t* row = view.Row(r);
        for (int c = 0; c < view.Width; ++c) p.Words.push_back(row[c] ^ view.Flip);
        if (!transparent) continue;
        view.Coverage(r, touched.data());
        p.Drawn.insert(p.Drawn.end(), touched.begin(), touched.end());
    }
    return p;
}

} // namespace sinevane::test
