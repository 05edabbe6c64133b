#pragma once
// The settings' link as the pictures carry it, so that a picture opened again
// gives back its figure: a PNG picture in an iTXt chunk, a WebP picture in
// its XMP packet, an SVG drawing in its metadata. The pixels are the same
// with or without it. One reader finds it in any of the three.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sinevane {

// The iTXt chunk's keyword.
constexpr std::string_view LinkKeyword = "sinevane";
// The element that holds the link in XML: the drawing's metadata and the XMP packet.
constexpr std::string_view LinkElementName = "sinevane:settings";
constexpr std::string_view LinkNamespace = "urn:x-sinevane:settings";
// A longer text is no link of ours: the reader neither keeps nor looks at it.
constexpr std::size_t MaxPictureLink = std::size_t(1) << 16;

// The link as an XML element, its text escaped.
std::string LinkElement(std::string_view link);
// A whole XMP packet holding the element.
std::string XmpPacket(std::string_view link);

enum class PictureKind { None, Png, WebP, Svg };

// What the first bytes of a file say it is: PNG and WebP by their
// signatures, SVG by an XML or <svg start.
PictureKind PictureKindOf(std::span<const std::byte> start);
// Enough of a file's start for PictureKindOf.
constexpr std::size_t PictureSignatureSize = 256;

// Bytes read anywhere in a picture: a file is read piece by piece, never
// whole. Read returns up to `count` bytes from `offset`, fewer at the end.
struct PictureReader {
    std::uint64_t Size = 0;
    std::function<std::vector<std::byte>(std::uint64_t offset, std::size_t count)> Read;
};

// The link a picture carries, or none: for a picture without one, and for
// one whose structure breaks off. Reads a bounded number of pieces, each
// bounded, whatever the bytes; never throws but for the reads' own errors.
std::optional<std::string> PictureLink(PictureKind kind, const PictureReader& bytes);
std::optional<std::string> PictureLink(std::span<const std::byte> bytes);

// A file's: FileError when it cannot be read.
std::optional<std::string> PictureLinkOfFile(const std::string& path, PictureKind kind);

} // namespace sinevane
