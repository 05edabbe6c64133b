/*
 * Holds the constant table of formats and the questions asked of it. A path is cut down to its
 * lower-cased extension, which is looked up in the table; a null result becomes the FileError that
 * names the endings a front end takes. Messages build their lists from the same rows, so a format
 * added to the table shows up in them too. Nothing here opens a file or changes state.
 */
#include "export/image_formats.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>

#include "export/image_encoders.h"
#include "export/mesh_encoders.h"
#include "core/file_io.h"
#include "core/quoted.h"
#include "core/value_readers.h"

namespace sinevane {

namespace {

// Every ImageFormat needs a row, since FormatInfo looks no further. The order of rows is the order
// in which messages list the extensions. Encode is null for all but pictures and EncodeMesh for
// all but meshes, so a caller settles Kind before calling either.
constexpr ImageFormatInfo Formats[] = {
    {.Format = ImageFormat::Bmp, .Extension = "bmp", .Description = "bitmap", .Transparency = false,
     .Animation = false, .Encode = EncodeBmp},
    {.Format = ImageFormat::Png, .Extension = "png", .Description = "PNG image", .Transparency = true,
     .Animation = false, .Encode = EncodePng, .CarriesSettings = true},
    {.Format = ImageFormat::WebP, .Extension = "webp", .Description = "WebP image", .Transparency = true,
     .Animation = true, .Encode = EncodeWebP, .CarriesSettings = true},
    {.Format = ImageFormat::Gif, .Extension = "gif", .Description = "GIF image", .Transparency = true,
     .Animation = true, .Encode = EncodeGif},
    {.Format = ImageFormat::Svg, .Extension = "svg", .Description = "SVG drawing", .Transparency = true,
     .Animation = false, .Encode = nullptr, .Kind = FormatKind::Drawing, .CarriesSettings = true},
    {.Format = ImageFormat::Stl, .Extension = "stl", .Description = "STL mesh", .Transparency = false,
     .Animation = false, .Encode = nullptr, .Kind = FormatKind::Mesh, .EncodeMesh = EncodeStl},
    {.Format = ImageFormat::Obj, .Extension = "obj", .Description = "OBJ mesh", .Transparency = false,
     .Animation = false, .Encode = nullptr, .Kind = FormatKind::Mesh, .EncodeMesh = EncodeObj},
    {.Format = ImageFormat::Mp4, .Extension = "mp4", .Description = "MP4 video", .Transparency = false,
     .Animation = true, .Encode = nullptr, .Kind = FormatKind::Video},
    {.Format = ImageFormat::WebM, .Extension = "webm", .Description = "WebM video", .Transparency = false,
     .Animation = true, .Encode = nullptr, .Kind = FormatKind::Video},
};

} // namespace

std::span<const ImageFormatInfo> ImageFormats() { return Formats; }

// find_if rather than ranges::find, which the browser's C++ library lacks.
const ImageFormatInfo& FormatInfo(ImageFormat format)
{
    // Dereferenced without a test against the end: a format that has no row would read past the
    // table.
    return *std::find_if(std::begin(Formats), std::end(Formats),
                         [&](const ImageFormatInfo& f) { return f.Format == format; });
}

std::string LowerExtension(const std::string& path)
{
    // Only the file name is searched, so a dot in a directory's name is not taken for an
    // extension.
    const std::string name = std::filesystem::path(path).filename().string();
    // The last dot counts: "Wave.v2.PNG" gives "png", while "wave" and "wave." both give an empty
    // text.
    const auto dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    // The cast matters because tolower is undefined for a negative char, which a byte of a
    // non-ASCII name can be.
    for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return ext;
}

const ImageFormatInfo* FormatOfName(const std::string& path)
{
    const std::string ext = LowerExtension(path);
    const auto* found =
        std::find_if(std::begin(Formats), std::end(Formats), [&](const ImageFormatInfo& f) { return ext == f.Extension; });
    // An empty extension ends here as null too, as no row has an empty one.
    return found == std::end(Formats) ? nullptr : found;
}

std::string ExtensionList(bool (*keep)(const ImageFormatInfo&))
{
    std::vector<std::string> names;
    for (const ImageFormatInfo& f : Formats) {
        if (!keep || keep(f)) names.push_back(std::string(".") + f.Extension);
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With three names the second gets ", " before it and the last " or ": ".png, .webp or
        // .gif".
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

std::string UnknownFormat(const std::string& path, bool (*keep)(const ImageFormatInfo&))
{
    return Quoted(path) + ": the name must end in " + ExtensionList(keep);
}

// `keep` only words the message. A known format that it refuses is still returned, so the caller
// checks the kind itself.
const ImageFormatInfo& FormatToWrite(const std::string& path, bool (*keep)(const ImageFormatInfo&))
{
    const ImageFormatInfo* format = FormatOfName(path);
    if (!format) throw FileError("Cannot save " + UnknownFormat(path, keep));
    return *format;
}

void CheckTransparency(const ImageFormatInfo& format, bool transparent, const std::string& path,
                       const std::string& words)
{
    if (transparent && !format.Transparency) {
        throw UsageError(words + " takes " + ExtensionList([](const ImageFormatInfo& f) { return f.Transparency; }) +
                         " output; " + Quoted(path) + " is a " + format.Description + ", which has no transparency");
    }
}

} // namespace sinevane
