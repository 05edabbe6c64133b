// The stamp kernels. Each cell lands on its own pixel, so the order of cells
// within one stamp does not matter; only winning cells write.
#include "renderer/stamp_kernels.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define SINEVANE_X86 1
#endif

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define SINEVANE_WASM_SIMD 1
#endif

namespace sinevane {

void BuildPenPlanes(const Pen& pen, PenPlanes& planes)
{
    const int n = pen.Side();
    const int stride = (n + RowBlock - 1) / RowBlock * RowBlock;
    const auto cells = std::size_t(n) * std::size_t(stride);
    planes.Side = n;
    planes.Stride = stride;
    planes.Heights.assign(cells, EmptyHeight);
    planes.ColumnColours.assign(cells, 0);
    planes.RowColours.assign(cells, 0);
    for (int c = 0; c < n; ++c) {
        for (int r = 0; r < n; ++r) {
            const uint32_t stored = ToStored(pen.CellColour(c, r));
            const std::size_t i = std::size_t(c) * std::size_t(stride) + std::size_t(r);
            planes.Heights[i] = pen.Height(c, r);
            planes.ColumnColours[i] = stored;
            planes.RowColours[std::size_t(r) * std::size_t(stride) + std::size_t(c)] = stored;
        }
    }
}

namespace {

// The plain loop, for any geometry: the reference every other kernel is
// tested against.
void StampPlain(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z)
{
    for (int c = 0; c < pen.Side; ++c) {
        const int16_t* heights = pen.HeightColumn(c);
        const uint32_t* colours = pen.ColourColumn(c);
        for (int r = 0; r < pen.Side; ++r) {
            const auto e = int16_t(z + heights[r]);
            int16_t& cell = depth[DepthIndex(x + c, y + r, side)];
            if (e > cell) {
                cell = e;
                pixels[PixelOffset(x + c, y + r, side)] = colours[r];
            }
        }
    }
}

void StampCellsPlain(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z,
                     PenCells cells)
{
    for (int c = cells.C0; c < cells.C1; ++c) {
        const int16_t* heights = pen.HeightColumn(c);
        const uint32_t* colours = pen.ColourColumn(c);
        for (int r = cells.R0; r < cells.R1; ++r) {
            const auto e = int16_t(z + heights[r]);
            int16_t& cell = depth[DepthIndex(x + c, y + r, side)];
            if (e > cell) {
                cell = e;
                pixels[PixelOffset(x + c, y + r, side)] = colours[r];
            }
        }
    }
}

bool Always() { return true; }

#if SINEVANE_X86

// The window's geometry: the kernels below see it as constants.
constexpr int WindowSide = SurfaceSize;
static_assert(PenSize <= RowBlock);

// A kernel's geometry: the window's as constants, so that the compiler lays
// its loops out as for that one pen, or any, read from the pen at run time.
template <bool Window>
struct Geometry {
    static constexpr int Side(const PenPlanes& pen) { return Window ? PenSize : pen.Side; }
    static constexpr int Stride(const PenPlanes& pen) { return Window ? RowBlock : pen.Stride; }
    static constexpr int Surface(int side) { return Window ? WindowSide : side; }
};

// Colour writes for the cells of one column whose bits are set in `wins`,
// from row `r` on.
inline void WriteColumn(const uint32_t* colours, uint32_t* pixels, int side, int x, int y, int r, uint32_t wins)
{
    for (; wins != 0; wins &= wins - 1) {
        const int i = r + std::countr_zero(wins);
        pixels[PixelOffset(x, y + i, side)] = colours[i];
    }
}

// Eight rows at a time. The last block of a column starts 8 rows before its
// end and overlaps the one before: a cell that has just won is no longer
// strictly nearer, so nothing happens twice.
template <bool Window>
void StampColumnsSse2(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int surfaceSide, int x, int y,
                      int16_t z)
{
    using G = Geometry<Window>;
    const int n = G::Side(pen), stride = G::Stride(pen), side = G::Surface(surfaceSide);
    const int16_t* heights = pen.Heights.data();
    const uint32_t* colours = pen.ColumnColours.data();
    const __m128i zv = _mm_set1_epi16(z);
    for (int c = 0; c < n; ++c) {
        int16_t* cells = depth + DepthIndex(x + c, y, side);
        const int16_t* column = heights + std::size_t(c) * std::size_t(stride);
        for (int block = 0; block < n; block += 8) {
            const int r = std::min(block, n - 8);
            const __m128i e = _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(column + r)), zv);
            const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + r));
            auto bytes = unsigned(_mm_movemask_epi8(_mm_cmpgt_epi16(e, stored)));
            if (bytes == 0) continue;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + r), _mm_max_epi16(e, stored));
            for (; bytes != 0; bytes &= bytes - 1, bytes &= bytes - 1) { // two mask bits per cell
                const int i = r + std::countr_zero(bytes) / 2;
                pixels[PixelOffset(x + c, y + i, side)] = colours[std::size_t(c) * std::size_t(stride) + std::size_t(i)];
            }
        }
    }
}

