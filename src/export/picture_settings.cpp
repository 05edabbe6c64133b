/*
 * Writes the settings' link as escaped XML and finds it again in the bytes of a PNG, WebP or SVG
 * picture. PictureKindOf tells the kind from the first bytes, and PictureLink sends each kind to
 * its own walker. The walkers read through a PictureReader, so the same code serves bytes in
 * memory and a file on disk. WebP and SVG meet in LinkInXml, which undoes the escaping; PNG holds
 * the link as it is and goes through LinkInItxt. Nothing is kept between calls.
 */
#include "export/picture_settings.h"

#include <algorithm>
#include <array>

#include "core/file_io.h"
#include "core/little_endian.h"

namespace sinevane {

namespace {

constexpr std::array<unsigned char, 8> PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A picture of many frames or many compressed pieces has many chunks; a
// walk past this many is not worth its reads.
constexpr int MaxChunks = 1 << 20;
// A drawing's metadata comes right after its opening tag.
constexpr std::size_t SvgHead = std::size_t(1) << 20;

// A view, not a copy: the bytes must outlive it. It may hold NULs, which LinkInItxt relies on.
std::string_view Text(std::span<const std::byte> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Does not check its range: the caller must have four bytes from `at`. Each byte is widened before
// its shift, so the top one cannot run into a sign bit.
uint32_t BigEndian32(std::span<const std::byte> b, std::size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}

// The bytes read whole, or none when the picture ends first.
std::optional<std::vector<std::byte>> ReadExactly(const PictureReader& bytes, uint64_t offset, std::size_t count)
{
    // The offset is tested first, so the subtraction cannot wrap, and the count is held against
    // what is left before anything is read. With a size of 100, 8 bytes from 96 give none, as only
    // 4 are left.
    if (offset > bytes.Size || bytes.Size - offset < count) return std::nullopt;
    std::vector<std::byte> piece = bytes.Read(offset, count);
    // Read may return fewer bytes than asked for, and the callers index the piece without looking
    // at its size again.
    if (piece.size() != count) return std::nullopt;
    return piece;
}

// Printable ASCII only: a link is, and nothing else reaches the link reader.
bool Plain(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Undoes Escaped, and takes numeric references below 0x7F as well. Any other reference, or an
// ampersand with no semicolon soon after, makes the whole text no link.
std::optional<std::string> Unescaped(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            plain += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        // The name between the ampersand and the semicolon has at most 7 characters, enough for
        // the five names and for short numbers.
        if (end == std::string_view::npos || end - i > 8) return std::nullopt;
        const std::string_view name = text.substr(i + 1, end - i - 1);
        // The loop's own step then moves past the semicolon.
        i = end;
        static constexpr std::pair<std::string_view, char> Named[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        const auto named = std::find_if(std::begin(Named), std::end(Named), [&](auto& n) { return n.first == name; });
        if (named != std::end(Named)) {
            plain += named->second;
            continue;
        }
        // A lone # has no digits, and the size test also keeps name[1] in range.
        if (name.size() < 2 || name[0] != '#') return std::nullopt;
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return std::nullopt;
        unsigned code = 0;
        for (const char c : digits) {
            const int d = c >= '0' && c <= '9'                ? c - '0'
                          : hex && c >= 'a' && c <= 'f'       ? c - 'a' + 10
                          : hex && c >= 'A' && c <= 'F'       ? c - 'A' + 10
                                                              : -1;
            if (d < 0) return std::nullopt;
            code = code * (hex ? 16 : 10) + unsigned(d);
            // Tested at every digit, so the code is below 0x7F before each multiplication and
            // cannot overflow, however many leading zeros there are. For #x41 it goes 4, then 4 *
            // 16 + 1 = 65, an A. Control characters pass here; LinkInXml refuses them through
            // Plain.
            if (code >= 0x7F) return std::nullopt;
        }
        plain += char(code);
    }
    return plain;
}

// The text of the link's element in some XML, unescaped.
std::optional<std::string> LinkInXml(std::string_view xml)
{
    const std::string open = "<" + std::string(LinkElementName);
    const std::string close = "</" + std::string(LinkElementName) + ">";
    for (std::size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
        const std::size_t after = at + open.size();
        // A longer element name that merely begins the same way is passed over, and the search
        // goes on. From here on the first true match decides: if it is broken, no later one is
        // tried.
        if (after >= xml.size() || (xml[after] != ' ' && xml[after] != '>')) continue;
        const std::size_t start = xml.find('>', after);
        // An element closed in its own tag has no text.
        if (start == std::string_view::npos || xml[start - 1] == '/') return std::nullopt;
        const std::size_t end = xml.find(close, start);
        // Six is the length of the longest escape Escaped writes, so a link of full length passes
        // even if every character was escaped.
        if (end == std::string_view::npos || end - start - 1 > MaxPictureLink * 6) return std::nullopt;
        std::optional<std::string> link = Unescaped(xml.substr(start + 1, end - start - 1));
        // The length is tested again because the bound above is on the escaped text, six times as
        // wide.
        if (!link || link->size() > MaxPictureLink || !Plain(*link)) return std::nullopt;
        return link;
    }
    return std::nullopt;
}

// An iTXt chunk's data: keyword, NUL, compression flag and method, language
// tag, NUL, translated keyword, NUL, text. Ours is never compressed.
std::optional<std::string> LinkInItxt(std::string_view data)
{
    // The 5 are the NUL after the keyword, the two compression bytes and the NULs that end two
    // empty fields. With an 8-letter keyword the least is 13 bytes, which keeps the fixed indices
    // below in range.
    if (data.size() < LinkKeyword.size() + 5 || data.substr(0, LinkKeyword.size()) != LinkKeyword) return std::nullopt;
    std::size_t at = LinkKeyword.size();
    // The first NUL proves that the keyword ends here and is not the start of a longer one; the
    // second byte is the compression flag, zero for plain text.
    if (data[at] != '\0' || data[at + 1] != '\0') return std::nullopt;
    at += 3;
    // Steps over the language tag and the translated keyword, whether empty or not. A text of no
    // characters after them gives an empty link, not none.
    for (int field = 0; field < 2; ++field) {
        const std::size_t nul = data.find('\0', at);
        if (nul == std::string_view::npos) return std::nullopt;
        at = nul + 1;
    }
    const std::string_view link = data.substr(at);
    if (!Plain(link)) return std::nullopt;
    return std::string(link);
}

// Goes from chunk to chunk by their headers and reads the data only of an iTXt chunk small enough
// to be ours. The signature is skipped without a look, and the chunks' checksums are not compared.
std::optional<std::string> PngLink(const PictureReader& bytes)
{
    uint64_t at = PngSignature.size();
    for (int chunk = 0; chunk < MaxChunks; ++chunk) {
        const auto header = ReadExactly(bytes, at, 8);
        if (!header) return std::nullopt;
        const uint32_t length = BigEndian32(*header, 0);
        const std::string_view type = Text(std::span(*header).subspan(4));
        if (type == "IEND") return std::nullopt;
        // The length comes from the picture, so it is bounded before it decides how much is read.
        // A longer chunk is stepped over.
        if (type == "iTXt" && length <= LinkKeyword.size() + 5 + MaxPictureLink + 2) {
            const auto data = ReadExactly(bytes, at + 8, length);
            if (!data) return std::nullopt;
            if (auto link = LinkInItxt(Text(*data))) return link;
        }
        // Summed in 64 bits: a length near the top of 32 bits would otherwise wrap and send the
        // walk backwards. After the signature, a first chunk of 13 bytes puts the next at 8 + 12 +
        // 13 = 33.
        at += 12 + uint64_t(length); // the length, the type, the data and its check
    }
    return std::nullopt;
}

// Starts after the 12 bytes of the RIFF header. Here a chunk's type comes before its length, and
// the length is little-endian, both the other way round from PNG. The first XMP chunk decides,
// whether or not it holds a link.
std::optional<std::string> WebPLink(const PictureReader& bytes)
{
    uint64_t at = 12;
    for (int chunk = 0; chunk < MaxChunks; ++chunk) {
        const auto header = ReadExactly(bytes, at, 8);
        if (!header) return std::nullopt;
        const uint32_t length = GetLE32(*header, 4);
        if (Text(std::span(*header).first(4)) == "XMP ") {
            // Room for a link escaped throughout, and 4096 bytes for the XML that XmpPacket puts
            // around it.
            if (length > MaxPictureLink * 6 + 4096) return std::nullopt;
            const auto data = ReadExactly(bytes, at + 8, length);
            return data ? LinkInXml(Text(*data)) : std::nullopt;
        }
        // A length of 5 takes 6 bytes and a length of 4 stays 4. The widening comes before the +
        // 1, so the largest length does not wrap to zero.
        at += 8 + ((uint64_t(length) + 1) & ~uint64_t(1)); // padded to an even size
    }
    return std::nullopt;
}

std::optional<std::string> SvgLink(const PictureReader& bytes)
{
    const std::vector<std::byte> head = bytes.Read(0, std::size_t(std::min<uint64_t>(bytes.Size, SvgHead)));
    const std::string_view xml = Text(head);
    const std::size_t metadata = xml.find("<metadata");
    if (metadata == std::string_view::npos) return std::nullopt;
    const std::size_t end = xml.find("</metadata>", metadata);
    // Only the metadata is searched, so the same element elsewhere in the drawing is not taken.
    // Where the head ends before the closing tag, the rest of it is searched, and LinkInXml still
    // asks for a whole element.
    return LinkInXml(xml.substr(metadata, end == std::string_view::npos ? std::string_view::npos : end - metadata));
}

// One pass over the source, so the ampersands it writes are not escaped again: a&b becomes
// a&amp;b.
std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

// The element declares its own namespace, so it can stand in the drawing's metadata and in the XMP
// packet alike. The space after its name is one of the two characters LinkInXml accepts there.
std::string LinkElement(std::string_view link)
{
    return "<" + std::string(LinkElementName) + " xmlns:sinevane=\"" + std::string(LinkNamespace) + "\">" +
           Escaped(link) + "</" + std::string(LinkElementName) + ">";
}

std::string XmpPacket(std::string_view link)
{
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\">" +
           LinkElement(link) + "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"r\"?>";
}

PictureKind PictureKindOf(std::span<const std::byte> start)
{
    const std::string_view text = Text(start);
    // The size is tested first because std::equal reads eight bytes from `start` whatever its
    // length.
    if (text.size() >= PngSignature.size() &&
        std::equal(PngSignature.begin(), PngSignature.end(), start.begin(),
                   [](unsigned char a, std::byte b) { return std::byte(a) == b; })) {
        return PictureKind::Png;
    }
    if (text.size() >= 16 && text.substr(0, 4) == "RIFF" && text.substr(8, 4) == "WEBP") return PictureKind::WebP;
    std::string_view xml = text;
    // A byte order mark and white space may come before the XML.
    if (xml.substr(0, 3) == "\xEF\xBB\xBF") xml.remove_prefix(3);
    const std::size_t first = xml.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return PictureKind::None;
    xml.remove_prefix(first);
    if (xml.substr(0, 4) == "<svg") return PictureKind::Svg;
    // An XML declaration alone could open any document, so the svg tag must also be among the
    // bytes given.
    if (xml.substr(0, 5) == "<?xml" && xml.find("<svg") != std::string_view::npos) return PictureKind::Svg;
    return PictureKind::None;
}

std::optional<std::string> PictureLink(PictureKind kind, const PictureReader& bytes)
{
    switch (kind) {
    case PictureKind::Png: return PngLink(bytes);
    case PictureKind::WebP: return WebPLink(bytes);
    case PictureKind::Svg: return SvgLink(bytes);
    case PictureKind::None: break;
    }
    return std::nullopt;
}

// The reader holds the span, not a copy, and is used only within this call.
std::optional<std::string> PictureLink(std::span<const std::byte> bytes)
{
    const PictureReader memory{bytes.size(), [bytes](uint64_t offset, std::size_t count) {
                                  // An offset past the end is pulled back to it, since subspan
                                  // must not start outside; the piece is then empty.
                                  const std::size_t from = std::size_t(std::min<uint64_t>(offset, bytes.size()));
                                  const auto piece = bytes.subspan(from, std::min(count, bytes.size() - from));
                                  return std::vector<std::byte>(piece.begin(), piece.end());
                              }};
    return PictureLink(PictureKindOf(bytes.first(std::min(bytes.size(), PictureSignatureSize))), memory);
}

std::optional<std::string> PictureLinkOfFile(const std::string& path, PictureKind kind)
{
    const FileReader file(path);
    // The reader refers to `file`, which lives until the return is complete.
    return PictureLink(kind, {file.Size(), [&file](uint64_t offset, std::size_t count) {
                                  return file.ReadAt(offset, count);
                              }});
}

} // namespace sinevane
