#pragma once
// Pictures to files, to standard output and to memory, in the format the
// file's name asks for.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "file_io.h"
#include "image_formats.h"

namespace sinevane {

// A file written in pieces through the file layer: a few large writes
// however small the encoder's pieces are. Commit puts it in place; destroyed
// without, it leaves nothing.
class FileSink : public ByteSink {
public:
    explicit FileSink(const std::string& path);
    void Write(std::span<const std::byte> bytes) override;
    void Commit();

private:
    void Flush();
    AtomicFileWriter file_;
    std::vector<std::byte> buffer_;
};

// Throws FileError naming the file when its name asks for no known format,
// or for BMP with a transparent view; nothing is written then.
const ImageFormatInfo& FormatToSave(const ImageView& view, const std::string& path);

// Encodes as the name asks and puts the file in place whole, or leaves
// the old one. Throws FileError.
void SaveImage(const ImageView& view, const std::string& path);

std::vector<std::byte> EncodeImage(ImageFormat format, const ImageView& view);

} // namespace sinevane
