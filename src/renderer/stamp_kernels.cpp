// The stamp kernels. Each cell lands on its own pixel, so the order of cells
// within one stamp does not matter; only winning cells write.
#include "stamp_kernels.h"

#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#define SINEVANE_X86 1
#endif

namespace sinevane {

void BuildPenPlanes(const std::array<uint32_t, PenCells>& colours, const std::array<int16_t, PenCells>& heights,
                    PenPlanes& planes)
{
    for (int c = 0; c < PenSize; ++c) {
        for (int r = 0; r < PaddedRows; ++r) {
            const bool cell = r < PenSize;
            const uint32_t stored = cell ? ToStored(colours[std::size_t(PenIndex(c, r))]) : 0;
            planes.heights[c][r] = cell ? heights[std::size_t(PenIndex(c, r))] : EmptyHeight;
            planes.columnColours[c][r] = stored;
            if (cell) planes.rowColours[r][c] = stored;
        }
        planes.rowColours[c][PenSize] = 0;
    }
}

namespace {

// The plain loop: the reference every other kernel is tested against.
void StampPlain(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int x, int y, int16_t z)
{
    for (int c = 0; c < PenSize; ++c) {
        for (int r = 0; r < PenSize; ++r) {
            const auto e = int16_t(z + pen.heights[c][r]);
            int16_t& cell = depth[DepthIndex(x + c, y + r)];
            if (e > cell) {
                cell = e;
                pixels[PixelOffset(x + c, y + r)] = pen.columnColours[c][r];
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
        pixels[PixelOffset(x + c, y + r)] = pen.columnColours[c][r];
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
            const __m128i e = _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&pen.heights[c][0] + r)), zv);
            const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + r));
            auto bytes = unsigned(_mm_movemask_epi8(_mm_cmpgt_epi16(e, stored)));
            if (bytes == 0) continue;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + r), _mm_max_epi16(e, stored));
            for (; bytes != 0; bytes &= bytes - 1, bytes &= bytes - 1) { // two mask bits per cell
                const int i = r + std::countr_zero(bytes) / 2;
                pixels[PixelOffset(x + c, y + i)] = pen.columnColours[c][i];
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
                _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(&pen.heights[c][0] + r)), zv);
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

// Below this many winning cells a stamp writes its colours cell by cell;
// above it, row by row with masked stores of sixteen pixels.
constexpr int SparseWins = 48;

// One register per column. The winning cells' colours are written row by row:
// the column masks are turned into row masks by testing one row bit across
// sixteen columns at a time.
__attribute__((target("avx512f,avx512bw,avx512vl,bmi2,popcnt"))) void
StampAvx512(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int x, int y, int16_t z)
{
    const __m512i zv = _mm512_set1_epi16(z);
    alignas(CacheLine) uint32_t wins[PaddedRows];
    uint32_t anyRow = 0;
    int count = 0;
    for (int c = 0; c < PenSize; ++c) {
        int16_t* cells = depth + DepthIndex(x + c, y);
        const __m512i e = _mm512_add_epi16(_mm512_load_si512(&pen.heights[c][0]), zv);
        const __m512i stored = _mm512_maskz_loadu_epi16(PenRows, cells);
        const __mmask32 w = _mm512_mask_cmpgt_epi16_mask(PenRows, e, stored);
        _mm512_mask_storeu_epi16(cells, w, e);
        wins[c] = w;
        anyRow |= w;
        count += std::popcount(w);
    }
    wins[PenSize] = 0;
    if (count == 0) return;
    if (count <= SparseWins) {
        for (int c = 0; c < PenSize; ++c) WriteColumn(pen, pixels, x, y, c, wins[c]);
        return;
    }
    const __m512i left = _mm512_load_si512(wins);
    const __m512i right = _mm512_load_si512(wins + 16);
    uint32_t* row0 = pixels + PixelOffset(x, y);
    for (; anyRow != 0; anyRow &= anyRow - 1) {
        const int r = std::countr_zero(anyRow);
        const __m512i bit = _mm512_set1_epi32(int(1u << r));
        uint32_t* line = row0 + std::size_t(r) * SurfaceSize;
        _mm512_mask_storeu_epi32(line, _mm512_test_epi32_mask(left, bit), _mm512_load_si512(&pen.rowColours[r][0]));
        _mm512_mask_storeu_epi32(line + 16, _mm512_test_epi32_mask(right, bit),
                                 _mm512_load_si512(&pen.rowColours[r][16]));
    }
}

bool HasAvx512()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && HasBmi2();
}

#endif

constexpr StampKernel Kernels[] = {
    {"plain", Always, StampPlain},
#if SINEVANE_X86
    {"sse2", Always, StampSse2},
    {"avx2", HasAvx2, StampAvx2},
    {"avx512", HasAvx512, StampAvx512},
#endif
};

} // namespace

std::span<const StampKernel> StampKernels() { return Kernels; }

StampFunction ChosenStampKernel()
{
    static const StampFunction chosen = [] {
        StampFunction best = StampPlain;
        for (const StampKernel& k : Kernels) {
            if (k.supported()) best = k.stamp;
        }
        return best;
    }();
    return chosen;
}

} // namespace sinevane
