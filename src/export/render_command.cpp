/*
 * Turns a job and its settings into the words of a command line, one vector entry for each
 * argument. FigureArguments and MotionArguments make the parts, and RenderCommand joins them with
 * the output options, leaving out several that equal their defaults. The words stay unquoted until
 * ShellLine, which makes them one line for a shell.
 */
#include "export/render_command.h"

#include <algorithm>

#include "core/decimal_text.h"
#include "core/setting_table.h"
#include "core/value_readers.h"

namespace sinevane {

std::string RealText(double value) { return ShortestDoubleText(value); }

// Goes by the setting table, so the words follow the order of its rows. Swept settings are left
// out, as are those for which Written says no.
std::vector<std::string> FigureArguments(const DrawingSettings& s, const std::vector<SweptSetting>& swept)
{
    std::vector<std::string> words;
    for (const SettingRow* row : RowsOn(OnCommandLine)) {
        if (std::find(swept.begin(), swept.end(), row->Id) != swept.end() || !Written(*row, s)) continue;
        const double value = row->Get(s);
        // A switch is one word, with a no- form for off; other settings take two, the name and the
        // value.
        if (row->Kind == SettingKind::Switch) {
            words.push_back((value != 0 ? "--" : "--no-") + row->Name);
        } else {
            words.push_back("--" + row->Name);
            words.push_back(SettingText(*row, value));
        }
    }
    return words;
}

std::string EquivalentOptions(const DrawingSettings& s, const std::vector<SweptSetting>& swept)
{
    std::string line;
    // Joined by plain spaces with no quoting, unlike ShellLine.
    for (const std::string& word : FigureArguments(s, swept)) line += (line.empty() ? "" : " ") + word;
    return line;
}

std::vector<std::string> MotionArguments(const SweepMotion& motion, int frames, int fps)
{
    std::vector<std::string> words;
    // Without a sweep there is no animation, so the frames and the rate are dropped too.
    if (!motion.Swept()) return words;
    for (const SweepRange& sweep : motion.Sweeps) {
        words.push_back("--sweep");
        words.push_back(SweepText(sweep));
    }
    words.insert(words.end(), {"--frames", std::to_string(frames), "--fps", std::to_string(fps)});
    // The order is an option by its own name, while the easing is a value after --ease.
    if (motion.Order != FrameOrder::Ends) words.push_back(std::string("--") + OrderName(motion.Order));
    if (motion.Ease != Easing::Linear) words.insert(words.end(), {"--ease", EaseName(motion.Ease)});
    return words;
}

// An option left out here stands for the default, so the constants compared with must be the ones
// the command itself falls back on.
std::vector<std::string> RenderCommand(const RenderJob& job)
{
    std::vector<std::string> words = {"sinevane-render"};
    const std::vector<std::string> figure = FigureArguments(job.Base, job.Motion.Settings());
    words.insert(words.end(), figure.begin(), figure.end());
    const std::vector<std::string> motion = MotionArguments(job.Motion, job.Frames, job.Fps);
    words.insert(words.end(), motion.begin(), motion.end());
    if (IsVideo(FormatInfo(job.Format)) && job.Quality != DefaultVideoQuality) {
        words.insert(words.end(), {"--quality", std::to_string(job.Quality)});
    }
    if (job.Size != DefaultImageSize) words.insert(words.end(), {"--size", std::to_string(job.Size)});
    // A drawing has no background unless asked for; a picture has one.
    const bool drawing = FormatInfo(job.Format).Kind == FormatKind::Drawing;
    // The default depends on the format: a transparent picture gets none and an opaque drawing
    // gets white, while a transparent drawing gets no option at all.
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

// An empty word fails the first test and becomes a pair of quotes; bare, it would vanish from the
// line.
std::string ShellWord(const std::string& word)
{
    constexpr std::string_view Plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@%+=:,./-";
    if (!word.empty() && word.find_first_not_of(Plain) == std::string::npos) return word;
    std::string quoted = "'";
    for (const char c : word) {
        // A single quote cannot stand inside single quotes, so the quoting is closed, the quote
        // written with a backslash, and the quoting opened again: it's becomes 'it'\''s'.
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

std::string ShellLine(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) {
        // An empty line means the first word, because ShellWord returns at least a pair of quotes.
        if (!line.empty()) line += ' ';
        line += ShellWord(word);
    }
    return line;
}

} // namespace sinevane
