#pragma once
// The toolbar pictures and the logo, drawn in code. Each is a small bitmap whose
// background is one key colour, found again in its bottom-left pixel; the window
// leaves the pixels of that colour undrawn.

#include <QImage>

namespace sinevane {

// Never used by the pictures themselves.
constexpr QRgb PictureKeyColour = 0xFFFF00FF;

QImage OpenFolderPicture();   // 50 x 46, RGB32: an opened folder
QImage SaveSettingsPicture(); // 49 x 40, RGB32: a disc platter with its read arm
QImage SaveImagePicture();    // 50 x 50, RGB32: a grey space curve of shaded dots
QImage HelpPicture();         // 65 x 40, RGB32: a framed page with a red question mark
QImage LogoPicture();         // 125 x 30, Indexed8: "Sinevane"

} // namespace sinevane
