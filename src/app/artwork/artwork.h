#pragma once
// The toolbar pictures and the logo, drawn in code. Each is a small bitmap whose
// background is one key colour, found again in its bottom-left pixel; the window
// leaves the pixels of that colour undrawn. Each is drawn for a device scale:
// the sizes below are its device-independent size, each pixel of it scale x
// scale device pixels.

#include <QImage>

namespace sinevane {

// Never used by the pictures themselves.
constexpr QRgb PictureKeyColour = 0xFFFF00FF;

QImage OpenFolderPicture(int scale = 1);   // 50 x 46, RGB32: an opened folder
QImage SaveSettingsPicture(int scale = 1); // 49 x 40, RGB32: a disc platter with its read arm
QImage SaveImagePicture(int scale = 1);    // 50 x 50, RGB32: a grey space curve of shaded dots
QImage HelpPicture(int scale = 1);         // 65 x 40, RGB32: a framed page with a red question mark
QImage LogoPicture(int scale = 1);         // 125 x 30, Indexed8: "Sinevane"

} // namespace sinevane
