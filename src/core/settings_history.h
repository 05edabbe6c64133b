#pragma once
// Undo and redo of the drawing settings. A step is one change the user made:
// a press on a value box however long it is held, "X", a colour, a pen, a
// figure, a switch, a loaded file. Only the drawing is remembered; the
// window's stepping state is none of it.

#include <cstddef>
#include <deque>
#include <optional>

#include "core/settings.h"

namespace sinevane {

// True when both settings draw the same figure with the same controls shown:
// every setting, coefficients compared bit for bit.
bool SameDrawing(const DrawingSettings& a, const DrawingSettings& b);

class SettingsHistory {
public:
    static constexpr std::size_t DefaultLimit = 1000;

    explicit SettingsHistory(std::size_t limit = DefaultLimit);

    // A change made at once: `before` is what the settings were before it. A
    // change that left the drawing as it was is no step.
    void Record(const DrawingSettings& before, const DrawingSettings& after);

    // A change that lasts, such as a held value box: everything between Begin
    // and End is one step. A step still open when another begins, or when
    // the user undoes or redoes, ends there.
    void Begin(const DrawingSettings& current);
    void End(const DrawingSettings& current);
    bool Open() const { return open_.has_value(); }

    // The settings to go back or forward to from `current`; nothing when
    // there is no step that way. A new step after an
    // undo drops the steps that could be redone.
    std::optional<DrawingSettings> Undo(const DrawingSettings& current);
    std::optional<DrawingSettings> Redo(const DrawingSettings& current);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    std::size_t UndoSteps() const { return undo_.size(); }
    std::size_t RedoSteps() const { return redo_.size(); }

private:
    void Push(const DrawingSettings& before);
    // Ends an open step, then moves from the top of one stack to the other.
    std::optional<DrawingSettings> Move(std::deque<DrawingSettings>& from, std::deque<DrawingSettings>& to,
                                        const DrawingSettings& current);

    std::size_t limit_;
    std::deque<DrawingSettings> undo_; // oldest first
    std::deque<DrawingSettings> redo_; // the next to redo last
    std::optional<DrawingSettings> open_;
};

} // namespace sinevane
