#pragma once
// The tag of a component: a small number its owner gives it, so that one
// handler shared by several components can tell which of them sent the event.

#include <cstdint>

namespace sinevane {

class Tagged {
public:
    uint8_t Tag() const { return tag_; }
    void SetTag(uint8_t tag) { tag_ = tag; }

private:
    uint8_t tag_ = 0;
};

} // namespace sinevane
