#include "export/render_command.h"

#include <charconv>
#include <cstdio>

#include "core/value_readers.h"

namespace sinevane {

std::string RealText(double value)
{
    char buffer[32];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, std::size_t(end - buffer));
}

std::vector<std::string> FigureArguments(const DrawingSettings& s, std::optional<SweptSetting> swept)
{
    std::vector<std::string> words = {"--figure", std::to_string(s.FigureType)};
    for (std::size_t i = 0; i < 4; ++i) {
        if (swept == SweptSetting(i)) continue;
        words.push_back(std::string("--") + SweepNames[i]);
        words.push_back(CoefficientText(s.Coefficients[i]));
    }
    if (swept != SweptSetting::Steps) words.insert(words.end(), {"--steps", std::to_string(s.StepCount)});
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", unsigned(s.PenColor & 0xFFFFFFu));
    words.insert(words.end(), {"--pen", PenName(s.PenShape), "--color", colour});
    words.push_back(s.Smooth ? "--smooth" : "--no-smooth");
    words.push_back(s.Grid ? "--grid" : "--no-grid");
    return words;
}

std::string EquivalentOptions(const DrawingSettings& s, std::optional<SweptSetting> swept)
{
    std::string line;
    for (const std::string& word : FigureArguments(s, swept)) line += (line.empty() ? "" : " ") + word;
    return line;
}

std::vector<std::string> RenderCommand(const RenderJob& job)
{
    std::vector<std::string> words = {"sinevane-render"};
    const std::optional<SweptSetting> swept = job.Sweep ? std::optional(job.Sweep->Setting) : std::nullopt;
    const std::vector<std::string> figure = FigureArguments(job.Base, swept);
    words.insert(words.end(), figure.begin(), figure.end());
    if (job.Sweep) {
        words.push_back("--sweep");
        words.push_back(std::string(SweepNames[std::size_t(job.Sweep->Setting)]) + "=" + RealText(job.Sweep->From) +
                        ":" + RealText(job.Sweep->To));
        words.insert(words.end(), {"--frames", std::to_string(job.Frames), "--fps", std::to_string(job.Fps)});
    }
    if (job.Size != DefaultImageSize) words.insert(words.end(), {"--size", std::to_string(job.Size)});
    // A drawing has no background unless asked for; a picture has one.
    const bool drawing = FormatInfo(job.Format).Kind == FormatKind::Drawing;
    if (job.Background != (drawing ? Background::Transparent : Background::Opaque)) {
        words.insert(words.end(), {"--background", job.Background == Background::Transparent ? "none" : "white"});
    }
    if (drawing && job.Drawing.StrokeWidth) {
        words.insert(words.end(), {"--stroke-width", RealText(*job.Drawing.StrokeWidth)});
    }
    if (drawing && job.Drawing.Hidden == HiddenLines::Keep) words.insert(words.end(), {"--hidden", "keep"});
    words.insert(words.end(), {"-o", job.Path});
    return words;
}

std::string ShellWord(const std::string& word)
{
    constexpr std::string_view Plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@%+=:,./-";
    if (!word.empty() && word.find_first_not_of(Plain) == std::string::npos) return word;
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

std::string ShellLine(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        line += ShellWord(word);
    }
    return line;
}

} // namespace sinevane
