#include "render_options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace sinevane {

const char* const RenderUsage =
    "usage: sinevane-render [OPTIONS] -o OUTPUT\n"
    "  -o, --output FILE      image to write: .bmp (the program's BMP format) or .png\n"
    "  --settings FILE        start from a settings file (.q3d); options on the line override it\n"
    "  --save-settings FILE   write the effective settings as a settings file (besides or instead of -o)\n"
    "  --figure N             figure type, 0..255 (1..3 are the figures; others draw one pen at the origin)\n"
    "  --a X, --b X, --c X, --d X   coefficients in degrees per sample (rounded to single precision)\n"
    "  --steps N              0..65535: the index of the last sample\n"
    "  --pen SHAPE            ball | cube | frame | ring, or a number 0..255\n"
    "  --color RRGGBB         pen colour, six hex digits, optional 0x prefix\n"
    "  --smooth, --no-smooth, --grid, --no-grid\n"
    "  -h, --help\n";

namespace {

unsigned long ParseWhole(const std::string& option, const std::string& text, unsigned long max)
{
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    errno = 0;
    const unsigned long v = digits ? std::strtoul(text.c_str(), nullptr, 10) : 0;
    if (!digits || errno == ERANGE || v > max) {
        throw UsageError(option + " takes a whole number from 0 to " + std::to_string(max) +
                         ", not \"" + text + "\"");
    }
    return v;
}

float ParseCoefficient(const std::string& option, const std::string& text)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    const auto f = float(v);
    if (text.empty() || *end != '\0' || !std::isfinite(f)) {
        throw UsageError(option + " takes a finite number, not \"" + text + "\"");
    }
    return f;
}

uint8_t ParsePen(const std::string& text)
{
    if (text == "ball") return 1;
    if (text == "cube") return 2;
    if (text == "frame") return 3;
    if (text == "ring") return 4;
    if (text.find_first_not_of("0123456789") == std::string::npos && !text.empty()) {
        return uint8_t(ParseWhole("--pen", text, 255));
    }
    throw UsageError("--pen takes ball, cube, frame, ring or a number 0..255, not \"" + text + "\"");
}

uint32_t ParseColour(const std::string& text)
{
    std::string hex = text;
    if (hex.rfind("0x", 0) == 0 || hex.rfind("0X", 0) == 0) hex = hex.substr(2);
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        throw UsageError("--color takes six hex digits RRGGBB, not \"" + text + "\"");
    }
    return uint32_t(std::strtoul(hex.c_str(), nullptr, 16));
}

bool HasImageExtension(const std::string& path)
{
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return ext == "bmp" || ext == "png";
}

} // namespace

RenderOptions ParseRenderOptions(const std::vector<std::string>& args)
{
    RenderOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        std::optional<std::string> attached;
        if (const auto eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
            attached = option.substr(eq + 1);
            option.resize(eq);
        }
        auto value = [&]() -> std::string {
            if (attached) return *attached;
            if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
            return args[++i];
        };
        auto flag = [&](auto& target, bool on) {
            if (attached) throw UsageError(option + " takes no value");
            target = on;
        };

        if (option == "-o" || option == "--output") o.output = value();
        else if (option == "--settings") o.settingsFile = value();
        else if (option == "--save-settings") o.saveSettings = value();
        else if (option == "--figure") o.figure = uint8_t(ParseWhole(option, value(), 255));
        else if (option == "--a") o.coefficients[0] = ParseCoefficient(option, value());
        else if (option == "--b") o.coefficients[1] = ParseCoefficient(option, value());
        else if (option == "--c") o.coefficients[2] = ParseCoefficient(option, value());
        else if (option == "--d") o.coefficients[3] = ParseCoefficient(option, value());
        else if (option == "--steps") o.steps = uint16_t(ParseWhole(option, value(), 65535));
        else if (option == "--pen") o.pen = ParsePen(value());
        else if (option == "--color") o.color = ParseColour(value());
        else if (option == "--smooth") flag(o.smooth, true);
        else if (option == "--no-smooth") flag(o.smooth, false);
        else if (option == "--grid") flag(o.grid, true);
        else if (option == "--no-grid") flag(o.grid, false);
        else if (option == "-h" || option == "--help") flag(o.help, true);
        else throw UsageError("unknown option \"" + args[i] + "\"");
    }
    if (o.help) return o;
    if (o.output.empty() && o.saveSettings.empty()) {
        throw UsageError("nothing to write: give -o FILE or --save-settings FILE");
    }
    if (!o.output.empty() && !HasImageExtension(o.output)) {
        throw UsageError("the output file must end in .bmp or .png: \"" + o.output + "\"");
    }
    return o;
}

DrawingSettings ApplyOptions(DrawingSettings base, const RenderOptions& options)
{
    base.FigureType = options.figure.value_or(base.FigureType);
    for (std::size_t i = 0; i < 4; ++i) {
        base.Coefficients[i] = options.coefficients[i].value_or(base.Coefficients[i]);
    }
    base.StepCount = options.steps.value_or(base.StepCount);
    base.PenShape = options.pen.value_or(base.PenShape);
    base.PenColor = options.color.value_or(base.PenColor);
    base.Smooth = options.smooth.value_or(base.Smooth);
    base.Grid = options.grid.value_or(base.Grid);
    return base;
}

} // namespace sinevane
