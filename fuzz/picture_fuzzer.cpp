// Treats the input as a picture that may carry the settings' link: finds the
// link as a dropped or opened picture's is found, in memory and in pieces as
// a file is read, and checks that the reads are bounded, that both ways
// agree and that what is found is plain text the link reader then judges.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/settings.h"
#include "export/picture_settings.h"
#include "fuzz_record.h"
#include "session/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace sinevane;
    using fuzz::Check;
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    const std::optional<std::string> link = PictureLink(bytes);

    // The same bytes read in pieces, as a file is: each piece and their
    // number bounded whatever the bytes say.
    int reads = 0;
    bool small = true;
    const PictureReader pieces{size, [&](uint64_t offset, std::size_t count) {
                                   ++reads;
                                   small = small && count <= (std::size_t(1) << 20);
                                   const std::size_t from = std::size_t(std::min<uint64_t>(offset, size));
                                   const std::size_t n = std::min(count, size - from);
                                   return std::vector<std::byte>(bytes.begin() + std::ptrdiff_t(from),
                                                                 bytes.begin() + std::ptrdiff_t(from + n));
                               }};
    const PictureKind kind = PictureKindOf(bytes.first(std::min(size, PictureSignatureSize)));
    Check(PictureLink(kind, pieces) == link);
    Check(small && reads <= (1 << 20) + 1);
    if (kind == PictureKind::None) Check(!link);

    if (!link) return 0;
    Check(link->size() <= MaxPictureLink);
    for (const char c : *link) Check(c >= 0x20 && c < 0x7F);
    try {
        const DrawingSettings read = SettingsOfPicture("fuzz.png", link, DrawingSettings{});
        Check(read.StepCount >= 0);
    } catch (const FileError& e) {
        const std::string message = e.what();
        Check(message.find("\"fuzz.png\"") != std::string::npos);
    }
    return 0;
}