void StampSse2(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z)
{
    StampColumnsSse2<true>(pen, depth, pixels, side, x, y, z);
}

void StampAnySse2(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z)
{
    if (pen.Side < 8) StampPlain(pen, depth, pixels, side, x, y, z);
    else StampColumnsSse2<false>(pen, depth, pixels, side, x, y, z);
}

// Rows R0 .. R1 - 1 of one pen column, eight at a time, the last block
// overlapping the one before as above; fewer than eight one by one.
inline void StampColumnRowsSse2(const int16_t* column, const uint32_t* colours, int16_t* cells, uint32_t* pixels,
                                int side, int x, int y, int16_t z, int r0, int r1)
{
    if (r1 - r0 < 8) {
        for (int r = r0; r < r1; ++r) {
            const auto e = int16_t(z + column[r]);
            if (e > cells[r]) {
                cells[r] = e;
                pixels[PixelOffset(x, y + r, side)] = colours[r];
            }
        }
        return;
    }
    const __m128i zv = _mm_set1_epi16(z);
    for (int block = r0; block < r1; block += 8) {
        const int r = std::min(block, r1 - 8);
        const __m128i e = _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(column + r)), zv);
        const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + r));
        auto bytes = unsigned(_mm_movemask_epi8(_mm_cmpgt_epi16(e, stored)));
        if (bytes == 0) continue;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + r), _mm_max_epi16(e, stored));
        for (; bytes != 0; bytes &= bytes - 1, bytes &= bytes - 1) {
            const int i = r + std::countr_zero(bytes) / 2;
            pixels[PixelOffset(x, y + i, side)] = colours[i];
        }
    }
}

void StampCellsSse2(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z,
                    PenCells cells)
{
    for (int c = cells.C0; c < cells.C1; ++c) {
        StampColumnRowsSse2(pen.HeightColumn(c), pen.ColourColumn(c), depth + DepthIndex(x + c, y, side), pixels, side,
                            x + c, y, z, cells.R0, cells.R1);
    }
}

bool HasBmi2() { return __builtin_cpu_supports("bmi2"); }

// Sixteen rows at a time, overlapping at the end of a column as above. A
// column of up to 32 rows gathers its winning rows before writing them.
template <bool Window>
__attribute__((target("avx2,bmi2"), always_inline)) inline void
StampColumnsAvx2(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int surfaceSide, int x, int y, int16_t z)
{
    using G = Geometry<Window>;
    const int n = G::Side(pen), stride = G::Stride(pen), side = G::Surface(surfaceSide);
    const int16_t* heights = pen.Heights.data();
    const uint32_t* colours = pen.ColumnColours.data();
    const __m256i zv = _mm256_set1_epi16(z);
    for (int c = 0; c < n; ++c) {
        int16_t* cells = depth + DepthIndex(x + c, y, side);
        const int16_t* column = heights + std::size_t(c) * std::size_t(stride);
        const uint32_t* columnColours = colours + std::size_t(c) * std::size_t(stride);
        uint32_t gathered = 0;
        for (int block = 0; block < n; block += 16) {
            const int r = std::min(block, n - 16);
            const __m256i e = _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + r)), zv);
            const __m256i stored = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + r));
            const auto bytes = unsigned(_mm256_movemask_epi8(_mm256_cmpgt_epi16(e, stored)));
            if (bytes == 0) continue;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + r), _mm256_max_epi16(e, stored));
            const uint32_t wins = _pext_u32(bytes, 0xAAAAAAAAu);
            if (Window) gathered |= wins << r;
            else WriteColumn(columnColours, pixels, side, x + c, y, r, wins);
        }
        if (Window) WriteColumn(columnColours, pixels, side, x + c, y, 0, gathered);
    }
}

