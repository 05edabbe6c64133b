#pragma once
// The one table of image formats: what a file name's extension asks for and
// what each format can hold.

#include <span>
#include <string>

#include "export/image_view.h"

namespace sinevane {

enum class ImageFormat { Bmp, Png, WebP, Gif, Svg, Stl, Obj, Mp4, WebM };

// What a format is made from: the picture's pixels, lines drawn from the
// figure itself (svg_writer.h), a solid built around its curve (mesh_output.h),
// or the pictures of a sweep as a video, which holds no single picture.
enum class FormatKind { Picture, Drawing, Mesh, Video };

struct TubeMesh;

struct ImageFormatInfo {
    ImageFormat Format;
    const char* Extension;   // lower case, without the dot
    const char* Description; // as the save dialog lists it
    bool Transparency;       // keeps a transparent background
    bool Animation;          // one file holds a whole sweep
    void (*Encode)(const ImageView& view, ByteSink& out); // throws FileError; null but for a Picture
    FormatKind Kind = FormatKind::Picture;
    void (*EncodeMesh)(const TubeMesh& mesh, ByteSink& out) = nullptr; // a Mesh's
    bool CarriesSettings = false; // a still picture holds the settings' link (picture_settings.h)
};

std::span<const ImageFormatInfo> ImageFormats();
const ImageFormatInfo& FormatInfo(ImageFormat format);

// The extension of a path's file name, lower-cased and without the dot;
// empty when the name has none.
std::string LowerExtension(const std::string& path);

// The format a name's extension, in any case, asks for; none for another.
const ImageFormatInfo* FormatOfName(const std::string& path);

// A video's constant rate factor: 0 is lossless. 17 keeps every frame of the
// figures within 40 dB of its picture, which no eye tells from it.
constexpr int MinVideoQuality = 0;
constexpr int MaxVideoQuality = 51;
constexpr int DefaultVideoQuality = 17;
inline bool IsVideo(const ImageFormatInfo& format) { return format.Kind == FormatKind::Video; }

// The extensions of the formats that pass `keep`, for messages: ".png, .webp or .gif".
std::string ExtensionList(bool (*keep)(const ImageFormatInfo&) = nullptr);

// Why `path` names no format, after whatever a front end leads with:
// "\"x.jpg\": the name must end in .bmp, .png, ... or .obj". The one text of
// that refusal.
// `keep`: the formats the front end takes, when not all of them.
std::string UnknownFormat(const std::string& path, bool (*keep)(const ImageFormatInfo&) = nullptr);
// The format `path` names; throws FileError "Cannot save ..." with the text
// above when it names none.
const ImageFormatInfo& FormatToWrite(const std::string& path, bool (*keep)(const ImageFormatInfo&) = nullptr);

// A transparent background in a format without transparency: the one rule,
// refused with UsageError. `transparent` is how the asking front end names a
// transparent background ("--background none").
void CheckTransparency(const ImageFormatInfo& format, bool transparent, const std::string& path,
                       const std::string& words);

} // namespace sinevane
