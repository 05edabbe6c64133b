#pragma once
// The window's keys, in one table: the window installs its shortcuts from it,
// the help page's key list is made from it when the program is built, and the
// README's Keys section shows the same rows. Keys are written as the keyboard
// labels them, in the form QKeySequence reads ("Ctrl+Shift+Z").

#include <array>
#include <span>

namespace sinevane {

// What a key does in the window. Control keys work in the control that has
// the focus, not as shortcuts of the window.
enum class KeyAction {
    Paint, OpenSettings, SaveSettings, SaveImage, CopyImage, Undo, Redo, Help, Quit, Control,
    Animation, ViewPanel, ResetView,
};

struct WindowKey {
    std::array<const char*, 4> Keys; // unused places are null
    const char* Does;                // as the help page and the README say it
    KeyAction Action;
};

std::span<const WindowKey> WindowKeys();

} // namespace sinevane
