#pragma once
// What a figure has already stamped, so that stamps that cannot change a
// pixel are left out. Depths only ever rise during a figure: a stamp where an
// earlier one of the same figure was at least as near wins no cell, and a
// smooth segment that repeats an earlier one exactly repeats its stamps.
// Each record forgets a figure in time proportional to what it recorded.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "renderer/figure_samples.h"
#include "renderer/surface.h"

namespace sinevane {

struct PenPlanes;

// The nearest depth stamped at each stamp position (top-left cell) of the
// 800 figure, `Margin` positions past each edge included, whatever the
// surface: a surface of another size places the 800 figure's stamps, so a
// stamp that is covered there is covered on it too. Stamp depths of the
// default view lie within -125..125, so one byte holds one; the positions
// lie in 8 x 8 blocks of one cache line each, since stamps come along lines.
template <class Near, int Margin>
class PositionRecord {
public:
    PositionRecord()
        : nearest_(std::size_t(Side) * Side, None)
    {
    }

    // True when a stamp at (x, y) with depth z provably changes nothing;
    // otherwise records it as made. Asked for every stamp: always inlined.
    // A position past the margins is never left out.
    [[gnu::always_inline]] bool Covered(int x, int y, int16_t z)
    {
        if constexpr (Margin > 0) {
            if (unsigned(x + Margin) >= unsigned(Side) || unsigned(y + Margin) >= unsigned(Side)) return false;
        }
        const std::size_t i = Index(x + Margin, y + Margin);
        Near& nearest = nearest_[i];
        if (nearest != None && z <= nearest) return true;
        if (nearest == None) touched_.push_back(uint32_t(i));
        nearest = Near(z);
        return false;
    }

    void Forget()
    {
        for (const uint32_t i : touched_) nearest_[i] = None;
        touched_.clear();
    }

private:
    static constexpr Near None = std::numeric_limits<Near>::min();
    static constexpr int Side = (SurfaceSize + 2 * Margin + 7) / 8 * 8;
    static constexpr int Blocks = Side / 8;
    static std::size_t Index(int x, int y)
    {
        return std::size_t(((x >> 3) * Blocks + (y >> 3)) * 64 + (x & 7) * 8 + (y & 7));
    }
    AlignedVector<Near> nearest_;
    std::vector<uint32_t> touched_;
};

using StampRecord = PositionRecord<int8_t, 0>;
// A turned view's: its stamps reach past the surface's edges, a pen's side
// at most where they still draw, and lie deeper.
using TurnedStampRecord = PositionRecord<int16_t, PenSize + 1>;

// The smooth segments of a figure, by their end values: sample positions of
// the 800 figure, whatever the surface.
class SegmentRecord {
public:
    // True when the same segment was recorded before; otherwise records it.
    bool Seen(const SamplePosition& from, const SamplePosition& to);

    // Makes room for `segments` segments and forgets the last figure's.
    void Forget(uint32_t segments);

private:
    std::vector<uint64_t> slots_; // 0 is empty; every key has its top bit set
    std::vector<uint32_t> used_;
    uint64_t mask_ = 0;
};

// Depths only rise: where the stamp before drew a cell, a cell of the next
// stamp on that pixel wins only if it is nearer than that one was. For a
// move (dx, dy) in pixels and dz in depth units from one stamp to the next,
// the rows of each pen column that can still win: on a large surface
// successive stamps overlap almost wholly, and half a ball or more lies
// behind the stamp before. Heights plus depths of a figure fit 16 bits
// (see SurfaceScale), so the sums compare as the kernels' do.
class NewCells {
public:
    // Rows First .. End - 1 of pen columns Column .. Column + Columns - 1.
    struct Run {
        int16_t Column, Columns, First, End;
    };

    // Runs of rows in groups of sixteen columns, which the kernels write
    // rows in, for a pen of side `pen.Side`; short gaps between runs are
    // taken in so that each fills a register or more. The moves seen last
    // are kept. Cells no higher than `lowest`, too low to win over a cleared
    // surface at a figure's nearest depth, are left out. Null when the figure
    // moves in so many ways that making the tables would cost more than
    // stamping whole pens.
    const std::vector<Run>* After(const PenPlanes& pen, int lowest, int dx, int dy, int dz);

    // A new pen: every table goes.
    void Forget()
    {
        runs_.clear();
        recent_.fill({});
        asked_ = made_ = 0;
    }

private:
    std::unordered_map<uint64_t, std::vector<Run>> runs_;
    // The tables asked for lately, by a few bits of their moves: asked for
    // every stamp, the map's own look-up shows.
    struct Recent {
        uint64_t Key = ~0ull;
        const std::vector<Run>* Runs = nullptr;
    };
    std::array<Recent, 64> recent_{};
    uint64_t asked_ = 0, made_ = 0;
};

// What one band of rows keeps while it draws a figure: each band proves
// for itself what it may leave out.
class BandScratch {
public:
    std::unique_ptr<StampRecord> Stamps;
    std::unique_ptr<TurnedStampRecord> TurnedStamps; // a turned view's
    SegmentRecord Segments;
    NewCells Cells;
    uint64_t CellsPen = 0; // the pen Cells holds spans of (Renderer::SetPen counts them)
};

// Storage one figure needs and the next reuses.
class TraceScratch {
public:
    FigureSampler Sampler;
    std::vector<SamplePosition> Samples;
    // A turned view: 1 for each sample stamped on its own, after a hidden one.
    std::vector<uint8_t> Starts;
    std::vector<FigurePoint> Points;
    SegmentRecord Repeats; // the segments a split of the rows has promised
    std::vector<std::unique_ptr<BandScratch>> Bands;
};

} // namespace sinevane
