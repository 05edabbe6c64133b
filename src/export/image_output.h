#pragma once
// Pictures to files, to standard output and to memory, in the format the
// file's name asks for.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "export/image_formats.h"

namespace sinevane {

// A file written in pieces through the file layer: a few large writes
// however small the encoder's pieces are. Commit puts it in place; destroyed
// without, it leaves nothing. Once `stop` is set, every write throws FileError.
class FileSink : public FileLikeSink {
public:
    explicit FileSink(const std::string& path, const std::atomic<bool>* stop = nullptr);
    void Write(std::span<const std::byte> bytes) override;
    // As AtomicFileWriter's: bytes already written, written over.
    bool Rewritable() const override { return file_.Rewritable(); }
    void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) override;
    void Commit() override;

private:
    void Flush();
    AtomicFileWriter file_;
    std::vector<std::byte> buffer_;
    const std::atomic<bool>* stop_;
};

// Writes the file through `encode`(FileSink&) and puts it in place whole, or
// leaves the old one. Returns false, having left the old file and no new one,
// when `stop` is set before the file is complete: the encoding ends at its
// next write.
template <class Encode>
bool WriteWhole(const std::string& path, const std::atomic<bool>* stop, Encode&& encode)
{
    FileSink file(path, stop);
    try {
        encode(file);
    } catch (const FileError&) {
        if (stop && *stop) return false; // the stop, or a write it interrupted
        throw;
    }
    if (stop && *stop) return false;
    file.Commit();
    return true;
}

// Throws FileError naming the file when its name asks for no known format,
// or for BMP with a transparent view; nothing is written then.
const ImageFormatInfo& FormatToSave(const ImageView& view, const std::string& path);

// Encodes as the name asks and puts the file in place whole, or leaves
// the old one. Throws FileError. Returns false, having left the old file and
// no new one, when `stop` is set before the file is complete: the encoding
// ends at its next write.
bool SaveImage(const ImageView& view, const std::string& path, const std::atomic<bool>* stop = nullptr);

std::vector<std::byte> EncodeImage(ImageFormat format, const ImageView& view);

} // namespace sinevane
