#pragma once
// The stamp, fill and coverage kernels, written once with Highway and compiled
// for every instruction set it targets here (SSSE3 to AVX-512 on x86, NEON and
// SVE on ARM, SIMD128 in the browser), beside the plain loop they are tested
// against. Every kernel does exactly what the plain loop does. The renderer
// uses the widest set the processor runs, or the one the environment variable
// SINEVANE_SIMD names (read once; "plain" is the plain loop). Each set has two
// stamp kernels: one for the window's 31-cell pen on the 800 surface,
// specialised to that geometry, and one for a pen and a surface of any size.

#include <cstdint>
#include <span>
#include <string_view>

#include "renderer/pen.h"
#include "renderer/surface.h"

namespace sinevane {

// Rows of one 512-bit register of depths. Pen columns are padded to a
// multiple of it; pad rows never win (the kernels mask them off).
constexpr int RowBlock = 32;

struct PenPlanes {
    int Side = 0;
    int Stride = 0; // Side rounded up to RowBlock: rows a column, columns a row
    int16_t Empty = EmptyHeight; // the height of an empty cell
    int16_t LowestFilled = INT16_MAX; // the lowest height of a filled cell
    AlignedVector<int16_t> Heights;        // [column][row]
    AlignedVector<uint32_t> ColumnColours; // stored words (ToStored), [column][row]
    AlignedVector<uint32_t> RowColours;    // the same, [row][column]

    const int16_t* HeightColumn(int column) const { return Heights.data() + std::size_t(column) * std::size_t(Stride); }
    const uint32_t* ColourColumn(int column) const
    {
        return ColumnColours.data() + std::size_t(column) * std::size_t(Stride);
    }
    const uint32_t* ColourRow(int row) const { return RowColours.data() + std::size_t(row) * std::size_t(Stride); }
};

void BuildPenPlanes(const Pen& pen, PenPlanes& planes);

// Stamps the pen with its top-left cell at column x, row y of a surface
// `side` pixels across; the pen lies wholly on the surface.
using StampFunction = void (*)(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y,
                               int16_t z);

// The cells of the pen a clipped stamp draws: columns C0 .. C1 - 1, rows
// R0 .. R1 - 1, non-empty. Nothing of the surface outside them is read or
// written, so that threads drawing other rows may do so at the same time.
struct PenCells {
    int C0, C1, R0, R1;
};

using CellsFunction = void (*)(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y,
                               int16_t z, PenCells cells);

struct StampKernel {
    const char* Name;
    bool (*Supported)();
    StampFunction Window; // a 31-cell pen on the 800 surface only
    StampFunction Any;
    CellsFunction Cells;
    // The same three, where only the pen's filled cells (height not Empty)
    // may win: over a turned view's clear even an empty cell's depth would.
    StampFunction FilledWindow;
    StampFunction FilledAny;
    CellsFunction FilledCells;
};

// From the plain loop to the widest; the plain loop comes first. The block
// fills and the coverage kernels list the same sets in the same order.
std::span<const StampKernel> StampKernels();

// The kernel of the set in use, for this geometry.
StampFunction ChosenStampKernel(int side, int penSide);
CellsFunction ChosenCellsKernel();
StampFunction ChosenFilledStampKernel(int side, int penSide);
CellsFunction ChosenFilledCellsKernel();

// The name of the set in use: SINEVANE_SIMD's, when this build has that set
// and the processor runs it (otherwise a warning on the standard error and
// the widest), or the widest.
std::string_view ChosenKernelSet();
// The widest set the processor runs.
std::string_view WidestKernelSet();
// Switches every kernel to the set of this name, for tests and benchmarks;
// false, and nothing changes, when there is no such set or the processor does
// not run it. Not while another thread draws.
bool UseKernelSet(std::string_view name);

// Asks for the cache lines a stamp of a pen `pen` cells across at (x, y)
// will touch, ahead of time. The browser has no such instruction, and there
// the loop would only cost.
template <int Side, int PenSide>
inline void PrefetchStamp([[maybe_unused]] const int16_t* depth, [[maybe_unused]] const uint32_t* pixels,
                          [[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] int side = Side,
                          [[maybe_unused]] int pen = PenSide)
{
#if !defined(__wasm__)
    constexpr int DepthsALine = CacheLine / sizeof(int16_t), PixelsALine = CacheLine / sizeof(uint32_t);
    for (int c = 0; c < pen; ++c) {
        const int16_t* column = depth + DepthIndex(x + c, y, side);
        for (int r = 0; r < pen; r += DepthsALine) __builtin_prefetch(column + r, 1);
        __builtin_prefetch(column + pen - 1, 1);
    }
    for (int r = 0; r < pen; ++r) {
        const uint32_t* row = pixels + PixelOffset(x, y + r, side);
        for (int c = 0; c < pen; c += PixelsALine) __builtin_prefetch(row + c, 1);
        __builtin_prefetch(row + pen - 1, 1);
    }
#endif
}

// Fills `bytes` bytes with copies of a 32-bit pattern, at the store width of
// the set in use; the last copy is cut short where `bytes` is no multiple of 4.
void FillPattern(void* to, std::size_t bytes, uint32_t pattern);

// Sets a block of `width` x `height` pixels from (column, row) to one stored
// word, row by row; and a block of depth cells to one depth, column by column.
using RowFillFunction = void (*)(uint32_t* pixels, int side, int column, int row, int width, int height,
                                 uint32_t stored);
using ColumnFillFunction = void (*)(int16_t* depth, int side, int column, int row, int width, int height,
                                    int16_t value);

using PatternFillFunction = void (*)(void* to, std::size_t bytes, uint32_t pattern);

struct BlockFill {
    const char* Name;
    bool (*Supported)();
    RowFillFunction Rows;
    ColumnFillFunction Columns;
    PatternFillFunction Pattern; // see FillPattern
};

// From the plain loop to the widest, as the stamp kernels.
std::span<const BlockFill> BlockFills();
const BlockFill& ChosenBlockFill();

// Coverage, a band of up to 32 rows at a time: for each column, a mask with
// bit r set where the depth of row first + r lies above `floor`; then one row
// of the band as bytes, 255 where its bit is set, 0 elsewhere.
using ColumnMasksFunction = void (*)(const int16_t* depth, int side, int first, int rows, int16_t floor,
                                     uint32_t* masks);
using MaskRowFunction = void (*)(const uint32_t* masks, int side, int bit, uint8_t* out);

struct CoverageKernel {
    const char* Name;
    bool (*Supported)();
    ColumnMasksFunction Masks;
    MaskRowFunction Row;
};

std::span<const CoverageKernel> CoverageKernels();
const CoverageKernel& ChosenCoverageKernel();

} // namespace sinevane
