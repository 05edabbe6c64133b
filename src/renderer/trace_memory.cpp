#include "renderer/trace_memory.h"

#include <algorithm>
#include <bit>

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

} // namespace sinevane
