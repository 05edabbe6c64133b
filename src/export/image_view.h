#pragma once
// A picture of any size as the encoders read it, and where their bytes go.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace sinevane {

// Rows of 32-bit words whose low 24 bits are 0xRRGGBB. Only BMP keeps the top
// byte, after `Flip`: the renderer stores it inverted, and its words serve as
// they are. With Coverage set, the background is transparent: every pixel it
// does not mark is.
struct ImageView {
    int Width = 0;
    int Height = 0;
    const uint32_t* Row0 = nullptr;
    std::ptrdiff_t Stride = 0; // words from one row to the next
    uint32_t Flip = 0;         // turns a word into the pixel word a BMP holds

    // Fills `touched` with one byte per pixel of the row, nonzero where
    // something was drawn.
    std::function<void(int row, uint8_t* touched)> Coverage;

    // The settings' link, which a PNG or WebP picture carries beside its
    // pixels (picture_settings.h); empty for none.
    std::string Link;

    const uint32_t* Row(int row) const { return Row0 + std::ptrdiff_t(row) * Stride; }
    bool Transparent() const { return bool(Coverage); }
};

// What a transparent background asks for, as the command line and the save
// dialog name it.
enum class Background { Opaque, Transparent };

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(std::span<const std::byte> bytes) = 0;
};

// Where a whole file goes: its bytes in order, some of them written over at
// the end where the sink allows it (an animated WebP states its size at its
// start), then Commit puts the whole in place.
class FileLikeSink : public ByteSink {
public:
    virtual bool Rewritable() const = 0;
    virtual void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) = 0;
    virtual void Commit() = 0;
};

class MemorySink : public FileLikeSink {
public:
    void Write(std::span<const std::byte> bytes) override { Bytes.insert(Bytes.end(), bytes.begin(), bytes.end()); }
    bool Rewritable() const override { return true; }
    void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) override
    {
        std::copy(bytes.begin(), bytes.end(), Bytes.begin() + std::ptrdiff_t(offset));
    }
    void Commit() override {}
    std::vector<std::byte> Bytes;
};

} // namespace sinevane