__attribute__((target("avx2,bmi2"))) void StampAvx2(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side,
                                                    int x, int y, int16_t z)
{
    StampColumnsAvx2<true>(pen, depth, pixels, side, x, y, z);
}

__attribute__((target("avx2,bmi2"))) void StampAnyAvx2(const PenPlanes& pen, int16_t* depth, uint32_t* pixels,
                                                       int side, int x, int y, int16_t z)
{
    if (pen.Side < 16) StampPlain(pen, depth, pixels, side, x, y, z);
    else StampColumnsAvx2<false>(pen, depth, pixels, side, x, y, z);
}

// Sixteen rows at a time where a column has as many, else as the SSE2 kernel.
// Eight columns are tested a block at a time, and their winning cells then
// written row by row, eight pixels a store, each pixel chosen by its
// column's mask: a large pen wins thousands of cells a stamp, and a store a
// cell down a column touches a new cache line each time. The eight pixels
// of a row lie in the cells' rows, where only the thread drawing them
// writes; beyond the cells they are written back as they were.
__attribute__((target("avx2,bmi2"))) void StampCellsAvx2(const PenPlanes& pen, int16_t* depth, uint32_t* pixels,
                                                         int side, int x, int y, int16_t z, PenCells cells)
{
    if (cells.R1 - cells.R0 < 16) {
        for (int c = cells.C0; c < cells.C1; ++c) {
            StampColumnRowsSse2(pen.HeightColumn(c), pen.ColourColumn(c), depth + DepthIndex(x + c, y, side), pixels,
                                side, x + c, y, z, cells.R0, cells.R1);
        }
        return;
    }
    const __m256i zv = _mm256_set1_epi16(z);
    for (int g = cells.C0; g < cells.C1; g += 8) {
        const int columns = std::min(8, cells.C1 - g);
        // Eight pixels from column x + g lie in its row; for a column or two
        // a store a cell costs less.
        const bool wholeRows = columns > 2 && x + g + 8 <= side;
        for (int block = cells.R0; block < cells.R1; block += 16) {
            const int r = std::min(block, cells.R1 - 16);
            alignas(32) uint32_t wins[8] = {};
            uint32_t anyRow = 0;
            for (int k = 0; k < columns; ++k) {
                const int16_t* column = pen.HeightColumn(g + k);
                int16_t* cellsOfColumn = depth + DepthIndex(x + g + k, y, side);
                const __m256i e =
                    _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + r)), zv);
                const __m256i stored = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cellsOfColumn + r));
                const auto bytes = unsigned(_mm256_movemask_epi8(_mm256_cmpgt_epi16(e, stored)));
                if (bytes == 0) continue;
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(cellsOfColumn + r), _mm256_max_epi16(e, stored));
                wins[k] = _pext_u32(bytes, 0xAAAAAAAAu);
                anyRow |= wins[k];
            }
            if (anyRow == 0) continue;
            if (!wholeRows) {
                for (int k = 0; k < columns; ++k)
                    WriteColumn(pen.ColourColumn(g + k), pixels, side, x + g + k, y, r, wins[k]);
                continue;
            }
            const __m256i masks = _mm256_load_si256(reinterpret_cast<const __m256i*>(wins));
            for (; anyRow != 0; anyRow &= anyRow - 1) {
                const int i = std::countr_zero(anyRow);
                const __m256i bit = _mm256_set1_epi32(int(1u << i));
                const __m256i lanes = _mm256_cmpeq_epi32(_mm256_and_si256(masks, bit), bit);
                // Masked: the pen's last row may end before eight columns do.
                const __m256i colours =
                    _mm256_maskload_epi32(reinterpret_cast<const int*>(pen.ColourRow(r + i) + g), lanes);
                auto* line = reinterpret_cast<__m256i*>(pixels + PixelOffset(x + g, y + r + i, side));
                _mm256_storeu_si256(line, _mm256_blendv_epi8(_mm256_loadu_si256(line), colours, lanes));
            }
        }
    }
}

bool HasAvx2() { return __builtin_cpu_supports("avx2") && HasBmi2(); }

constexpr __mmask32 PenRows = (1u << PenSize) - 1;

