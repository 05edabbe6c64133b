/*
 * Keeps whole copies of the drawing settings in two stacks: a step is the state before a change,
 * and undoing it hands that state back. Changes made at once and held ones reach the stacks
 * through the same push, and undo and redo share one move with the stacks swapped. An open step is
 * closed before anything else happens, so steps do not overlap.
 */
#include "core/settings_history.h"

#include <algorithm>
#include <cstdint>

#include "core/little_endian.h"

namespace sinevane {

bool SameDrawing(const DrawingSettings& a, const DrawingSettings& b)
{
    // Bits, not values: a NaN from a file equals itself, and -0 is not 0.
    const auto bits = [](const DrawingSettings& s) {
        std::array<uint32_t, 4> out{};
        std::transform(s.Coefficients.begin(), s.Coefficients.end(), out.begin(), FloatBits);
        return out;
    };
    return a.FigureType == b.FigureType && bits(a) == bits(b) && a.StepCount == b.StepCount
           && a.StepIndex == b.StepIndex && FloatBits(a.StepSize) == FloatBits(b.StepSize)
           && a.PenShape == b.PenShape && a.PenColor == b.PenColor && a.PaletteIndex == b.PaletteIndex
           && a.Smooth == b.Smooth && a.Grid == b.Grid && a.View == b.View && a.Colours == b.Colours;
}

// A limit of 0 becomes 1, since otherwise each push would drop its own step at once.
SettingsHistory::SettingsHistory(std::size_t limit)
    : limit_(std::max<std::size_t>(limit, 1))
{
}

void SettingsHistory::Push(const DrawingSettings& before)
{
    undo_.push_back(before);
    if (undo_.size() > limit_) undo_.pop_front();
    redo_.clear();
}

void SettingsHistory::Record(const DrawingSettings& before, const DrawingSettings& after)
{
    End(before);
    if (!SameDrawing(before, after)) Push(before);
}

void SettingsHistory::Begin(const DrawingSettings& current)
{
    End(current);
    open_ = current;
}

void SettingsHistory::End(const DrawingSettings& current)
{
    if (!open_) return;
    const DrawingSettings before = *open_;
    open_.reset();
    if (!SameDrawing(before, current)) Push(before);
}

std::optional<DrawingSettings> SettingsHistory::Move(std::deque<DrawingSettings>& from,
                                                    std::deque<DrawingSettings>& to, const DrawingSettings& current)
{
    // Closing a changed step pushes it and clears redo_, so a redo in mid-hold finds nothing,
    // while an undo goes back to where the hold began.
    End(current);
    if (from.empty()) return std::nullopt;
    // A copy, as pop_back destroys the element.
    const DrawingSettings target = from.back();
    from.pop_back();
    to.push_back(current);
    return target;
}

std::optional<DrawingSettings> SettingsHistory::Undo(const DrawingSettings& current) { return Move(undo_, redo_, current); }

std::optional<DrawingSettings> SettingsHistory::Redo(const DrawingSettings& current) { return Move(redo_, undo_, current); }

} // namespace sinevane
