#pragma once
// The figure renderer: one 800 x 800 surface with its depth buffer, the pen
// sprite, and the curve tracer that stamps the pen along a figure.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace sinevane {

constexpr int SurfaceSize = 800;
constexpr int16_t DepthFloor = -400;
constexpr int PenSize = 31;
constexpr int PenCells = PenSize * PenSize;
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
inline std::size_t PixelOffset(int column, int row) { return std::size_t(row) * SurfaceSize + std::size_t(column); }
inline int DepthIndex(int column, int row) { return column * SurfaceSize + row; }
inline int PenIndex(int column, int row) { return column * PenSize + row; }

// Pixel words are 0x00RRGGBB. They are stored with the top byte inverted, so
// that every composed colour (top byte 0) is in memory the opaque 0xFFRRGGBB
// an image view wants, while a word with another top byte still comes back
// exactly as it was written.
constexpr uint32_t StoredTopByte = 0xFF000000u;
constexpr uint32_t ToStored(uint32_t word) { return word ^ StoredTopByte; }
constexpr uint32_t FromStored(uint32_t stored) { return stored ^ StoredTopByte; }

class RenderSurface {
public:
    RenderSurface();
    // Not copyable: a copy would be 2.5 MB made by accident, and every reader
    // works on the surface in place.
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    uint32_t Pixel(int column, int row) const { return FromStored(stored_[PixelOffset(column, row)]); }
    void SetPixel(int column, int row, uint32_t word) { stored_[PixelOffset(column, row)] = ToStored(word); }

    void Fill(uint32_t word);

    // The pixel words, row 0 first: a copy, for comparisons.
    std::vector<uint32_t> Words() const;

    // The stored words (see ToStored), row 0 first, SurfaceSize words a row.
    const uint32_t* Stored() const { return stored_.data(); }
    uint32_t* Stored() { return stored_.data(); }

private:
    AlignedVector<uint32_t> stored_;
};

// Raised by DrawFigure when a coefficient the figure needs is not a number.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

uint32_t SwapRB(uint32_t v);

struct PenPlanes;
class TraceScratch;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Surface, depth buffer and grid.
    void ClearFigure();
    void DrawGrid();
    void GridLineX(int16_t x1, int16_t x2, int16_t y, int16_t z);
    void GridLineY(int16_t x, int16_t y1, int16_t y2, int16_t z);
    void GridLineZ(int16_t x, int16_t y, int16_t z1, int16_t z2);

    // Pen.
    void SelectPen(uint8_t shape, uint32_t colour);
    void StampPen(int16_t x, int16_t y, int16_t z);
    void ResetPen();
    void MakeBallPen();
    void MakeCubePen();
    void MakeFramePen();
    void MakeRingPen();

    // Tracer.
    void SetAngles(float a, float b, float c, float d);
    void SetSmooth(uint8_t on) { SmoothFlag = on; }
    void SetGrid(uint8_t on) { GridFlag = on; }
    void SetSteps(uint16_t steps) { Steps = steps; }
    void DrawFigure(uint8_t figureType);
    // The stamps of smooth mode from the previous sample to this one.
    void ConnectSamples(int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d);

    RenderSurface FigureBitmap;
    AlignedVector<int16_t> DepthBuffer; // column-major: DepthIndex()

    std::array<uint32_t, PenCells> PenColors{}; // [column][row]: PenIndex()
    std::array<int16_t, PenCells> PenHeights{};
    uint8_t LastPenShape = 0;
    uint32_t LastPenColor = 0;

    std::array<float, 4> Angles{}; // radians per sample: a, b, c, d
    uint8_t SmoothFlag = 0;
    uint8_t GridFlag = 0;
    uint16_t Steps = 0;

    // Every stamp a figure asks for, and those of them left out because they
    // provably change nothing.
    uint64_t StampsMade = 0;
    uint64_t StampsSkipped = 0;

private:
    // The one depth test: a strictly nearer depth wins the pixel.
    bool Nearer(int column, int row, int16_t depth) const
    {
        return depth > DepthBuffer[DepthIndex(column, row)];
    }
    void Plot(int column, int row, int16_t depth, uint32_t colour)
    {
        if (Nearer(column, row, depth)) {
            DepthBuffer[DepthIndex(column, row)] = depth;
            FigureBitmap.SetPixel(column, row, colour);
        }
    }

    void GridLine(int column, int row, int columnStep, int rowStep, int last, int16_t z);
    uint32_t ShadedColour(int column, int row) const;
    void CheckAngles(uint8_t figureType) const;
    // The pen planes in the form the stamp kernels read.
    const PenPlanes& PreparedPen();

    std::unique_ptr<PenPlanes> planes_;
    std::unique_ptr<TraceScratch> scratch_;
};

} // namespace sinevane
