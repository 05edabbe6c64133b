#pragma once
// The stamp in several instruction sets. Every kernel does exactly what the
// plain loop does; the renderer picks the widest one the processor has, once.

#include <cstdint>
#include <span>

#include "renderer.h"

namespace sinevane {

// Columns are padded to 32 rows so that one column is one 512-bit register
// of depths; the pad row never wins (the kernels mask it off).
constexpr int PaddedRows = 32;

struct alignas(CacheLine) PenPlanes {
    int16_t Heights[PenSize][PaddedRows];        // [column][row]
    uint32_t ColumnColours[PenSize][PaddedRows]; // stored words (ToStored), [column][row]
    uint32_t RowColours[PenSize][PaddedRows];    // the same, [row][column]
};

void BuildPenPlanes(const std::array<uint32_t, PenCells>& colours, const std::array<int16_t, PenCells>& heights,
                    PenPlanes& planes);

// Stamps the pen with its top-left cell at column x, row y (both 0..769).
using StampFunction = void (*)(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int x, int y, int16_t z);

struct StampKernel {
    const char* Name;
    bool (*Supported)();
    StampFunction Stamp;
};

// From the plain loop to the widest; the plain loop comes first.
std::span<const StampKernel> StampKernels();

// The widest kernel this processor runs.
StampFunction ChosenStampKernel();

// Asks for the cache lines a stamp at (x, y) will touch, ahead of time. The
// browser has no such instruction, and there the loop would only cost.
inline void PrefetchStamp([[maybe_unused]] const int16_t* depth, [[maybe_unused]] const uint32_t* pixels,
                          [[maybe_unused]] int x, [[maybe_unused]] int y)
{
#if !defined(__wasm__)
    for (int c = 0; c < PenSize; ++c) {
        const int16_t* column = depth + DepthIndex(x + c, y);
        __builtin_prefetch(column, 1);
        __builtin_prefetch(column + PenSize, 1);
    }
    for (int r = 0; r < PenSize; ++r) {
        const uint32_t* row = pixels + PixelOffset(x, y + r);
        __builtin_prefetch(row, 1);
        __builtin_prefetch(row + PenSize - 1, 1);
    }
#endif
}

// Fills `bytes` bytes (a multiple of 4) with copies of a 32-bit pattern, at
// the widest store width the processor has.
void FillPattern(void* to, std::size_t bytes, uint32_t pattern);

} // namespace sinevane
