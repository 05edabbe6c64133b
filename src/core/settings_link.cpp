#include "core/settings_link.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/setting_table.h"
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

// The animation's pieces as they are read: a later one overrides an earlier
// one, but sweeps add up.
struct AnimationPieces {
    LinkAnimation Animation;
    std::vector<std::string> Given; // besides the sweeps
    bool Loop = false;
    bool Bounce = false;

    // False for a name that is not the animation's.
    bool Read(const std::string& name, const std::string& value)
    {
        if (name == "sweep") {
            Animation.Motion.Sweeps.push_back(ParseSweep(value, "sweep"));
            return true;
        }
        if (name == "frames") Animation.Frames = ParseFrames(value, name);
        else if (name == "fps") Animation.Fps = ParseFps(value, name);
        else if (name == "ease") Animation.Motion.Ease = ReadEase(value, name);
        else if (name == "loop") Loop = Switch(name, value);
        else if (name == "bounce") Bounce = Switch(name, value);
        else return false;
        Given.push_back(name);
        return true;
    }

    LinkAnimation Checked()
    {
        if (!Animation.Motion.Swept() && !Given.empty()) throw UsageError(Given.front() + " needs sweep=NAME=FROM:TO");
        if (Loop && Bounce) throw UsageError("loop=1 and bounce=1 are two ways to run the frames; give only one");
        Animation.Motion.Order = Loop ? FrameOrder::Loop : Bounce ? FrameOrder::Bounce : FrameOrder::Ends;
        CheckMotion(Animation.Motion, Animation.Frames, "the link", "bounce=1");
        return Animation;
    }
};

} // namespace

std::string SettingsLink(const DrawingSettings& s, const LinkAnimation& animation)
{
    std::string link;
    for (const SettingRow* row : RowsOn(InLink)) {
        if (!Written(*row, s)) continue;
        link += (link.empty() ? "" : "&") + row->Name + "=" + SettingText(*row, row->Get(s));
    }
    const SweepMotion& motion = animation.Motion;
    if (!motion.Swept()) return link;
    for (const SweepRange& sweep : motion.Sweeps) {
        link += "&sweep=" + SweepText(sweep);
    }
    link += "&frames=" + std::to_string(animation.Frames) + "&fps=" + std::to_string(animation.Fps);
    if (motion.Order != FrameOrder::Ends) link += std::string("&") + OrderName(motion.Order) + "=1";
    if (motion.Ease != Easing::Linear) link += std::string("&ease=") + EaseName(motion.Ease);
    return link;
}

DrawingSettings ReadSettingsLink(const std::string& fragment, DrawingSettings base)
{
    return ReadLink(fragment, base).Settings;
}

LinkContent ReadLink(const std::string& fragment, DrawingSettings base)
{
    std::vector<std::pair<std::string, std::string>> values;
    LinkContent content;
    AnimationPieces animation;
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
        else if (animation.Read(name, value)) continue;
        else if (name == "seed") seed = ParseWhole(name, value, 0, std::numeric_limits<uint64_t>::max());
        else values.emplace_back(std::move(name), std::move(value));
    }
    if (seed && !random) throw UsageError("seed needs random=1");
    content.Animation = animation.Checked();
    if (random) base = RandomSettings(base, seed.value_or(FreshSeed()));
    for (const auto& [name, value] : values) {
        const SettingRow* row = RowNamed(name);
        if (!row || !(row->Fronts & InLink)) {
            throw UsageError("the link has no setting " + Quoted(name) + "; it knows " + RowNames(RowsOn(InLink)) +
                             ", random, seed, sweep, frames, fps, loop, bounce and ease");
        }
        row->Set(base, ReadSetting(*row, value, name));
    }
    content.Settings = base;
    return content;
}

} // namespace sinevane
