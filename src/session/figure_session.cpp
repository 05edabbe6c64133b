/*
 * Records each change of the settings as an undo step and compares them by value with the last
 * saved ones, so undoing back to the saved state counts as saved again.
 */
#include "session/figure_session.h"

#include "session/settings_store.h"

namespace sinevane {

void FigureSession::Change(const std::function<void()>& body)
{
    const DrawingSettings before = Settings;
    try {
        body();
    } catch (...) {
        History.Record(before, Settings);
        throw;
    }
    History.Record(before, Settings);
}

bool FigureSession::Restore(const std::optional<DrawingSettings>& settings)
{
    // Without a step that way, Settings stays as it is.
    if (!settings) return false;
    Settings = *settings;
    return true;
}

bool FigureSession::Undo() { return Restore(History.Undo(Settings)); }

bool FigureSession::Redo() { return Restore(History.Redo(Settings)); }

bool FigureSession::Unsaved() const { return !SameStoredSettings(Settings, saved_); }

} // namespace sinevane
