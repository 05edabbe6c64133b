// The kernels, one source for every instruction set: Highway compiles the part
// between the target markers once for each set it targets in this build. Each
// cell of a stamp lands on its own pixel, so the order of cells within one
// stamp does not matter; only winning cells change. No kernel writes outside
// the block it is given, so that blocks of different rows may be drawn at once.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "renderer/stamp_kernels.cpp"
#include <hwy/foreach_target.h> // before highway.h: it includes this file again per set
#include <hwy/highway.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "renderer/stamp_kernels.h"

// The one-lane fallbacks are no faster than the plain loop, which stands in
// for them.
#if HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128

HWY_BEFORE_NAMESPACE();
namespace sinevane::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Up to one pen column of depths, and up to one block row of colours, a
// register; the pen's planes are padded to RowBlock.
using Depths = hn::CappedTag<int16_t, RowBlock>;
using Words = hn::CappedTag<uint32_t, RowBlock>;

// Where a masked store writes only the chosen lanes and never faults on the
// others; elsewhere a block is read, blended and written whole, and the last
// block of a run is moved back to end with the run. AVX2 has masked stores of
// 32-bit lanes, but there they cost more than the blend.
constexpr bool TrueMaskedStores =
#if HWY_TARGET <= HWY_AVX3 || (HWY_TARGET & (HWY_SVE | HWY_SVE2 | HWY_SVE_256 | HWY_SVE2_128))
    true;
#else
    false;
#endif

template <class D, class M>
HWY_INLINE uint32_t MaskBits(D d, M m)
{
    uint8_t bytes[8] = {};
    hn::StoreMaskBits(d, m, bytes);
    uint32_t bits;
    std::memcpy(&bits, bytes, sizeof bits);
    return bits;
}

// The depth test of `rows` cells of one column (rows at least one register):
// registers from the top, the last moved up to end with the column. The last
// register is read before any is written, so that the rows it shares with the
// one before are tested against the same depths in both and written the same.
// Returns a bit a row for the cells that won.
template <bool Filled>
HWY_INLINE uint32_t TestColumn(const int16_t* HWY_RESTRICT heights, int16_t* HWY_RESTRICT cells, int rows,
                               hn::Vec<Depths> z, hn::Vec<Depths> empty)
{
    const Depths d;
    const int n = int(hn::Lanes(d));
    const int last = rows - n;
    const auto test = [&](int r, hn::Vec<Depths> stored) {
        const auto h = hn::LoadU(d, heights + r);
        const auto e = hn::Add(h, z);
        if constexpr (Filled) return hn::And(hn::Gt(e, stored), hn::Ne(h, empty));
        else return hn::Gt(e, stored);
    };
    const auto write = [&](int r, hn::Vec<Depths> stored, hn::Mask<Depths> win) {
        const auto e = hn::Add(hn::LoadU(d, heights + r), z);
        if constexpr (Filled) hn::StoreU(hn::IfThenElse(win, e, stored), d, cells + r);
        else hn::StoreU(hn::Max(e, stored), d, cells + r);
    };
    const auto lastStored = hn::LoadU(d, cells + last);
    const auto lastWin = test(last, lastStored);
    uint32_t wins = 0;
    for (int r = 0; r < last; r += n) {
        const auto stored = hn::LoadU(d, cells + r);
        const auto win = test(r, stored);
        wins |= MaskBits(d, win) << r;
        write(r, stored, win);
    }
    wins |= MaskBits(d, lastWin) << last;
    write(last, lastStored, lastWin);
    return wins;
}

