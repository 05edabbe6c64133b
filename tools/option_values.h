#pragma once
// Names and numbers as the command line writes them. The plain numbers are
// read as the window reads them (value_readers.h); the pens and colours are
// the command line's own.

#include <cstdint>
#include <string>

#include "settings.h"
#include "value_readers.h"
#include "image_view.h"
#include "svg_writer.h"

namespace sinevane {

// ball, cube, frame, ring, or a number 0..255 (PenName in settings.h writes them).
uint8_t ParsePen(const std::string& text);

// white or none.
Background ParseBackground(const std::string& text);

// Pixels within MinStrokeWidth..MaxStrokeWidth.
double ParseStrokeWidth(const std::string& text);

// remove or keep.
HiddenLines ParseHidden(const std::string& text);

// Six hex digits RRGGBB, optional 0x prefix.
uint32_t ParseColour(const std::string& text);

// Millimetres from MinMeshSize to MaxMeshSize, a decimal number.
double ParseMeshSize(const std::string& text);

} // namespace sinevane
