#include "trace_memory.h"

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

uint64_t EndKey(int16_t c, int16_t r, int16_t d)
{
    return 1ull << 63 | uint64_t(uint16_t(c)) << 32 | uint64_t(uint16_t(r)) << 16 | uint16_t(d);
}

} // namespace

void SegmentRecord::Forget(uint32_t segments)
{
    const std::size_t wanted = std::bit_ceil(std::size_t(segments) * 2 + 2);
    if (slots_.size() < wanted) {
        slots_.assign(wanted, Key{});
        used_.clear();
        mask_ = wanted - 1;
        return;
    }
    for (const uint32_t i : used_) slots_[i] = Key{};
    used_.clear();
}

bool SegmentRecord::Seen(int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d)
{
    const Key key{EndKey(c0, r0, d0), EndKey(c, r, d)};
    const uint64_t hash = (key.From * 0x9E3779B97F4A7C15ull) ^ (key.To * 0xC2B2AE3D27D4EB4Full);
    for (uint64_t i = hash >> 40 & mask_;; i = (i + 1) & mask_) {
        if (slots_[i] == key) return true;
        if (slots_[i].From == 0) {
            slots_[i] = key;
            used_.push_back(uint32_t(i));
            return false;
        }
    }
}

} // namespace sinevane
