/*
 * Splits a file name around its one integer field, then writes frame numbers into it and reads
 * them back. Parse and HasField share ScanPattern, which records what it finds without throwing;
 * Parse turns that into a FramePattern or a UsageError, HasField into yes or no. FrameOf checks
 * its answer by calling Name.
 */
#include "export/frame_pattern.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "core/value_readers.h"

namespace sinevane {

namespace {

struct Scan {
    std::string Prefix, Suffix;
    int Fields = 0;
    int Width = 0;
    bool Zeros = false;
    std::string Bad; // the first conversion that is not an integer field
};

// Reads the text once: literal text with "%%" undone, and each field.
Scan ScanPattern(const std::string& text)
{
    Scan s;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Text before the first field is the prefix, and what follows goes to the suffix.
        std::string& literal = s.Fields == 0 ? s.Prefix : s.Suffix;
        if (text[i] != '%') {
            literal += text[i];
            continue;
        }
        const std::size_t start = i++;
        if (i < text.size() && text[i] == '%') {
            literal += '%';
            continue;
        }
        const bool zeros = i < text.size() && text[i] == '0';
        if (zeros) ++i;
        const std::size_t digits = i;
        while (i < text.size() && i - digits < 3 && text[i] >= '0' && text[i] <= '9') ++i;
        // The loop above reads up to three digits so that too wide a field can be told apart: %12d
        // passes, %123d does not.
        const bool integer =
            i < text.size() && i - digits <= 2 && std::string_view("diu").find(text[i]) != std::string_view::npos;
        if (!integer) {
            // Only the first bad conversion is kept. At the end of the text substr stops short, so
            // a trailing percent sign is reported alone.
            if (s.Bad.empty()) s.Bad = text.substr(start, i + 1 - start);
            continue;
        }
        if (++s.Fields == 1) {
            s.Zeros = zeros;
            // With no width, as in %d, the range is empty and Width stays 0.
            std::from_chars(text.data() + digits, text.data() + i, s.Width);
        }
    }
    return s;
}

} // namespace

FramePattern FramePattern::Parse(const std::string& text)
{
    const Scan s = ScanPattern(text);
    // Tested before the field count, so a name holding only %s is told about %s, not about a
    // missing field.
    if (!s.Bad.empty()) {
        throw UsageError("-o takes one integer field such as %d or %04d for the frame number; " + Quoted(s.Bad) +
                         " is not one (write %% for a percent sign): " + Quoted(text));
    }
    if (s.Fields != 1) {
        throw UsageError(std::string("-o needs ") + (s.Fields == 0 ? "an" : "only one") +
                         " integer field such as %04d for the frame number, as in knot-%04d.png, not " +
                         Quoted(text));
    }
    FramePattern p;
    p.prefix_ = s.Prefix;
    p.suffix_ = s.Suffix;
    p.width_ = s.Width;
    p.zeros_ = s.Zeros;
    return p;
}

bool FramePattern::HasField(const std::string& text)
{
    const Scan s = ScanPattern(text);
    return s.Bad.empty() && s.Fields == 1;
}

std::string FramePattern::Name(uint64_t frame) const
{
    std::string number = std::to_string(frame);
    // The width is a minimum: with %04d, 7 becomes 0007 and 12345 stays whole.
    if (int(number.size()) < width_) number.insert(0, std::size_t(width_) - number.size(), zeros_ ? '0' : ' ');
    return prefix_ + number + suffix_;
}

std::optional<uint64_t> FramePattern::FrameOf(const std::string& name) const
{
    // At least one character must remain for the number. This also keeps prefix and suffix from
    // overlapping, which would make the length below wrap round.
    if (name.size() <= prefix_.size() + suffix_.size() || !name.starts_with(prefix_) || !name.ends_with(suffix_)) {
        return std::nullopt;
    }
    const std::string_view number(name.data() + prefix_.size(), name.size() - prefix_.size() - suffix_.size());
    const std::size_t first = number.find_first_not_of(zeros_ ? '0' : ' ');
    // When everything is padding the last character is kept, so 0000 reads as frame 0.
    const std::string_view digits =
        first == std::string_view::npos ? number.substr(number.size() - 1) : number.substr(first);
    uint64_t frame = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), frame);
    // Writing the number again refuses other spellings: with %04d, 00007 reads as 7, but Name
    // gives 0007.
    if (error != std::errc() || end != digits.data() + digits.size() || Name(frame) != name) return std::nullopt;
    return frame;
}

} // namespace sinevane
