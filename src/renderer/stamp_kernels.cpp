// The stamp kernels. Each cell lands on its own pixel, so the order of cells
// within one stamp does not matter; only winning cells write.
#include "stamp_kernels.h"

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

void BuildPenPlanes(const std::array<uint32_t, PenCells>& colours, const std::array<int16_t, PenCells>& heights,
                    PenPlanes& planes)
{
    for (int c = 0; c < PenSize; ++c) {
        for (int r = 0; r < PaddedRows; ++r) {
            const bool cell = r < PenSize;
            const uint32_t stored = cell ? ToStored(colours[std::size_t(PenIndex(c, r))]) : 0;
            planes.Heights[c][r] = cell ? heights[std::size_t(PenIndex(c, r))] : EmptyHeight;
            planes.ColumnColours[c][r] = stored;
            if (cell) planes.RowColours[r][c] = stored;
        }
        planes.RowColours[c][PenSize] = 0;
    }
}

namespace {

// The plain loop: the reference every other kernel is tested against.
void StampPlain(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int x, int y, int16_t z)
{
    for (int c = 0; c < PenSize; ++c) {
        for (int r = 0; r < PenSize; ++r) {
            const auto e = int16_t(z + pen.Heights[c][r]);
            int16_t& cell = depth[DepthIndex(x + c, y + r)];
            if (e > cell) {
                cell = e;
                pixels[PixelOffset(x + c, y + r)] = pen.ColumnColours[c][r];
            }
        }
    }
}

bool Always() { return true; }

#if SINEVANE_X86

// Colour writes for the cells of one column whose bits are set in `wins`.
inline void WriteColumn(const PenPlanes& pen, uint32_t* pixels, int x, int y, int c, uint32_t wins)
{
    for (; wins != 0; wins &= wins - 1) {
        const int r = std::countr_zero(wins);
        pixels[PixelOffset(x + c, y + r)] = pen.ColumnColours[c][r];
    }
}

// Eight rows at a time. The last block starts at row 23 and overlaps the one
// before: a cell that has just won is no longer strictly nearer, so nothing
// happens twice.
void StampSse2(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int x, int y, int16_t z)
{
    const __m128i zv = _mm_set1_epi16(z);
    for (int c = 0; c < PenSize; ++c) {
        int16_t* cells = depth + DepthIndex(x + c, y);
        for (const int r : {0, 8, 16, 23}) {
            const __m128i e = _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&pen.Heights[c][0] + r)), zv);
            const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + r));
            auto bytes = unsigned(_mm_movemask_epi8(_mm_cmpgt_epi16(e, stored)));
            if (bytes == 0) continue;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + r), _mm_max_epi16(e, stored));
            for (; bytes != 0; bytes &= bytes - 1, bytes &= bytes - 1) { // two mask bits per cell
                const int i = r + std::countr_zero(bytes) / 2;
                pixels[PixelOffset(x + c, y + i)] = pen.ColumnColours[c][i];
            }
        }
    }
}

bool HasBmi2() { return __builtin_cpu_supports("bmi2"); }

// Sixteen rows at a time, rows 0..15 and 15..30, overlapping as above.
__attribute__((target("avx2,bmi2"))) void StampAvx2(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int x,
                                                    int y, int16_t z)
{
    const __m256i zv = _mm256_set1_epi16(z);
    for (int c = 0; c < PenSize; ++c) {
        int16_t* cells = depth + DepthIndex(x + c, y);
        uint32_t column = 0;
        for (const int r : {0, 15}) {
            const __m256i e =
                _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(&pen.Heights[c][0] + r)), zv);
            const __m256i stored = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + r));
            const auto bytes = unsigned(_mm256_movemask_epi8(_mm256_cmpgt_epi16(e, stored)));
            if (bytes == 0) continue;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + r), _mm256_max_epi16(e, stored));
            column |= _pext_u32(bytes, 0xAAAAAAAAu) << r;
        }
        WriteColumn(pen, pixels, x, y, c, column);
    }
}

bool HasAvx2() { return __builtin_cpu_supports("avx2") && HasBmi2(); }

constexpr __mmask32 PenRows = (1u << PenSize) - 1;

