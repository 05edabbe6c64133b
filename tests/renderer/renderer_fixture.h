#pragma once
// A fresh renderer per test, and small readers for pixels and depths.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "renderer/renderer.h"

namespace sinevane::test {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline Rgb ToRgb(uint32_t word) { return {int(word >> 16 & 0xFF), int(word >> 8 & 0xFF), int(word & 0xFF)}; }

inline void PrintTo(const Rgb& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

class RendererTest : public ::testing::Test {
protected:
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
    Renderer& R = *renderer;

    Rgb PixelRgb(int column, int row) const { return ToRgb(R.FigureBitmap().Pixel(column, row)); }
    int16_t Depth(int column, int row) const { return R.Depth(column, row); }

    // Pixels that differ from a cleared surface.
    int ChangedPixels() const
    {
        int n = 0;
        for (uint32_t w : R.FigureBitmap().Words()) n += w != White;
        return n;
    }

    // A pen of one filled cell at its top-left corner, so every stamp that wins
    // shows as exactly one pixel carrying the stamp's depth.
    void UseDotPen(uint32_t colour = 0x000000) { R.SetPen(DotPen(colour)); }

    static Pen DotPen(uint32_t colour)
    {
        std::vector<int16_t> heights(PenCells, EmptyHeight);
        std::vector<uint32_t> colours(PenCells, White);
        heights[0] = 0;
        colours[0] = colour;
        return Pen(PenSize, std::move(heights), std::move(colours));
    }

    static constexpr std::size_t PenCells = PenSize * PenSize;
};

} // namespace sinevane::test