// The depth test of one window stamp, one register per column; returns the
// rows with a winning cell and leaves each column's winning rows in `wins`.
// Whole-register loads and stores let the next stamp, one pixel on, take its
// depths straight from the store; the pad row is row y + 31 of the same
// column, written back unchanged. Only at the bottom edge of the surface
// would that lie outside the buffer, and there the loads and stores are
// masked instead.
template <bool Whole>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline uint32_t
TestDepthsAvx512(const PenPlanes& pen, int16_t* cells, int16_t z, uint32_t* wins)
{
    const __m512i zv = _mm512_set1_epi16(z);
    const int16_t* heights = pen.Heights.data();
    uint32_t anyRow = 0;
#pragma GCC unroll 31
    for (int c = 0; c < PenSize; ++c, cells += WindowSide, heights += RowBlock) {
        const __m512i stored = Whole ? _mm512_loadu_si512(cells) : _mm512_maskz_loadu_epi16(PenRows, cells);
        const __m512i e = _mm512_mask_add_epi16(stored, PenRows, _mm512_load_si512(heights), zv);
        const __mmask32 w = _mm512_cmpgt_epi16_mask(e, stored);
        if (w != 0) {
            if (Whole) _mm512_storeu_si512(cells, _mm512_max_epi16(e, stored));
            else _mm512_mask_storeu_epi16(cells, w, e);
        }
        wins[c] = w;
        anyRow |= w;
    }
    return anyRow;
}

// The winning cells' colours of a block of up to 32 x 32 cells, row by row,
// sixteen pixels to a masked store: the row masks come from testing one row
// bit across sixteen column masks at a time. Whatever the density, this takes
// fewer instructions than a store per winning cell or per column. `wins`
// holds 32 column masks, zero beyond the block; `colours` is the block's
// first row of RowColours.
__attribute__((target("avx512f,avx512bw,avx512vl,bmi"), always_inline)) inline void
WriteRowsAvx512(const uint32_t* wins, uint32_t anyRow, const uint32_t* colours, int stride, uint32_t* pixels,
                int side)
{
    const __m512i left = _mm512_load_si512(wins);
    const __m512i right = _mm512_load_si512(wins + 16);
    for (; anyRow != 0; anyRow &= anyRow - 1) {
        const int r = std::countr_zero(anyRow);
        const __m512i bit = _mm512_set1_epi32(int(1u << r));
        uint32_t* line = pixels + std::size_t(r) * std::size_t(side);
        const uint32_t* row = colours + std::size_t(r) * std::size_t(stride);
        _mm512_mask_storeu_epi32(line, _mm512_test_epi32_mask(left, bit), _mm512_load_si512(row));
        _mm512_mask_storeu_epi32(line + 16, _mm512_test_epi32_mask(right, bit), _mm512_load_si512(row + 16));
    }
}

__attribute__((target("avx512f,avx512bw,avx512vl,bmi"))) void
StampAvx512(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int, int x, int y, int16_t z)
{
    alignas(CacheLine) uint32_t wins[RowBlock];
    int16_t* cells = depth + DepthIndex(x, y, WindowSide);
    const uint32_t anyRow = y + RowBlock <= WindowSide ? TestDepthsAvx512<true>(pen, cells, z, wins)
                                                       : TestDepthsAvx512<false>(pen, cells, z, wins);
    if (anyRow == 0) return;
    wins[PenSize] = 0;
    WriteRowsAvx512(wins, anyRow, pen.ColourRow(0), RowBlock, pixels + PixelOffset(x, y, WindowSide), WindowSide);
}

