#include "option_values.h"

#include <charconv>
#include <system_error>

#include "mesh_output.h"

namespace sinevane {

uint8_t ParsePen(const std::string& text)
{
    for (std::size_t i = 0; i < PenNames.size(); ++i) {
        if (text == PenNames[i]) return uint8_t(i + 1);
    }
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        return uint8_t(ParseWhole("--pen", text, 0, 255));
    }
    throw UsageError("--pen takes ball, cube, frame, ring or a number 0..255, not " + Quoted(text));
}

Background ParseBackground(const std::string& text)
{
    if (text == "white") return Background::Opaque;
    if (text == "none") return Background::Transparent;
    throw UsageError("--background takes white or none, not " + Quoted(text));
}

double ParseMeshSize(const std::string& text)
{
    const std::optional<double> v = ParseReal(text);
    if (!v || !(*v >= MinMeshSize && *v <= MaxMeshSize)) {
        throw UsageError("--mesh-size takes millimetres from " + CoefficientText(float(MinMeshSize)) + " to " +
                         CoefficientText(float(MaxMeshSize)) + ", not " + Quoted(text));
    }
    return *v;
}

double ParseStrokeWidth(const std::string& text)
{
    const std::optional<double> v = ParseReal(text);
    if (!v || !(*v >= MinStrokeWidth && *v <= MaxStrokeWidth)) {
        throw UsageError("--stroke-width takes a number of pixels from 0.1 to 1000, not " + Quoted(text));
    }
    return *v;
}

HiddenLines ParseHidden(const std::string& text)
{
    if (text == "remove") return HiddenLines::Remove;
    if (text == "keep") return HiddenLines::Keep;
    throw UsageError("--hidden takes remove or keep, not " + Quoted(text));
}

uint32_t ParseColour(const std::string& text)
{
    const std::size_t skip = text.starts_with("0x") || text.starts_with("0X") ? 2 : 0;
    uint32_t v = 0;
    const char* first = text.data() + skip;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, v, 16);
    if (last - first != 6 || end != last || error != std::errc() ||
        text.find_first_not_of("0123456789abcdefABCDEF", skip) != std::string::npos) {
        throw UsageError("--color takes six hex digits RRGGBB, not " + Quoted(text));
    }
    return v;
}

} // namespace sinevane
