#pragma once
// The one table of image formats: what a file name's extension asks for and
// what each format can hold.

#include <span>
#include <string>

#include "image_view.h"

namespace sinevane {

enum class ImageFormat { Bmp, Png, WebP, Gif, Stl, Obj };

struct TubeMesh;

struct ImageFormatInfo {
    ImageFormat Format;
    const char* Extension;   // lower case, without the dot
    const char* Description; // as the save dialog lists it
    bool Transparency;       // keeps a transparent background
    bool Animation;          // one file holds a whole sweep
    void (*Encode)(const ImageView& view, ByteSink& out); // throws FileError; none for a mesh
    // A mesh is written from the figure's curve, not from its picture.
    void (*EncodeMesh)(const TubeMesh& mesh, ByteSink& out) = nullptr;
};

std::span<const ImageFormatInfo> ImageFormats();
const ImageFormatInfo& FormatInfo(ImageFormat format);

// The extension of a path's file name, lower-cased and without the dot;
// empty when the name has none.
std::string LowerExtension(const std::string& path);

// The format a name's extension, in any case, asks for; none for another.
const ImageFormatInfo* FormatOfName(const std::string& path);

// The extensions of the formats that pass `keep`, for messages: ".png, .webp or .gif".
std::string ExtensionList(bool (*keep)(const ImageFormatInfo&) = nullptr);

} // namespace sinevane