// Any pen, in blocks of 32 x 32 cells, each tested and written as the window
// kernel does its whole pen; loads and stores are masked to the pen's rows.
__attribute__((target("avx512f,avx512bw,avx512vl,bmi"))) void
StampAnyAvx512(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z)
{
    const __m512i zv = _mm512_set1_epi16(z);
    // Read once: the masked stores below may alias anything.
    const int n = pen.Side, stride = pen.Stride;
    const int16_t* heights = pen.Heights.data();
    const uint32_t* rowColours = pen.RowColours.data();
    alignas(CacheLine) uint32_t wins[RowBlock];
    for (int rb = 0; rb < n; rb += RowBlock) {
        const int rows = std::min(RowBlock, n - rb);
        const __mmask32 rowMask = rows == RowBlock ? ~__mmask32(0) : (__mmask32(1) << rows) - 1;
        for (int cb = 0; cb < n; cb += RowBlock) {
            const int columns = std::min(RowBlock, n - cb);
            uint32_t anyRow = 0;
            for (int c = 0; c < columns; ++c) {
                int16_t* cells = depth + DepthIndex(x + cb + c, y + rb, side);
                const __m512i stored = _mm512_maskz_loadu_epi16(rowMask, cells);
                const __m512i e = _mm512_mask_add_epi16(
                    stored, rowMask, _mm512_load_si512(heights + std::size_t(cb + c) * std::size_t(stride) + rb), zv);
                const __mmask32 w = _mm512_cmpgt_epi16_mask(e, stored);
                if (w != 0) _mm512_mask_storeu_epi16(cells, w, e);
                wins[c] = w;
                anyRow |= w;
            }
            if (anyRow == 0) continue;
            for (int c = columns; c < RowBlock; ++c) wins[c] = 0;
            WriteRowsAvx512(wins, anyRow, rowColours + std::size_t(rb) * std::size_t(stride) + cb, stride,
                            pixels + PixelOffset(x + cb, y + rb, side), side);
        }
    }
}

bool HasAvx512()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi");
}

#endif

#if SINEVANE_WASM_SIMD

// The browser's 128-bit vectors, for the window's pen on the 800 surface.
// The depths are tested eight rows at a time as in the SSE2 kernel, a column
// that wins nowhere costing one branch; the colours are then written row by
// row, four pixels a store, each pixel chosen by its column's mask.
void StampWasmSimd(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int, int x, int y, int16_t z)
{
    constexpr int Side = SurfaceSize;
    static_assert(PenSize <= RowBlock && PenSize > 24);
    const v128_t zv = wasm_i16x8_splat(z);
    alignas(16) uint32_t wins[RowBlock];
    uint32_t anyRow = 0;
    for (int c = 0; c < PenSize; ++c) {
        int16_t* cells = depth + DepthIndex(x + c, y, Side);
        const int16_t* heights = pen.HeightColumn(c);
        v128_t e[4], stored[4], win[4];
        for (int k = 0; k < 4; ++k) {
            const int r = k < 3 ? 8 * k : PenSize - 8;
            e[k] = wasm_i16x8_add(wasm_v128_load(heights + r), zv);
            stored[k] = wasm_v128_load(cells + r);
            win[k] = wasm_i16x8_gt(e[k], stored[k]);
        }
        wins[c] = 0;
        if (!wasm_v128_any_true(wasm_v128_or(wasm_v128_or(win[0], win[1]), wasm_v128_or(win[2], win[3])))) continue;
        // The last block overlaps the one before: a cell that has just won
        // is no longer strictly nearer, so it is tested again after the store.
        uint32_t column = 0;
        for (int k = 0; k < 4; ++k) {
            const int r = k < 3 ? 8 * k : PenSize - 8;
            if (k == 3) win[k] = wasm_i16x8_gt(e[k], stored[k] = wasm_v128_load(cells + r));
            const auto w = uint32_t(wasm_i16x8_bitmask(win[k]));
            if (w == 0) continue;
            wasm_v128_store(cells + r, wasm_i16x8_max(e[k], stored[k]));
            column |= w << r;
        }
        wins[c] = column;
        anyRow |= column;
    }
    if (anyRow == 0) return;
    for (int c = PenSize; c < RowBlock; ++c) wins[c] = 0;
    v128_t masks[RowBlock / 4];
    for (int k = 0; k < RowBlock / 4; ++k) masks[k] = wasm_v128_load(&wins[4 * k]);
    // The pad column lies past the surface's last pixel only for the right-most
    // stamps; their last block is written cell by cell.
    const bool padInside = x + RowBlock <= Side;
    for (; anyRow != 0; anyRow &= anyRow - 1) {
        const int r = std::countr_zero(anyRow);
        const v128_t bit = wasm_i32x4_splat(int32_t(1u << r));
        uint32_t* line = pixels + PixelOffset(x, y + r, Side);
        const uint32_t* colours = pen.ColourRow(r);
        for (int k = 0; k < RowBlock / 4; ++k) {
            const v128_t m = wasm_i32x4_ne(wasm_v128_and(masks[k], bit), wasm_i32x4_splat(0));
            if (!wasm_v128_any_true(m)) continue;
            if (k == RowBlock / 4 - 1 && !padInside) {
                for (int c = 4 * k; c < PenSize; ++c) {
                    if (wins[c] >> r & 1) line[c] = colours[c];
                }
                continue;
            }
            const v128_t old = wasm_v128_load(line + 4 * k);
            wasm_v128_store(line + 4 * k, wasm_v128_bitselect(wasm_v128_load(colours + 4 * k), old, m));
        }
    }
}

