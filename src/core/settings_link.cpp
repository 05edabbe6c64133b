/*
 * Writes drawing settings and an optional animation as NAME=VALUE pieces joined by &, and reads
 * them back in two ways. Both readers cut the fragment into pieces, unescape them and sort them
 * into random, seed, animation or setting. Settings are held back until the whole fragment is
 * seen, because a random figure has to be laid down first and the given values over it. The strict
 * reader throws at the first problem, while the part-by-part reader catches a refusal, turns it
 * into a message and goes on with the rest.
 */
#include "core/settings_link.h"

#include <algorithm>
#include <functional>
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
        // Both digits must lie inside the text, so "%4" at the end is refused; the second is
        // looked at only when the first is good.
        const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low < 0) throw UsageError("the link's " + Quoted(piece) + " has a % not followed by two hex digits");
        // %2C gives 2 * 16 + 12 = 44, a comma. The result is not scanned again, so %2541 becomes
        // the text %41.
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
    // Kept as two flags until Checked, so that both being on can be noticed in whatever order they
    // came.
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
        // Reached only when the value was accepted, since a reader that refuses throws first.
        // loop=0 counts as given too and so also needs a sweep.
        Given.push_back(name);
        return true;
    }

    // Call it once all pieces are read, as these rules span several of them: frames=60 is fine
    // before its sweep arrives and an error if none does.
    LinkAnimation Checked()
    {
        if (!Animation.Motion.Swept() && !Given.empty()) throw UsageError(Given.front() + " needs sweep=NAME=FROM:TO");
        if (Loop && Bounce) throw UsageError("loop=1 and bounce=1 are two ways to run the frames; give only one");
        Animation.Motion.Order = Loop ? FrameOrder::Loop : Bounce ? FrameOrder::Bounce : FrameOrder::Ends;
        CheckMotion(Animation.Motion, Animation.Frames, "the link", "bounce=1");
        return Animation;
    }
};

struct LinkPiece {
    std::string Name;
    std::string Value;
};

// An empty fragment has no pieces, but an empty piece between or after separators is passed on:
// "a=1&" gives "a=1" and then "", which SplitPiece refuses for want of "=".
void ForEachPiece(const std::string& fragment, const std::function<void(const std::string&)>& take)
{
    for (std::size_t start = 0; start <= fragment.size() && !fragment.empty();) {
        const std::size_t end = std::min(fragment.find('&', start), fragment.size());
        take(fragment.substr(start, end - start));
        start = end + 1;
    }
}

// Cuts at the first "=", so sweep=a=3:4 has the name sweep and the value a=3:4. Unescaping comes
// after the cut, which lets an escaped = or & stand inside a name or value.
LinkPiece SplitPiece(const std::string& piece)
{
    const std::size_t eq = piece.find('=');
    if (eq == std::string::npos) throw UsageError("the link's " + Quoted(piece) + " is not NAME=VALUE");
    return {Unescaped(piece.substr(0, eq), piece), Unescaped(piece.substr(eq + 1), piece)};
}

const SettingRow& LinkRow(const std::string& name)
{
    const SettingRow* row = RowNamed(name);
    // A row that exists but is not offered in links is refused like an unknown name.
    if (!row || !(row->Fronts & InLink)) {
        throw UsageError("the link has no setting " + Quoted(name) + "; it knows " + RowNames(RowsOn(InLink)) +
                         ", random, seed, sweep, frames, fps, loop, bounce and ease");
    }
    return *row;
}

uint64_t Seed(const std::string& value)
{
    return ParseWhole("seed", value, 0, std::numeric_limits<uint64_t>::max());
}

