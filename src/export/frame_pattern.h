#pragma once
// Names of animation frames: a file name holding one printf-style integer
// field, such as knot-%04d.png.

#include <cstdint>
#include <optional>
#include <string>

namespace sinevane {

class FramePattern {
public:
    // The field is %d, %i or %u with an optional 0 flag and a width of up to
    // two digits; "%%" stands for a percent sign. Throws UsageError for a
    // name with no field, two fields or any other conversion.
    static FramePattern Parse(const std::string& text);

    // True when the text holds exactly one field.
    static bool HasField(const std::string& text);

    std::string Name(uint64_t frame) const;

    // The frame that Name() turns into this very text, if there is one.
    std::optional<uint64_t> FrameOf(const std::string& name) const;

private:
    std::string prefix_;
    std::string suffix_;
    int width_ = 0;
    bool zeros_ = false;
};

} // namespace sinevane
