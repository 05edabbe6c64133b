/*
 * Holds the window's keys as one constant table, handed out as a span. Rows marked
 * KeyAction::Control describe keys that the focused control handles, so a key may stand in more
 * than one row: Return paints in the first row and starts typing in a later one. A reader that
 * installs shortcuts must therefore go by Action, not by the key alone. The row of the four arrow
 * keys fills all the places of WindowKey::Keys, so a loop over them must stop at the array's end
 * as well as at a null.
 */
#include "app/window_keys.h"

namespace sinevane {

namespace {

// clang-format off
constexpr WindowKey Keys[] = {
    {{"Return", "Enter"},               "paint",                                                      KeyAction::Paint},
    {{"Ctrl+O"},                        "open settings",                                              KeyAction::OpenSettings},
    {{"Ctrl+S"},                        "save settings",                                              KeyAction::SaveSettings},
    {{"Ctrl+E"},                        "save image (BMP, PNG, WebP, GIF or SVG by the name's extension; size and transparency in the dialog)",KeyAction::SaveImage},
    {{"Ctrl+C"},                        "copy the drawing area to the clipboard as an image",         KeyAction::CopyImage},
    {{"Ctrl+Z"},                        "undo the last change of the drawing settings",               KeyAction::Undo},
    {{"Ctrl+Shift+Z", "Ctrl+Y"},        "redo",                                                       KeyAction::Redo},
    {{"F1"},                            "help",                                                       KeyAction::Help},
    {{"Ctrl+M"},                        "open the animation panel: play a value across frames, export it", KeyAction::Animation},
    {{"Ctrl+T"},                        "open the view panel: type the azimuth, elevation, roll, zoom, projection and field of view", KeyAction::ViewPanel},
    {{"Ctrl+0"},                        "reset the view: no turn, zoom 1, oblique projection",         KeyAction::ResetView},
    {{"Ctrl+Q"},                        "quit",                                                       KeyAction::Quit},
    {{"Tab", "Shift+Tab"},              "move to the next or the previous control, value boxes first", KeyAction::Control},
    {{"Up", "+"},                       "step the value box that has the focus up, as a left click",  KeyAction::Control},
    {{"Down", "-"},                     "step it down, as a right click",                             KeyAction::Control},
    {{"F2", "Return"},                  "type a value into the value box that has the focus",         KeyAction::Control},
    {{"Escape"},                        "leave a value being typed unchanged",                        KeyAction::Control},
    {{"Left", "Right", "Up", "Down"},   "move between the figures, the colours, the pens or the two switches", KeyAction::Control},
    {{"Space"},                         "press the control that has the focus",                       KeyAction::Control},
};
// clang-format on

} // namespace

// The span points at the table itself, which has static storage, so it stays valid for the whole
// run and its length follows the number of rows.
std::span<const WindowKey> WindowKeys() { return Keys; }

} // namespace sinevane
