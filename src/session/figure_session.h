#pragma once
// The figure's settings as a front end holds them: the settings, the undo
// history of the user's changes, and what was last saved or loaded, so that
// the front end knows whether a save would write anything new.

#include <functional>

#include "core/settings.h"
#include "core/settings_history.h"

namespace sinevane {

class FigureSession {
public:
    DrawingSettings Settings;
    SettingsHistory History;

    // Everything `body` changes in the settings is one undo step; what it
    // changed before an error stays undoable.
    void Change(const std::function<void()>& body);

    // Back and forward through the changes; false when there is no step
    // that way.
    bool Undo();
    bool Redo();

    // `saved` is what the last save wrote or the last load read.
    void MarkSaved(const DrawingSettings& saved) { saved_ = saved; }
    // What a save would write differs from the last save or load, or from
    // the start-up settings before any.
    bool Unsaved() const;

private:
    bool Restore(const std::optional<DrawingSettings>& settings);

    DrawingSettings saved_;
};

} // namespace sinevane