#endif

constexpr StampKernel Kernels[] = {
    {"plain", Always, StampPlain, StampPlain, StampCellsPlain},
#if SINEVANE_X86
    {"sse2", Always, StampSse2, StampAnySse2, StampCellsSse2},
    {"avx2", HasAvx2, StampAvx2, StampAnyAvx2, StampCellsAvx2},
    // Every processor with AVX-512 has AVX2: clipped stamps are few.
    {"avx512", HasAvx512, StampAvx512, StampAnyAvx512, StampCellsAvx2},
#endif
#if SINEVANE_WASM_SIMD
    {"simd128", Always, StampWasmSimd, StampPlain, StampCellsPlain},
#endif
};

// Byte copies of the pattern: the memory may hold words of any type.
void FillPlain(unsigned char* to, std::size_t bytes, uint32_t pattern)
{
    for (std::size_t i = 0; i < bytes; i += sizeof pattern) std::memcpy(to + i, &pattern, sizeof pattern);
}

#if SINEVANE_X86
__attribute__((target("avx512f"))) void FillAvx512(unsigned char* to, std::size_t bytes, uint32_t pattern)
{
    const __m512i v = _mm512_set1_epi32(int(pattern));
    std::size_t i = 0;
    for (; i + sizeof v <= bytes; i += sizeof v) _mm512_storeu_si512(to + i, v);
    FillPlain(to + i, bytes - i, pattern);
}
#endif

#if SINEVANE_WASM_SIMD
void FillWasmSimd(unsigned char* to, std::size_t bytes, uint32_t pattern)
{
    const v128_t v = wasm_i32x4_splat(int32_t(pattern));
    std::size_t i = 0;
    for (; i + sizeof v <= bytes; i += sizeof v) wasm_v128_store(to + i, v);
    FillPlain(to + i, bytes - i, pattern);
}
#endif

void FillRowsPlain(uint32_t* pixels, int side, int column, int row, int width, int height, uint32_t stored)
{
    for (int r = row; r < row + height; ++r) std::fill_n(pixels + PixelOffset(column, r, side), width, stored);
}

void FillColumnsPlain(int16_t* depth, int side, int column, int row, int width, int height, int16_t value)
{
    for (int c = column; c < column + width; ++c) std::fill_n(depth + DepthIndex(c, row, side), height, value);
}

#if SINEVANE_X86
// `count` copies of the value whose lanes are T wide, from `to` on.
template <class T>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void FillSpanAvx512(T* to, int count, __m512i value)
{
    constexpr int Lanes = 64 / sizeof(T);
    int i = 0;
    for (; i + Lanes <= count; i += Lanes) _mm512_storeu_si512(to + i, value);
    if (i == count) return;
    const uint64_t tail = (uint64_t(1) << (count - i)) - 1;
    if constexpr (sizeof(T) == 4) _mm512_mask_storeu_epi32(to + i, __mmask16(tail), value);
    else _mm512_mask_storeu_epi16(to + i, __mmask32(tail), value);
}

__attribute__((target("avx512f,avx512bw"))) void FillRowsAvx512(uint32_t* pixels, int side, int column, int row,
                                                                int width, int height, uint32_t stored)
{
    const __m512i words = _mm512_set1_epi32(int(stored));
    for (int r = row; r < row + height; ++r) FillSpanAvx512(pixels + PixelOffset(column, r, side), width, words);
}

__attribute__((target("avx512f,avx512bw"))) void FillColumnsAvx512(int16_t* depth, int side, int column, int row,
                                                                   int width, int height, int16_t value)
{
    const __m512i depths = _mm512_set1_epi16(value);
    for (int c = column; c < column + width; ++c) FillSpanAvx512(depth + DepthIndex(c, row, side), height, depths);
}
#endif

void ColumnMasksPlain(const int16_t* depth, int side, int first, int rows, int16_t floor, uint32_t* masks)
{
    for (int c = 0; c < side; ++c) {
        const int16_t* cells = depth + DepthIndex(c, first, side);
        uint32_t mask = 0;
        for (int r = 0; r < rows; ++r) mask |= uint32_t(cells[r] > floor) << r;
        masks[c] = mask;
    }
}