// The length in bytes of the character at `at`: a valid UTF-8 sequence, or
// one byte of none, which a message shows as an escape of its own.
std::size_t CharacterBytes(const std::string& text, std::size_t at)
{
    const uint8_t lead = uint8_t(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
    // A sequence cut off by the end of the text counts as one byte, and nothing past the end is
    // read.
    if (at + length > text.size()) return 1;
    for (std::size_t k = 1; k < length; ++k) {
        if ((uint8_t(text[at + k]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

// At most LinkPartShown characters of the text, cut between two characters,
// with an ellipsis where it was cut.
std::string Shortened(const std::string& text)
{
    std::size_t at = 0;
    for (std::size_t shown = 0; at < text.size(); ++shown) {
        // One place is kept for the ellipsis. With a limit of 40, 40 characters come back whole,
        // while 41 become the first 39 and the ellipsis; counting stops at two because more
        // changes nothing.
        if (shown == LinkPartShown - 1) {
            std::size_t rest = 0;
            for (std::size_t i = at; i < text.size() && rest < 2; i += CharacterBytes(text, i)) ++rest;
            return rest <= 1 ? text : text.substr(0, at) + "\u2026";
        }
        at += CharacterBytes(text, at);
    }
    return text;
}

} // namespace

std::string SettingsLink(const DrawingSettings& s, const LinkAnimation& animation)
{
    std::string link;
    for (const SettingRow* row : RowsOn(InLink)) {
        if (!Written(*row, s)) continue;
        link += (link.empty() ? "" : "&") + row->Name + "=" + SettingText(*row, row->Get(s));
    }
    const SweepMotion& motion = animation.Motion;
    // frames and fps are left out without a sweep, as the readers refuse them then.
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
    std::vector<LinkPiece> values;
    LinkContent content;
    AnimationPieces animation;
    bool random = false;
    std::optional<uint64_t> seed;
    ForEachPiece(fragment, [&](const std::string& text) {
        LinkPiece piece = SplitPiece(text);
        if (piece.Name == "random") random = Switch(piece.Name, piece.Value);
        else if (animation.Read(piece.Name, piece.Value)) return;
        else if (piece.Name == "seed") seed = Seed(piece.Value);
        else values.push_back(std::move(piece));
    });
    // Judged after the loop, so seed may come before random.
    if (seed && !random) throw UsageError("seed needs random=1");
    content.Animation = animation.Checked();
    if (random) base = RandomSettings(base, seed.value_or(FreshSeed()));
    // In the link's order, so a=3&a=4 leaves 4. An unknown name is found only here, after the
    // checks on seed and animation.
    for (const auto& [name, value] : values) {
        const SettingRow& row = LinkRow(name);
        row.Set(base, ReadSetting(row, value, name));
    }
    content.Settings = base;
    return content;
}

LinkReading ReadSettingsLinkParts(const std::string& fragment, DrawingSettings base)
{
    LinkReading reading;
    std::vector<std::string> refusedParts;
    // A part that is refused is named by its reader's message about the part
    // cut short: a cut part ends in an ellipsis, which no reader takes, so the
    // message is the reader's own and never longer than the cut.
    const auto refuse = [&](const std::string& part, const std::function<void(const std::string&)>& read) {
        // Compared by the raw text, so the same part twice gives one message.
        if (std::find(refusedParts.begin(), refusedParts.end(), part) != refusedParts.end()) return;
        refusedParts.push_back(part);
        try {
            read(Shortened(part));
            reading.Refused.push_back("the link's " + Quoted(Shortened(part)) + " is not used");
        } catch (const UsageError& e) {
            reading.Refused.push_back(e.what());
        }
    };
    // Reads a part as the strict reader does, keeping nothing.
    const auto readOnly = [](const std::string& part) {
        const LinkPiece piece = SplitPiece(part);
        // A fresh set, so that reading a part again for its message adds nothing to the real
        // animation.
        AnimationPieces scratch;
        if (piece.Name == "random") return void(Switch(piece.Name, piece.Value));
        if (scratch.Read(piece.Name, piece.Value)) return;
        if (piece.Name == "seed") return void(Seed(piece.Value));
        const SettingRow& row = LinkRow(piece.Name);
        ReadSetting(row, piece.Value, piece.Name);
    };
    struct Taken {
        const SettingRow* Row;
        double Value;
    };
    // Already parsed, so that bad values are refused in the link's order, but applied only after
    // the random figure.
    std::vector<Taken> taken;
    AnimationPieces animation;
    std::optional<bool> random;
    std::optional<uint64_t> seed;
    std::string seedText;
    ForEachPiece(fragment, [&](const std::string& text) {
        try {
            const LinkPiece piece = SplitPiece(text);
            if (piece.Name == "random") {
                // A refused value throws before the assignment, so random=1&random=x keeps the 1.
                random = Switch(piece.Name, piece.Value);
            } else if (animation.Read(piece.Name, piece.Value)) {
            } else if (piece.Name == "seed") {
                seed = Seed(piece.Value);
                seedText = text;
            } else {
                const SettingRow& row = LinkRow(piece.Name);
                taken.push_back({&row, ReadSetting(row, piece.Value, piece.Name)});
            }
        } catch (const UsageError&) {
            refuse(text, readOnly);
        }
    });
    // A seed on its own is reported and dropped, and the remaining parts still apply.
    if (seed && !random.value_or(false)) {
        refuse(seedText, [](const std::string&) { throw UsageError("seed needs random=1"); });
        seed.reset();
    }
    // The animation's parts are checked together; a set that does not make
    // one animation is left out whole, named by what is wrong with it.
    try {
        // When this throws, reading.Animation keeps its default, which has no sweeps.
        reading.Animation = animation.Checked();
    } catch (const UsageError& e) {
        reading.Refused.push_back(e.what());
    }
    if (random.value_or(false)) base = RandomSettings(base, seed.value_or(FreshSeed()));
    for (const Taken& t : taken) t.Row->Set(base, t.Value);
    reading.Settings = base;
    return reading;
}

} // namespace sinevane
