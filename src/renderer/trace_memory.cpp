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
uint64_t SegmentKey(const SamplePosition& from, const SamplePosition& to)
{
    auto pos = [](int16_t v) { return uint64_t(uint16_t(v) & 0x3FF); };
    auto depth = [](int16_t v) { return uint64_t(uint16_t(v + 256) & 0x1FF); };
    return 1ull << 63 | pos(from.Column) << 48 | pos(from.Row) << 38 | depth(from.Depth) << 29 | pos(to.Column) << 19 |
           pos(to.Row) << 9 | depth(to.Depth);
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

bool SegmentRecord::Seen(const SamplePosition& from, const SamplePosition& to)
{
    const uint64_t key = SegmentKey(from, to);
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