// The same for a column shorter than a register, or a whole block of 32 rows
// in one register: masked to the rows, where masked loads and stores keep to
// the chosen lanes; cell by cell elsewhere.
template <bool Filled>
HWY_INLINE uint32_t TestShortColumn(const int16_t* HWY_RESTRICT heights, int16_t* HWY_RESTRICT cells, int rows,
                                    int16_t z, int16_t empty)
{
    if constexpr (TrueMaskedStores) {
        const Depths d;
        const auto inside = hn::FirstN(d, std::size_t(rows));
        const auto stored = hn::MaskedLoad(inside, d, cells);
        const auto h = hn::MaskedLoad(inside, d, heights);
        const auto e = hn::Add(h, hn::Set(d, z));
        auto win = hn::And(hn::Gt(e, stored), inside);
        if constexpr (Filled) win = hn::And(win, hn::Ne(h, hn::Set(d, empty)));
        hn::BlendedStore(e, win, d, cells);
        return MaskBits(d, win);
    }
    uint32_t wins = 0;
    for (int r = 0; r < rows; ++r) {
        const auto e = int16_t(z + heights[r]);
        if (e > cells[r] && (!Filled || heights[r] != empty)) {
            cells[r] = e;
            wins |= 1u << r;
        }
    }
    return wins;
}

template <bool Filled>
HWY_INLINE uint32_t TestAnyColumn(const int16_t* HWY_RESTRICT heights, int16_t* HWY_RESTRICT cells, int rows,
                                  int16_t z, int16_t empty)
{
    const Depths d;
    const int n = int(hn::Lanes(d));
    if (rows < n) {
        return TestShortColumn<Filled>(heights, cells, rows, z, empty);
    }
    return TestColumn<Filled>(heights, cells, rows, hn::Set(d, z), hn::Set(d, empty));
}

// The colours of the winning cells of a block of up to 32 x 32 cells, row by
// row: one register of pixels at a time takes the colours of the columns whose
// mask has the row's bit. `wins` holds 32 column masks, zero beyond the
// block's `columns`; `colours` is the block's first row of RowColours.
HWY_INLINE void WriteRows(const uint32_t* HWY_RESTRICT wins, uint32_t anyRow, int columns,
                          const uint32_t* HWY_RESTRICT colours, int stride, uint32_t* HWY_RESTRICT pixels, int side)
{
    const Words d;
    const int n = int(hn::Lanes(d));
    for (; anyRow != 0; anyRow &= anyRow - 1) {
        const int r = std::countr_zero(anyRow);
        const auto bit = hn::Set(d, 1u << r);
        uint32_t* line = pixels + std::size_t(r) * std::size_t(side);
        const uint32_t* row = colours + std::size_t(r) * std::size_t(stride);
        if constexpr (TrueMaskedStores) {
            for (int c = 0; c < columns; c += n) {
                const auto won = hn::TestBit(hn::LoadU(d, wins + c), bit);
                hn::BlendedStore(hn::LoadU(d, row + c), won, d, line + c);
            }
        } else if (columns < n) {
            for (int c = 0; c < columns; ++c) {
                if (wins[c] >> r & 1) line[c] = row[c];
            }
        } else {
            const int last = columns - n;
            const auto lastOld = hn::LoadU(d, line + last);
            for (int c = 0; c < last; c += n) {
                const auto won = hn::TestBit(hn::LoadU(d, wins + c), bit);
                hn::StoreU(hn::IfThenElse(won, hn::LoadU(d, row + c), hn::LoadU(d, line + c)), d, line + c);
            }
            const auto won = hn::TestBit(hn::LoadU(d, wins + last), bit);
            hn::StoreU(hn::IfThenElse(won, hn::LoadU(d, row + last), lastOld), d, line + last);
        }
    }
}

// Whether any cell of `rows` of one column (rows at least one register) would
// win, without writing.
template <bool Filled>
HWY_INLINE bool ColumnWins(const int16_t* HWY_RESTRICT heights, const int16_t* HWY_RESTRICT cells, int rows,
                           hn::Vec<Depths> z, hn::Vec<Depths> empty)
{
    const Depths d;
    const int n = int(hn::Lanes(d));
    const int last = rows - n;
    const auto test = [&](int r) {
        const auto h = hn::LoadU(d, heights + r);
        const auto win = hn::Gt(hn::Add(h, z), hn::LoadU(d, cells + r));
        if constexpr (Filled) return hn::And(win, hn::Ne(h, empty));
        else return win;
    };
    auto wins = test(last);
    for (int r = 0; r < last; r += n) wins = hn::Or(wins, test(r));
    return !hn::AllFalse(d, wins);
}

