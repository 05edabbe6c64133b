#include "renderer/trace_memory.h"

#include <algorithm>
#include <bit>

#include "renderer/stamp_kernels.h"

namespace sinevane {

StampRecord::StampRecord()
    : nearest_(std::size_t(SurfaceSize) * SurfaceSize, None)
{
}

void StampRecord::Forget()
{
    for (const uint32_t i : touched_) nearest_[i] = None;
    touched_.clear();
}

ScaledStampRecord::ScaledStampRecord()
    : slots_(std::size_t(1) << Bits, 0)
{
}

// A new tag per figure; when the tags run out, the table is emptied and
// they start again.
void ScaledStampRecord::Forget()
{
    if (++figure_ <= UINT16_MAX) return;
    std::fill(slots_.begin(), slots_.end(), 0);
    figure_ = 1;
}

namespace {

// Positions lie within the reach, 0..769, and depths within -125..125: ten
// and nine bits, biased to be non-negative.
uint64_t SegmentKey(int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d)
{
    auto pos = [](int16_t v) { return uint64_t(uint16_t(v) & 0x3FF); };
    auto depth = [](int16_t v) { return uint64_t(uint16_t(v + 256) & 0x1FF); };
    return 1ull << 63 | pos(c0) << 48 | pos(r0) << 38 | depth(d0) << 29 | pos(c) << 19 | pos(r) << 9 | depth(d);
}

} // namespace

void SegmentRecord::Forget(uint32_t segments)
{
    const std::size_t wanted = std::bit_ceil(std::size_t(segments) * 2 + 2);
    if (slots_.size() < wanted) {
        slots_.assign(wanted, 0);
        used_.clear();
        mask_ = wanted - 1;
        return;
    }
    for (const uint32_t i : used_) slots_[i] = 0;
    used_.clear();
}

bool SegmentRecord::Seen(int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d)
{
    const uint64_t key = SegmentKey(c0, r0, d0, c, r, d);
    for (uint64_t i = (key * 0x9E3779B97F4A7C15ull) >> 40 & mask_;; i = (i + 1) & mask_) {
        if (slots_[i] == key) return true;
        if (slots_[i] == 0) {
            slots_[i] = key;
            used_.push_back(uint32_t(i));
            return false;
        }
    }
}

const std::vector<NewCells::Rows>& NewCells::After(const PenPlanes& pen, int dx, int dy, int dz)
{
    const uint64_t key = uint64_t(uint16_t(dx)) << 32 | uint64_t(uint16_t(dy)) << 16 | uint16_t(dz);
    if (const auto it = spans_.find(key); it != spans_.end()) return it->second;
    if (spans_.size() >= 256) spans_.clear(); // figures move in few ways; an odd one costs a table
    std::vector<Rows>& spans = spans_[key];
    const int n = pen.Side;
    spans.resize(std::size_t(n));
    for (int c = 0; c < n; ++c) {
        const int pc = c + dx; // the column of the stamp before on this pixel column
        int first = n, last = -1;
        const int16_t* heights = pen.HeightColumn(c);
        const int16_t* before = pc >= 0 && pc < n ? pen.HeightColumn(pc) : nullptr;
        for (int r = 0; r < n; ++r) {
            const int pr = r + dy;
            if (before && pr >= 0 && pr < n && heights[r] + dz <= before[pr]) continue;
            first = std::min(first, r);
            last = r;
        }
        spans[std::size_t(c)] = last < first ? Rows{0, 0} : Rows{int16_t(first), int16_t(last + 1)};
    }
    return spans;
}

} // namespace sinevane
