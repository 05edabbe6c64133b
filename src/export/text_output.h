#pragma once
// Text written through a sink in large pieces, however small its parts.

#include <span>
#include <string>
#include <string_view>

#include "export/image_view.h"

namespace sinevane {

class TextOutput {
public:
    explicit TextOutput(ByteSink& out) : out_(out) { text_.reserve(Batch + 256); }

    TextOutput& operator<<(std::string_view text)
    {
        text_ += text;
        if (text_.size() >= Batch) Flush();
        return *this;
    }

    // What is held goes to the sink; call it once the text is complete.
    void Flush()
    {
        out_.Write(std::as_bytes(std::span(text_)));
        text_.clear();
    }

private:
    static constexpr std::size_t Batch = std::size_t(1) << 16;
    ByteSink& out_;
    std::string text_;
};

} // namespace sinevane
