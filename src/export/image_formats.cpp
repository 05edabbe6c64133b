#include "export/image_formats.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>

#include "export/image_encoders.h"
#include "export/mesh_encoders.h"

namespace sinevane {

namespace {

constexpr ImageFormatInfo Formats[] = {
    {ImageFormat::Bmp, "bmp", "bitmap", false, false, EncodeBmp},
    {ImageFormat::Png, "png", "PNG image", true, false, EncodePng},
    {ImageFormat::WebP, "webp", "WebP image", true, true, EncodeWebP},
    {ImageFormat::Gif, "gif", "GIF image", true, true, EncodeGif},
    {ImageFormat::Svg, "svg", "SVG drawing", true, false, nullptr, FormatKind::Drawing},
    {ImageFormat::Stl, "stl", "STL mesh", false, false, nullptr, FormatKind::Mesh, EncodeStl},
    {ImageFormat::Obj, "obj", "OBJ mesh", false, false, nullptr, FormatKind::Mesh, EncodeObj},
};

} // namespace

std::span<const ImageFormatInfo> ImageFormats() { return Formats; }

// find_if rather than ranges::find, which the browser's C++ library lacks.
const ImageFormatInfo& FormatInfo(ImageFormat format)
{
    return *std::find_if(std::begin(Formats), std::end(Formats),
                         [&](const ImageFormatInfo& f) { return f.Format == format; });
}

std::string LowerExtension(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const auto dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return ext;
}

const ImageFormatInfo* FormatOfName(const std::string& path)
{
    const std::string ext = LowerExtension(path);
    const auto* found =
        std::find_if(std::begin(Formats), std::end(Formats), [&](const ImageFormatInfo& f) { return ext == f.Extension; });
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
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

} // namespace sinevane