// The depth test of one stamp, one register per column; returns the rows with
// a winning cell and leaves each column's winning rows in `wins`. Whole-
// register loads and stores let the next stamp, one pixel on, take its depths
// straight from the store; the pad row is row y + 31 of the same column,
// written back unchanged. Only at the bottom edge of the surface would that
// lie outside the buffer, and there the loads and stores are masked instead.
template <bool Whole>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline uint32_t
TestDepthsAvx512(const PenPlanes& pen, int16_t* cells, int16_t z, uint32_t* wins)
{
    const __m512i zv = _mm512_set1_epi16(z);
    uint32_t anyRow = 0;
#pragma GCC unroll 31
    for (int c = 0; c < PenSize; ++c, cells += SurfaceSize) {
        const __m512i stored = Whole ? _mm512_loadu_si512(cells) : _mm512_maskz_loadu_epi16(PenRows, cells);
        const __m512i e = _mm512_mask_add_epi16(stored, PenRows, _mm512_load_si512(&pen.Heights[c][0]), zv);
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

// The winning cells' colours are written row by row, sixteen pixels to a
// masked store: the row masks come from testing one row bit across sixteen
// column masks at a time. Whatever the density, this takes fewer instructions
// than a store per winning cell or per column.
__attribute__((target("avx512f,avx512bw,avx512vl,bmi"))) void
StampAvx512(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int x, int y, int16_t z)
{
    alignas(CacheLine) uint32_t wins[PaddedRows];
    int16_t* cells = depth + DepthIndex(x, y);
    uint32_t anyRow = y + PaddedRows <= SurfaceSize ? TestDepthsAvx512<true>(pen, cells, z, wins)
                                                    : TestDepthsAvx512<false>(pen, cells, z, wins);
    if (anyRow == 0) return;
    wins[PenSize] = 0;
    const __m512i left = _mm512_load_si512(wins);
    const __m512i right = _mm512_load_si512(wins + 16);
    uint32_t* row0 = pixels + PixelOffset(x, y);
    for (; anyRow != 0; anyRow &= anyRow - 1) {
        const int r = std::countr_zero(anyRow);
        const __m512i bit = _mm512_set1_epi32(int(1u << r));
        uint32_t* line = row0 + std::size_t(r) * SurfaceSize;
        _mm512_mask_storeu_epi32(line, _mm512_test_epi32_mask(left, bit), _mm512_load_si512(&pen.RowColours[r][0]));
        _mm512_mask_storeu_epi32(line + 16, _mm512_test_epi32_mask(right, bit),
                                 _mm512_load_si512(&pen.RowColours[r][16]));
    }
}

bool HasAvx512()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi");
}

#endif

#if SINEVANE_WASM_SIMD

// The browser's 128-bit vectors. The depths are tested eight rows at a time
// as in the SSE2 kernel, a column that wins nowhere costing one branch; the
// colours are then written row by row, four pixels a store, each pixel
// chosen by its column's mask.
void StampWasmSimd(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int x, int y, int16_t z)
{
    const v128_t zv = wasm_i16x8_splat(z);
    alignas(16) uint32_t wins[PaddedRows];
    uint32_t anyRow = 0;
    for (int c = 0; c < PenSize; ++c) {
        int16_t* cells = depth + DepthIndex(x + c, y);
        v128_t e[4], stored[4], win[4];
        for (int k = 0; k < 4; ++k) {
            const int r = k < 3 ? 8 * k : 23;
            e[k] = wasm_i16x8_add(wasm_v128_load(&pen.Heights[c][r]), zv);
            stored[k] = wasm_v128_load(cells + r);
            win[k] = wasm_i16x8_gt(e[k], stored[k]);
        }
        wins[c] = 0;
        if (!wasm_v128_any_true(wasm_v128_or(wasm_v128_or(win[0], win[1]), wasm_v128_or(win[2], win[3])))) continue;
        // The last block overlaps the one before: a cell that has just won
        // is no longer strictly nearer, so it is tested again after the store.
        uint32_t column = 0;
        for (int k = 0; k < 4; ++k) {
            const int r = k < 3 ? 8 * k : 23;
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
    wins[PenSize] = 0;
    v128_t masks[PaddedRows / 4];
    for (int k = 0; k < PaddedRows / 4; ++k) masks[k] = wasm_v128_load(&wins[4 * k]);
    // The pad column lies past the surface's last pixel only for the right-most
    // stamps; their last block is written cell by cell.
    const bool padInside = x + PaddedRows <= SurfaceSize;
    for (; anyRow != 0; anyRow &= anyRow - 1) {
        const int r = std::countr_zero(anyRow);
        const v128_t bit = wasm_i32x4_splat(int32_t(1u << r));
        uint32_t* line = pixels + PixelOffset(x, y + r);
        for (int k = 0; k < PaddedRows / 4; ++k) {
            const v128_t m = wasm_i32x4_ne(wasm_v128_and(masks[k], bit), wasm_i32x4_splat(0));
            if (!wasm_v128_any_true(m)) continue;
            if (k == PaddedRows / 4 - 1 && !padInside) {
                for (int c = 4 * k; c < PenSize; ++c) {
                    if (wins[c] >> r & 1) line[c] = pen.RowColours[r][c];
                }
                continue;
            }
            const v128_t old = wasm_v128_load(line + 4 * k);
            wasm_v128_store(line + 4 * k, wasm_v128_bitselect(wasm_v128_load(&pen.RowColours[r][4 * k]), old, m));
        }
    }
}

#endif

constexpr StampKernel Kernels[] = {
    {"plain", Always, StampPlain},
#if SINEVANE_X86
    {"sse2", Always, StampSse2},
    {"avx2", HasAvx2, StampAvx2},
    {"avx512", HasAvx512, StampAvx512},
#endif
#if SINEVANE_WASM_SIMD
    {"simd128", Always, StampWasmSimd},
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

StampFunction ChosenStampKernel()
{
    static const StampFunction chosen = [] {
        StampFunction best = StampPlain;
        for (const StampKernel& k : Kernels) {
            if (k.Supported()) best = k.Stamp;
        }
        return best;
    }();
    return chosen;
}

} // namespace sinevane
