/*
 * Decides from packed integer keys which drawing can be left out. One table remembers a figure's
 * smooth segments exactly, so a repeat is found without stamping it; the other keeps, for each
 * move between successive stamps, the pen cells that can still show. SegmentRecord::Forget must
 * run before the first Seen, since it allocates the slots.
 */
#include "renderer/trace_memory.h"

#include <algorithm>
#include <bit>

#include "renderer/stamp_kernels.h"

namespace sinevane {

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
    // At least twice as many slots as segments, so that probing in Seen ends at an empty one: 1000
    // segments ask for 2002 and get 2048. The power of two lets mask_ wrap the index.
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

const std::vector<NewCells::Run>* NewCells::After(const PenPlanes& pen, int lowest, int dx, int dy, int dz)
{
    // Cached answers count too: with 100 tables made, another needs asked_ at 1600 or more.
    ++asked_;
    // The key fills 48 bits at most, so an unused Recent, all ones, never matches.
    const uint64_t key = uint64_t(uint16_t(dx)) << 32 | uint64_t(uint16_t(dy)) << 16 | uint16_t(dz);
    Recent& recent = recent_[(key * 0x9E3779B97F4A7C15ull) >> 58];
    if (recent.Key == key) return recent.Runs;
    if (const auto it = runs_.find(key); it != runs_.end()) {
        recent = {key, &it->second};
        return &it->second;
    }
    // A table costs a few whole stamps; figures move in few ways.
    if (made_ > 64 && made_ * 16 > asked_) return nullptr;
    ++made_;
    // recent_ points into runs_, so both are emptied together; pointers returned earlier end here
    // too.
    if (runs_.size() >= 256) {
        runs_.clear();
        recent_.fill({});
    }
    std::vector<Run>& runs = runs_[key];
    recent = {key, &runs};
    constexpr int Gap = 16; // rows of one register of depths
    const int n = pen.Side;
    constexpr int Group = 16;
    std::vector<uint8_t> wins(static_cast<std::size_t>(n));
    for (int g = 0; g < n; g += Group) {
        const int columns = std::min(Group, n - g);
        // A row is kept for the whole group if it can win in one of its columns.
        std::fill(wins.begin(), wins.end(), 0);
        for (int c = g; c < g + columns; ++c) {
            const int pc = c + dx; // the column of the stamp before on this pixel column
            const int16_t* heights = pen.HeightColumn(c);
            const int16_t* before = pc >= 0 && pc < n ? pen.HeightColumn(pc) : nullptr;
            for (int r = 0; r < n; ++r) {
                if (heights[r] <= lowest) continue;
                const int pr = r + dy;
                // A tie loses: height 10 with dz -3 does not beat 7.
                if (before && pr >= 0 && pr < n && heights[r] + dz <= before[pr]) continue;
                wins[std::size_t(r)] = 1;
            }
        }
        int first = -1, last = -1;
        for (int r = 0; r < n; ++r) {
            if (!wins[std::size_t(r)]) continue;
            // Winning rows 5 and 21 share a run; 5 and 22 make two.
            if (first >= 0 && r - last > Gap) {
                runs.push_back({int16_t(g), int16_t(columns), int16_t(first), int16_t(last + 1)});
                first = -1;
            }
            if (first < 0) first = r;
            last = r;
        }
        if (first >= 0) runs.push_back({int16_t(g), int16_t(columns), int16_t(first), int16_t(last + 1)});
    }
    // An empty list means nothing can win, unlike null.
    return &runs;
}

} // namespace sinevane
