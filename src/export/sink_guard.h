#pragma once
// The C libraries call back to write their bytes. An exception must not pass
// through their frames, so the callback keeps it and reports a failed write;
// the encoder throws it once the library has returned.

#include <exception>
#include <span>

#include "export/image_view.h"

namespace sinevane {

class SinkGuard {
public:
    explicit SinkGuard(ByteSink& out) : out_(out) {}

    // For the callback: false when the write failed.
    bool Write(const void* data, std::size_t size) noexcept
    {
        if (failure_) return false;
        try {
            out_.Write(std::span(static_cast<const std::byte*>(data), size));
            return true;
        } catch (...) {
            failure_ = std::current_exception();
            return false;
        }
    }

    // Throws what the sink threw, if it did.
    void Rethrow() const
    {
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    ByteSink& out_;
    std::exception_ptr failure_;
};

} // namespace sinevane