// The window's 31-cell pen on the 800 surface: the geometry is constant, so
// that the loops are laid out for it.
template <bool Filled>
void StampWindowOf(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int, int x, int y, int16_t z)
{
    static_assert(PenSize <= RowBlock);
    const Depths d;
    const auto zv = hn::Set(d, z);
    const auto empty = hn::Set(d, pen.Empty);
    HWY_ALIGN uint32_t wins[RowBlock];
    const int16_t* heights = pen.Heights.data();
    int16_t* cells = depth + DepthIndex(x, y, SurfaceSize);
    uint32_t anyRow = 0;
    const bool wide = int(hn::Lanes(d)) >= PenSize;
    for (int c = 0; c < PenSize; ++c, cells += SurfaceSize, heights += RowBlock) {
        // Most columns of a dense figure's stamps win nowhere: they are
        // tested without writing first.
        if (!wide && !ColumnWins<Filled>(heights, cells, PenSize, zv, empty)) {
            wins[c] = 0;
            continue;
        }
        const uint32_t w = wide ? TestShortColumn<Filled>(heights, cells, PenSize, z, pen.Empty)
                                : TestColumn<Filled>(heights, cells, PenSize, zv, empty);
        wins[c] = w;
        anyRow |= w;
    }
    if (anyRow == 0) return;
    wins[PenSize] = 0;
    WriteRows(wins, anyRow, PenSize, pen.ColourRow(0), RowBlock, pixels + PixelOffset(x, y, SurfaceSize), SurfaceSize);
}

// The cells of a rectangle of the pen, in blocks of up to 32 x 32 cells, each
// tested and written as the window's kernel does its whole pen, each column's
// rows within the rectangle's: what a stamp clipped to a band of rows, or a
// stamp between sub-steps, draws. `Filled`: only the pen's filled cells may
// win, whatever depth the surface holds.
template <bool Filled>
void StampCellsOf(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z,
                  PenCells part)
{
    const int stride = pen.Stride;
    const int16_t* heights = pen.Heights.data();
    const uint32_t* rowColours = pen.RowColours.data();
    const Depths d;
    const int n = int(hn::Lanes(d));
    const auto zv = hn::Set(d, z);
    const auto empty = hn::Set(d, pen.Empty);
    HWY_ALIGN uint32_t wins[RowBlock];
    for (int rb = part.R0; rb < part.R1; rb += RowBlock) {
        const int rows = std::min(RowBlock, part.R1 - rb);
        for (int cb = part.C0; cb < part.C1; cb += RowBlock) {
            const int columns = std::min(RowBlock, part.C1 - cb);
            uint32_t anyRow = 0;
            for (int c = 0; c < columns; ++c) {
                const int16_t* h = heights + std::size_t(cb + c) * std::size_t(stride) + std::size_t(rb);
                int16_t* cells = depth + DepthIndex(x + cb + c, y + rb, side);
                if (rows >= n && !ColumnWins<Filled>(h, cells, rows, zv, empty)) {
                    wins[c] = 0;
                    continue;
                }
                const uint32_t w = TestAnyColumn<Filled>(h, cells, rows, z, pen.Empty);
                wins[c] = w;
                anyRow |= w;
            }
            if (anyRow == 0) continue;
            std::fill(wins + columns, wins + RowBlock, 0u);
            WriteRows(wins, anyRow, columns, rowColours + std::size_t(rb) * std::size_t(stride) + std::size_t(cb),
                      stride, pixels + PixelOffset(x + cb, y + rb, side), side);
        }
    }
}

void StampWindow(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z)
{
    StampWindowOf<false>(pen, depth, pixels, side, x, y, z);
}

void StampFilledWindow(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z)
{
    StampWindowOf<true>(pen, depth, pixels, side, x, y, z);
}

