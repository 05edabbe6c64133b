#include "core/settings_link.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/value_readers.h"
#include "core/random_figure.h"
#include "core/value_entry.h"

namespace sinevane {

namespace {

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Browsers escape some characters of a fragment they show; "+" stays "+".
std::string Unescaped(const std::string& text, const std::string& piece)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            plain += text[i];
            continue;
        }
        const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low < 0) throw UsageError("the link's " + Quoted(piece) + " has a % not followed by two hex digits");
        plain += char(high * 16 + low);
        i += 2;
    }
    return plain;
}

bool Switch(const std::string& name, const std::string& value) { return ParseWhole(name, value, 0, 1) == 1; }

// One value laid over the settings; false for a name the link does not know.
bool Apply(const std::string& name, const std::string& value, DrawingSettings& s)
{
    if (name == "figure") s.FigureType = uint8_t(ParseWhole(name, value, 0, 255));
    else if (name == "steps") s.StepCount = uint16_t(ParseWhole(name, value, 0, 65535));
    else if (name == "pen") s.PenShape = ParsePen(value, name);
    else if (name == "color") s.PenColor = ParseColour(value, name);
    else if (name == "smooth") s.Smooth = Switch(name, value);
    else if (name == "grid") s.Grid = Switch(name, value);
    else {
        for (uint8_t i = 1; i <= 4; ++i) {
            if (name == ValueName(i)) {
                s.Coefficients[i - 1u] = ParseCoefficient(name, value);
                return true;
            }
        }
        return false;
    }
    return true;
}

} // namespace

std::string SettingsLink(const DrawingSettings& s)
{
    std::string link = "figure=" + std::to_string(s.FigureType);
    for (uint8_t i = 1; i <= 4; ++i) link += "&" + ValueName(i) + "=" + CoefficientText(s.Coefficients[i - 1u]);
    link += "&steps=" + std::to_string(s.StepCount) + "&pen=" + PenName(s.PenShape) + "&color=" + ColourText(s.PenColor);
    link += std::string("&smooth=") + (s.Smooth ? "1" : "0") + "&grid=" + (s.Grid ? "1" : "0");
    return link;
}

DrawingSettings ReadSettingsLink(const std::string& fragment, DrawingSettings base)
{
    std::vector<std::pair<std::string, std::string>> values;
    bool random = false;
    std::optional<uint64_t> seed;
    for (std::size_t start = 0; start <= fragment.size() && !fragment.empty();) {
        const std::size_t end = std::min(fragment.find('&', start), fragment.size());
        const std::string piece = fragment.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = piece.find('=');
        if (eq == std::string::npos) throw UsageError("the link's " + Quoted(piece) + " is not NAME=VALUE");
        std::string name = Unescaped(piece.substr(0, eq), piece);
        std::string value = Unescaped(piece.substr(eq + 1), piece);
        if (name == "random") random = Switch(name, value);
        else if (name == "seed") seed = ParseWhole(name, value, 0, std::numeric_limits<uint64_t>::max());
        else values.emplace_back(std::move(name), std::move(value));
    }
    if (seed && !random) throw UsageError("seed needs random=1");
    if (random) base = RandomSettings(base, seed.value_or(FreshSeed()));
    for (const auto& [name, value] : values) {
        if (!Apply(name, value, base)) {
            throw UsageError("the link has no setting " + Quoted(name) +
                             "; it knows figure, a, b, c, d, steps, pen, color, smooth, grid, random and seed");
        }
    }
    return base;
}

} // namespace sinevane
