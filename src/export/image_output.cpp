/*
 * Saves a picture to a file or encodes it into memory. SaveImage settles the format first, so that
 * a refused name touches no file, then lets the format's encoder write into a FileSink. The sink
 * gathers small pieces in a buffer and passes them on in order; Commit empties the buffer before
 * the file is put in place.
 */
#include "export/image_output.h"

#include "core/quoted.h"

namespace sinevane {

namespace {

constexpr std::size_t FileBuffer = std::size_t(1) << 16;

} // namespace

FileSink::FileSink(const std::string& path, const std::atomic<bool>* stop) : file_(path), stop_(stop)
{
    buffer_.reserve(FileBuffer);
}

void FileSink::Write(std::span<const std::byte> bytes)
{
    // A large picture is abandoned at once, not encoded to the end for nothing.
    if (stop_ && *stop_) throw FileError("the save was stopped");
    // With 65,000 bytes waiting and 1,000 arriving, the sum passes 65,536, so the 65,000 go out
    // first. A piece as large as the buffer also finds it empty by now, and goes straight to the
    // file without overtaking earlier bytes.
    if (buffer_.size() + bytes.size() > FileBuffer) Flush();
    if (bytes.size() >= FileBuffer) file_.Write(bytes);
    else buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void FileSink::Flush()
{
    if (buffer_.empty()) return;
    file_.Write(buffer_);
    buffer_.clear();
}

void FileSink::WriteAt(std::uint64_t offset, std::span<const std::byte> bytes)
{
    // The bytes to be written over may still be in the buffer; flushed later, they would land
    // after the wrong offset.
    Flush();
    file_.WriteAt(offset, bytes);
}

void FileSink::Commit()
{
    Flush();
    file_.Commit();
}

const ImageFormatInfo& FormatToSave(const ImageView& view, const std::string& path)
{
    // A video holds a sweep, which a save of one picture is not.
    const ImageFormatInfo* format = &FormatToWrite(path, [](const ImageFormatInfo& f) { return !IsVideo(f); });
    // A video does get this far, because FormatToWrite uses the filter only for its message. These
    // kinds have no Encode to call.
    if (format->Kind != FormatKind::Picture) {
        const char* why = format->Kind == FormatKind::Mesh    ? " is made from the figure's curve, not from its pixels"
                          : format->Kind == FormatKind::Video ? " is a video, which holds a sweep, not one picture"
                                                              : " is drawn from the figure, not from its pixels";
        throw FileError("Cannot save " + Quoted(path) + ": " + Quoted(std::string(".") + format->Extension) + why);
    }
    CheckTransparency(*format, view.Transparent(), path, "a transparent background");
    return *format;
}

bool SaveImage(const ImageView& view, const std::string& path, const std::atomic<bool>* stop)
{
    const ImageFormatInfo& format = FormatToSave(view, path);
    return WriteWhole(path, stop, [&](FileSink& file) { format.Encode(view, file); });
}

std::vector<std::byte> EncodeImage(ImageFormat format, const ImageView& view)
{
    MemorySink memory;
    // `format` must be a picture's, as the others have a null Encode.
    FormatInfo(format).Encode(view, memory);
    return std::move(memory.Bytes);
}

} // namespace sinevane