void StampCells(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z,
                PenCells part)
{
    StampCellsOf<false>(pen, depth, pixels, side, x, y, z, part);
}

void StampFilledCells(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z,
                      PenCells part)
{
    StampCellsOf<true>(pen, depth, pixels, side, x, y, z, part);
}

// Any pen on any surface: the rectangle of the whole pen.
void StampAny(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z)
{
    StampCells(pen, depth, pixels, side, x, y, z, PenCells{0, pen.Side, 0, pen.Side});
}

void StampFilledAny(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z)
{
    StampFilledCells(pen, depth, pixels, side, x, y, z, PenCells{0, pen.Side, 0, pen.Side});
}

// `count` copies of one value from `to` on, the last register moved back to
// end with the run.
template <class D>
HWY_INLINE void FillRun(D d, hn::TFromD<D>* HWY_RESTRICT to, int count, hn::Vec<D> value)
{
    const int n = int(hn::Lanes(d));
    if (count < n) {
        std::fill_n(to, count, hn::GetLane(value));
        return;
    }
    for (int i = 0; i < count - n; i += n) hn::StoreU(value, d, to + i);
    hn::StoreU(value, d, to + count - n);
}

void FillRows(uint32_t* pixels, int side, int column, int row, int width, int height, uint32_t stored)
{
    const hn::ScalableTag<uint32_t> d;
    const auto words = hn::Set(d, stored);
    for (int r = row; r < row + height; ++r) FillRun(d, pixels + PixelOffset(column, r, side), width, words);
}

void FillColumns(int16_t* depth, int side, int column, int row, int width, int height, int16_t value)
{
    const hn::ScalableTag<int16_t> d;
    const auto depths = hn::Set(d, value);
    for (int c = column; c < column + width; ++c) FillRun(d, depth + DepthIndex(c, row, side), height, depths);
}

// Byte stores of the pattern: the memory may hold words of any type.
void FillBytes(void* to, std::size_t bytes, uint32_t pattern)
{
    const hn::ScalableTag<uint8_t> d;
    const auto v = hn::BitCast(d, hn::Set(hn::ScalableTag<uint32_t>(), pattern));
    auto* p = static_cast<uint8_t*>(to);
    const std::size_t n = hn::Lanes(d);
    std::size_t i = 0;
    for (; i + n <= bytes; i += n) hn::StoreU(v, d, p + i);
    // An odd surface's depth buffer ends in half a pattern.
    for (; i < bytes; i += sizeof pattern) std::memcpy(p + i, &pattern, std::min(sizeof pattern, bytes - i));
}

void ColumnMasks(const int16_t* depth, int side, int first, int rows, int16_t floor, uint32_t* masks)
{
    const Depths d;
    const int n = int(hn::Lanes(d));
    const auto floors = hn::Set(d, floor);
    for (int c = 0; c < side; ++c) {
        const int16_t* cells = depth + DepthIndex(c, first, side);
        uint32_t mask = 0;
        if (rows < n) {
            for (int r = 0; r < rows; ++r) mask |= uint32_t(cells[r] > floor) << r;
        } else {
            for (int r = 0; r < rows - n; r += n) mask |= MaskBits(d, hn::Gt(hn::LoadU(d, cells + r), floors)) << r;
            mask |= MaskBits(d, hn::Gt(hn::LoadU(d, cells + rows - n), floors)) << (rows - n);
        }
        masks[c] = mask;
    }
}

void MaskRow(const uint32_t* masks, int side, int bit, uint8_t* out)
{
    const hn::CappedTag<int32_t, 16> d;
    const hn::Rebind<uint8_t, decltype(d)> bytes;
    const int n = int(hn::Lanes(d));
    const auto set = hn::Set(d, int32_t(1u << bit));
    const auto full = hn::Set(d, 255);
    const auto* words = reinterpret_cast<const int32_t*>(masks);
    const auto row = [&](int c) {
        const auto on = hn::TestBit(hn::LoadU(d, words + c), set);
        hn::StoreU(hn::DemoteTo(bytes, hn::IfThenElseZero(on, full)), bytes, out + c);
    };
    if (side < n) {
        for (int c = 0; c < side; ++c) out[c] = uint8_t(0 - (masks[c] >> bit & 1));
        return;
    }
    for (int c = 0; c < side - n; c += n) row(c);
    row(side - n);
}

} // namespace sinevane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif // one-lane fallbacks