void MaskRowPlain(const uint32_t* masks, int side, int bit, uint8_t* out)
{
    for (int c = 0; c < side; ++c) out[c] = uint8_t(0 - (masks[c] >> bit & 1));
}

#if SINEVANE_X86
// One register of depths a column; the band's last rows of the last column
// would lie beyond the buffer, so the loads are masked to the band.
__attribute__((target("avx512f,avx512bw"))) void ColumnMasksAvx512(const int16_t* depth, int side, int first,
                                                                   int rows, int16_t floor, uint32_t* masks)
{
    const __m512i floors = _mm512_set1_epi16(floor);
    const __mmask32 band = rows == 32 ? ~__mmask32(0) : (__mmask32(1) << rows) - 1;
    for (int c = 0; c < side; ++c) {
        const __m512i cells = _mm512_maskz_loadu_epi16(band, depth + DepthIndex(c, first, side));
        masks[c] = _mm512_mask_cmpgt_epi16_mask(band, cells, floors);
    }
}

// Sixteen columns' masks tested for the row's bit at a time, the results
// widened to bytes.
__attribute__((target("avx512f,avx512bw,avx512vl"))) void MaskRowAvx512(const uint32_t* masks, int side, int bit,
                                                                        uint8_t* out)
{
    const __m512i bits = _mm512_set1_epi32(int(1u << bit));
    int c = 0;
    for (; c + 16 <= side; c += 16) {
        const __mmask16 set = _mm512_test_epi32_mask(_mm512_loadu_si512(masks + c), bits);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_movm_epi8(set));
    }
    MaskRowPlain(masks + c, side - c, bit, out + c);
}
#endif

constexpr CoverageKernel Coverages[] = {
    {"plain", Always, ColumnMasksPlain, MaskRowPlain},
#if SINEVANE_X86
    {"avx512", HasAvx512, ColumnMasksAvx512, MaskRowAvx512},
#endif
};

constexpr BlockFill Fills[] = {
    {"plain", Always, FillRowsPlain, FillColumnsPlain},
#if SINEVANE_X86
    {"avx512", HasAvx512, FillRowsAvx512, FillColumnsAvx512},
#endif
};

} // namespace

void FillPattern(void* to, std::size_t bytes, uint32_t pattern)
{
    auto* p = static_cast<unsigned char*>(to);
    const auto byte = uint8_t(pattern);
    if (pattern == 0x01010101u * byte) {
        std::memset(p, byte, bytes);
        return;
    }
#if SINEVANE_X86
    static const bool wide = __builtin_cpu_supports("avx512f");
    if (wide) {
        FillAvx512(p, bytes, pattern);
        return;
    }
#endif
#if SINEVANE_WASM_SIMD
    FillWasmSimd(p, bytes, pattern);
#else
    FillPlain(p, bytes, pattern);
#endif
}

std::span<const StampKernel> StampKernels() { return Kernels; }

std::span<const BlockFill> BlockFills() { return Fills; }

std::span<const CoverageKernel> CoverageKernels() { return Coverages; }

const CoverageKernel& ChosenCoverageKernel()
{
    static const CoverageKernel& chosen = []() -> const CoverageKernel& {
        const CoverageKernel* best = &Coverages[0];
        for (const CoverageKernel& k : Coverages) {
            if (k.Supported()) best = &k;
        }
        return *best;
    }();
    return chosen;
}

const BlockFill& ChosenBlockFill()
{
    static const BlockFill& chosen = []() -> const BlockFill& {
        const BlockFill* best = &Fills[0];
        for (const BlockFill& f : Fills) {
            if (f.Supported()) best = &f;
        }
        return *best;
    }();
    return chosen;
}

static const StampKernel& ChosenKernels()
{
    static const StampKernel& chosen = [] () -> const StampKernel& {
        const StampKernel* best = &Kernels[0];
        for (const StampKernel& k : Kernels) {
            if (k.Supported()) best = &k;
        }
        return *best;
    }();
    return chosen;
}

StampFunction ChosenStampKernel(int side, int penSide)
{
    const StampKernel& chosen = ChosenKernels();
    return side == SurfaceSize && penSide == PenSize ? chosen.Window : chosen.Any;
}

CellsFunction ChosenCellsKernel() { return ChosenKernels().Cells; }

} // namespace sinevane
