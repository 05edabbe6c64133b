#pragma once
// The render surface, its address rules, and how a surface of any side draws
// the figure of the window's 800 x 800 surface, scaled.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "renderer/numeric.h"

namespace sinevane {

constexpr int SurfaceSize = 800; // the window's surface: scale 1
constexpr int MinSurfaceSide = 100;
constexpr int MaxSurfaceSide = 8192;
constexpr int16_t DepthFloor = -400; // at scale 1
constexpr int PenSize = 31;          // at scale 1
constexpr int FigureReachZ = 125;    // the largest depth a figure's sample has, at scale 1
constexpr int16_t EmptyHeight = -1000;
constexpr uint32_t White = 0x00FFFFFF;

// Cache-line aligned storage, so that wide loads and stores of whole lines
// stay within one line where the geometry allows it.
constexpr std::size_t CacheLine = 64;

template <class T>
struct AlignedAllocator {
    using value_type = T;
    AlignedAllocator() = default;
    template <class U>
    AlignedAllocator(const AlignedAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(CacheLine))); }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t(CacheLine)); }
    template <class U>
    bool operator==(const AlignedAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using AlignedVector = std::vector<T, AlignedAllocator<T>>;

// The two address rules: pixels lie row by row, row 0 (the top row) first,
// so that the surface is shown and encoded without conversion; depth cells
// lie column by column.
inline std::size_t PixelOffset(int column, int row, int side)
{
    return std::size_t(row) * std::size_t(side) + std::size_t(column);
}
inline std::size_t DepthIndex(int column, int row, int side)
{
    return std::size_t(column) * std::size_t(side) + std::size_t(row);
}

// Pixel words are 0x00RRGGBB. They are stored with the top byte inverted, so
// that every composed colour (top byte 0) is in memory the opaque 0xFFRRGGBB
// an image view wants, while a word with another top byte still comes back
// exactly as it was written.
constexpr uint32_t StoredTopByte = 0xFF000000u;
constexpr uint32_t ToStored(uint32_t word) { return word ^ StoredTopByte; }
constexpr uint32_t FromStored(uint32_t stored) { return stored ^ StoredTopByte; }

class RenderSurface {
public:
    explicit RenderSurface(int side = SurfaceSize);
    // Not copyable: a copy would be megabytes made by accident, and every
    // reader works on the surface in place.
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    int Side() const { return side_; }

    uint32_t Pixel(int column, int row) const { return FromStored(stored_[PixelOffset(column, row, side_)]); }
    void SetPixel(int column, int row, uint32_t word) { stored_[PixelOffset(column, row, side_)] = ToStored(word); }

    void Fill(uint32_t word);

    // The pixel words, row 0 first: a copy, for comparisons.
    std::vector<uint32_t> Words() const;

    // The stored words (see ToStored), row 0 first, Side() words a row.
    const uint32_t* Stored() const { return stored_.data(); }
    uint32_t* Stored() { return stored_.data(); }

private:
    int side_;
    AlignedVector<uint32_t> stored_;
};

constexpr double MinScale = double(MinSurfaceSide) / SurfaceSize;
constexpr double MaxScale = double(MaxSurfaceSide) / SurfaceSize;

// Cells across a pen at this scale, rounded half up.
inline int PenSideAt(double scale) { return int(std::lround(PenSize * scale)); }

// What one depth unit of the 800 surface becomes: a whole number, so that
// every sum and comparison of depths and heights, ties included, comes out as
// on the 800 surface.
inline int DepthUnitAt(double scale) { return std::max(1, int(std::lround(scale))); }

// How a surface of side N draws the 800 x 800 figure, scaled by s = N / 800.
// The figure is traced as on the 800 surface, then placed:
// - pixel p of the 800 surface turns into the block of pixels from
//   Position(p) = p * s, rounded half up; the block's first pixel shows what
//   pixel p shows, but where the finer pen or line differs;
// - depths and pen heights are multiplied by the depth unit (DepthUnitAt);
// - the pen is 31 * s cells across, its shape's rule taken at the finer
//   cells, and grid lines are as many pixels wide as the depth unit;
// - smooth mode adds stamps between the scaled sub-steps, one per pixel of
//   the surface along the line (see the tracer).
struct SurfaceScale {
    explicit SurfaceScale(int side);

    int Side;
    double Factor; // Side / 800
    int PenSide;
    int Unit;      // depth unit and grid line width
    int16_t Floor; // the depth a clear leaves
    int16_t Empty; // the height of an empty pen cell

    int Position(int p) const { return RoundHalfAway(p * Factor); }
    int16_t Depth(int d) const { return int16_t(d * Unit); }
};

} // namespace sinevane