#if HWY_ONCE

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace sinevane {

void BuildPenPlanes(const Pen& pen, PenPlanes& planes)
{
    const int n = pen.Side();
    const int stride = (n + RowBlock - 1) / RowBlock * RowBlock;
    const auto cells = std::size_t(n) * std::size_t(stride);
    planes.Side = n;
    planes.Stride = stride;
    planes.Empty = int16_t(EmptyHeight * DepthUnitAt(pen.Scale()));
    planes.LowestFilled = INT16_MAX;
    planes.Heights.assign(cells, EmptyHeight);
    planes.ColumnColours.assign(cells, 0);
    planes.RowColours.assign(cells, 0);
    for (int c = 0; c < n; ++c) {
        for (int r = 0; r < n; ++r) {
            const uint32_t stored = ToStored(pen.CellColour(c, r));
            const std::size_t i = std::size_t(c) * std::size_t(stride) + std::size_t(r);
            planes.Heights[i] = pen.Height(c, r);
            if (pen.Height(c, r) != planes.Empty) planes.LowestFilled = std::min(planes.LowestFilled, pen.Height(c, r));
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

template <bool Filled>
void StampCellsPlainOf(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z,
                       PenCells cells)
{
    for (int c = cells.C0; c < cells.C1; ++c) {
        const int16_t* heights = pen.HeightColumn(c);
        const uint32_t* colours = pen.ColourColumn(c);
        for (int r = cells.R0; r < cells.R1; ++r) {
            const auto e = int16_t(z + heights[r]);
            int16_t& cell = depth[DepthIndex(x + c, y + r, side)];
            if (e > cell && (!Filled || heights[r] != pen.Empty)) {
                cell = e;
                pixels[PixelOffset(x + c, y + r, side)] = colours[r];
            }
        }
    }
}

constexpr CellsFunction StampCellsPlain = StampCellsPlainOf<false>;
constexpr CellsFunction StampFilledCellsPlain = StampCellsPlainOf<true>;

void StampFilledPlain(const PenPlanes& pen, int16_t* depth, uint32_t* pixels, int side, int x, int y, int16_t z)
{
    StampFilledCellsPlain(pen, depth, pixels, side, x, y, z, PenCells{0, pen.Side, 0, pen.Side});
}

void FillRowsPlain(uint32_t* pixels, int side, int column, int row, int width, int height, uint32_t stored)
{
    for (int r = row; r < row + height; ++r) std::fill_n(pixels + PixelOffset(column, r, side), width, stored);
}

void FillColumnsPlain(int16_t* depth, int side, int column, int row, int width, int height, int16_t value)
{
    for (int c = column; c < column + width; ++c) std::fill_n(depth + DepthIndex(c, row, side), height, value);
}

void FillPatternPlain(void* to, std::size_t bytes, uint32_t pattern)
{
    auto* p = static_cast<unsigned char*>(to);
    for (std::size_t i = 0; i < bytes; i += sizeof pattern) {
        std::memcpy(p + i, &pattern, std::min(sizeof pattern, bytes - i));
    }
}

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

bool Always() { return true; }

// Whether the processor runs the set: asked of Highway where it chooses at run
// time; elsewhere the build has only the set its compiler flags allow.
template <int64_t Target>
bool Runs()
{
#if HWY_HAVE_RUNTIME_DISPATCH
    return (hwy::SupportedTargets() & Target) != 0;
#else
    return true;
#endif
}

// Every set of this build, from the narrowest to the widest (Highway's lower
// bits are the wider sets), with the names SINEVANE_SIMD takes.
#define SINEVANE_KERNEL_SETS(SET)                                                                                     \
    SINEVANE_SET_SSSE3(SET) SINEVANE_SET_SSE4(SET) SINEVANE_SET_AVX2(SET) SINEVANE_SET_AVX3(SET)                     \
    SINEVANE_SET_AVX3_DL(SET) SINEVANE_SET_NEON(SET) SINEVANE_SET_SVE(SET) SINEVANE_SET_SVE2(SET)                    \
    SINEVANE_SET_SVE_256(SET) SINEVANE_SET_SVE2_128(SET) SINEVANE_SET_WASM(SET)

#if HWY_TARGETS & HWY_SSSE3
#define SINEVANE_SET_SSSE3(SET) SET("ssse3", HWY_SSSE3, N_SSSE3)
#else
#define SINEVANE_SET_SSSE3(SET)
#endif
#if HWY_TARGETS & HWY_SSE4
#define SINEVANE_SET_SSE4(SET) SET("sse4", HWY_SSE4, N_SSE4)
#else
#define SINEVANE_SET_SSE4(SET)
#endif
#if HWY_TARGETS & HWY_AVX2
#define SINEVANE_SET_AVX2(SET) SET("avx2", HWY_AVX2, N_AVX2)
#else
#define SINEVANE_SET_AVX2(SET)
#endif
#if HWY_TARGETS & HWY_AVX3
#define SINEVANE_SET_AVX3(SET) SET("avx512", HWY_AVX3, N_AVX3)
#else
#define SINEVANE_SET_AVX3(SET)
#endif
#if HWY_TARGETS & HWY_AVX3_DL
#define SINEVANE_SET_AVX3_DL(SET) SET("avx512dl", HWY_AVX3_DL, N_AVX3_DL)
#else
#define SINEVANE_SET_AVX3_DL(SET)
#endif
#if HWY_TARGETS & HWY_NEON
#define SINEVANE_SET_NEON(SET) SET("neon", HWY_NEON, N_NEON)
#else
#define SINEVANE_SET_NEON(SET)
#endif
#if HWY_TARGETS & HWY_SVE
#define SINEVANE_SET_SVE(SET) SET("sve", HWY_SVE, N_SVE)
#else
#define SINEVANE_SET_SVE(SET)
#endif
#if HWY_TARGETS & HWY_SVE2
#define SINEVANE_SET_SVE2(SET) SET("sve2", HWY_SVE2, N_SVE2)
#else
#define SINEVANE_SET_SVE2(SET)
#endif
#if HWY_TARGETS & HWY_SVE_256
#define SINEVANE_SET_SVE_256(SET) SET("sve256", HWY_SVE_256, N_SVE_256)
#else
#define SINEVANE_SET_SVE_256(SET)
#endif
#if HWY_TARGETS & HWY_SVE2_128
#define SINEVANE_SET_SVE2_128(SET) SET("sve2_128", HWY_SVE2_128, N_SVE2_128)
#else
#define SINEVANE_SET_SVE2_128(SET)
#endif
#if HWY_TARGETS & HWY_WASM
#define SINEVANE_SET_WASM(SET) SET("simd128", HWY_WASM, N_WASM)
#else
#define SINEVANE_SET_WASM(SET)
#endif

#define SINEVANE_STAMP(name, target, ns)                                                                        \
    {name,           Runs<target>,          ns::StampWindow, ns::StampAny,                                                \
     ns::StampCells, ns::StampFilledWindow, ns::StampFilledAny, ns::StampFilledCells},
#define SINEVANE_FILL(name, target, ns) {name, Runs<target>, ns::FillRows, ns::FillColumns, ns::FillBytes},
#define SINEVANE_COVERAGE(name, target, ns) {name, Runs<target>, ns::ColumnMasks, ns::MaskRow},

constexpr StampKernel Kernels[] = {{"plain", Always, StampPlain, StampPlain, StampCellsPlain, StampFilledPlain,
                                    StampFilledPlain, StampFilledCellsPlain},
                                   SINEVANE_KERNEL_SETS(SINEVANE_STAMP)};
constexpr BlockFill Fills[] = {{"plain", Always, FillRowsPlain, FillColumnsPlain, FillPatternPlain},
                               SINEVANE_KERNEL_SETS(SINEVANE_FILL)};
constexpr CoverageKernel Coverages[] = {{"plain", Always, ColumnMasksPlain, MaskRowPlain},
                                        SINEVANE_KERNEL_SETS(SINEVANE_COVERAGE)};
constexpr int SetCount = int(std::size(Kernels));
static_assert(std::size(Fills) == SetCount && std::size(Coverages) == SetCount);

int Widest()
{
    static const int widest = [] {
        int best = 0;
        for (int i = 0; i < SetCount; ++i) {
            if (Kernels[i].Supported()) best = i;
        }
        return best;
    }();
    return widest;
}

int Find(std::string_view name)
{
    for (int i = 0; i < SetCount; ++i) {
        if (name == Kernels[i].Name) return i;
    }
    return -1;
}

// A set the environment asks for that cannot be had is no reason not to draw:
// the widest stands in, and the warning says so.
int FromEnvironment()
{
    const char* asked = std::getenv("SINEVANE_SIMD");
    if (asked == nullptr || *asked == '\0') return Widest();
    const int i = Find(asked);
    if (i >= 0 && Kernels[i].Supported()) return i;
    std::string known;
    for (const StampKernel& k : Kernels) {
        if (k.Supported()) known += std::string(known.empty() ? "" : ", ") + k.Name;
    }
    std::fprintf(stderr, "sinevane: SINEVANE_SIMD=%s: %s; using %s (this processor runs: %s)\n", asked,
                 i < 0 ? "no such instruction set in this build" : "this processor does not run it",
                 Kernels[Widest()].Name, known.c_str());
    return Widest();
}

std::atomic<int>& InUse()
{
    static std::atomic<int> index{FromEnvironment()};
    return index;
}

} // namespace

std::span<const StampKernel> StampKernels() { return Kernels; }

std::span<const BlockFill> BlockFills() { return Fills; }

std::span<const CoverageKernel> CoverageKernels() { return Coverages; }

std::string_view ChosenKernelSet() { return Kernels[InUse().load(std::memory_order_relaxed)].Name; }

std::string_view WidestKernelSet() { return Kernels[Widest()].Name; }

bool UseKernelSet(std::string_view name)
{
    const int i = Find(name);
    if (i < 0 || !Kernels[i].Supported()) return false;
    InUse().store(i, std::memory_order_relaxed);
    return true;
}

const CoverageKernel& ChosenCoverageKernel() { return Coverages[InUse().load(std::memory_order_relaxed)]; }

const BlockFill& ChosenBlockFill() { return Fills[InUse().load(std::memory_order_relaxed)]; }

StampFunction ChosenStampKernel(int side, int penSide)
{
    const StampKernel& k = Kernels[InUse().load(std::memory_order_relaxed)];
    return side == SurfaceSize && penSide == PenSize ? k.Window : k.Any;
}

CellsFunction ChosenCellsKernel() { return Kernels[InUse().load(std::memory_order_relaxed)].Cells; }

StampFunction ChosenFilledStampKernel(int side, int penSide)
{
    const StampKernel& k = Kernels[InUse().load(std::memory_order_relaxed)];
    return side == SurfaceSize && penSide == PenSize ? k.FilledWindow : k.FilledAny;
}

CellsFunction ChosenFilledCellsKernel() { return Kernels[InUse().load(std::memory_order_relaxed)].FilledCells; }

void FillPattern(void* to, std::size_t bytes, uint32_t pattern)
{
    const auto byte = uint8_t(pattern);
    if (pattern == 0x01010101u * byte) {
        std::memset(to, byte, bytes);
        return;
    }
    ChosenBlockFill().Pattern(to, bytes, pattern);
}

} // namespace sinevane

#endif // HWY_ONCE
