// The animated WebP container, written by hand so that each frame goes to the
// file as it comes: libwebp encodes the frames, but its muxer would hold the
// whole file in memory. The container's size is written over at the end.
#include <string>
#include <vector>

#include "export/animation.h"
#include "core/file_io.h"
#include "export/image_encoders.h"
#include "export/image_output.h"
#include "core/little_endian.h"
#include "export/webp_container.h"

namespace sinevane {

namespace {

constexpr std::size_t FrameHeaderSize = 16;
constexpr uint8_t NoBlending = 0x02; // each frame is whole; it is not disposed of

[[noreturn]] void Fail(const std::string& what)
{
    throw FileError("Cannot encode the image as WebP: " + what);
}

class WebPAnimation : public AnimationWriter {
public:
    WebPAnimation(std::unique_ptr<FileLikeSink> file, const std::string& path, int fps, uint64_t sizeLimit)
        : path_(path), file_(std::move(file)), fps_(fps), sizeLimit_(sizeLimit)
    {
        if (!file_->Rewritable()) {
            throw FileError("Cannot save \"" + path +
                            "\": an animated WebP states its size at its start, so it cannot go to a pipe or a device");
        }
    }

    AnimationFrame Prepare(const ImageView& view) const override
    {
        // The link goes once in the file, not in each frame.
        ImageView pixels = view;
        pixels.Link.clear();
        MemorySink picture;
        EncodeWebP(pixels, picture);
        AnimationFrame frame;
        frame.Link = view.Link;
        frame.Picture = std::move(picture.Bytes);
        frame.Width = view.Width;
        frame.Height = view.Height;
        frame.Transparent = view.Transparent() ? 0 : -1;
        return frame;
    }

    void Add(AnimationFrame frame, int index) override
    {
        if (index == 0) Start(frame);
        const std::span<const std::byte> image = ImageChunks(frame.Picture);
        const uint64_t chunk = ChunkHeaderSize + FrameHeaderSize + image.size();
        if (size_ + chunk > sizeLimit_) TooLarge();
        std::vector<std::byte> header;
        PutTag(header, "ANMF");
        PutLE32(header, uint32_t(FrameHeaderSize + image.size()));
        PutLE24(header, 0); // at the canvas's top left
        PutLE24(header, 0);
        PutLE24(header, uint32_t(frame.Width - 1));
        PutLE24(header, uint32_t(frame.Height - 1));
        PutLE24(header, uint32_t(FrameStart(index + 1, fps_, 1000) - FrameStart(index, fps_, 1000)));
        header.push_back(std::byte(NoBlending));
        Put(header);
        Put(image);
    }

    void Finish() override
    {
        if (size_ == 0) Fail("an animation needs a frame");
        // After the frames, where the container keeps its metadata.
        if (!link_.empty()) {
            const std::vector<std::byte> xmp = XmpChunk(link_);
            if (size_ + xmp.size() > sizeLimit_) TooLarge();
            Put(xmp);
        }
        std::vector<std::byte> riffSize;
        PutLE32(riffSize, uint32_t(size_ - ChunkHeaderSize));
        file_->WriteAt(4, riffSize);
        file_->Commit();
    }

private:
    // The file's header, the canvas and the looping, from the first frame.
    void Start(const AnimationFrame& first)
    {
        const bool transparent = first.Transparent >= 0;
        link_ = first.Link;
        std::vector<std::byte> header;
        PutExtendedHeader(header,
                          uint8_t(AnimationFlag | (transparent ? AlphaFlag : 0) | (link_.empty() ? 0 : XmpFlag)),
                          first.Width, first.Height);
        PutTag(header, "ANIM");
        PutLE32(header, 6);
        PutLE32(header, transparent ? 0x00FFFFFFu : 0xFFFFFFFFu); // white, in the order blue, green, red, alpha
        PutLE16(header, 0);                                       // loops endlessly
        if (header.size() > sizeLimit_) TooLarge();
        Put(header);
    }

    [[noreturn]] void TooLarge() const
    {
        throw FileError("Cannot save \"" + path_ + "\": a WebP file holds at most 4 GiB, and the animation would pass it");
    }

    void Put(std::span<const std::byte> bytes)
    {
        file_->Write(bytes);
        size_ += bytes.size();
    }

    std::string path_;
    std::unique_ptr<FileLikeSink> file_;
    int fps_;
    uint64_t sizeLimit_;
    uint64_t size_ = 0; // written so far
    std::string link_;  // the first frame's
};

} // namespace

std::unique_ptr<AnimationWriter> OpenWebPAnimation(const std::string& path, int fps, uint64_t sizeLimit)
{
    return OpenWebPAnimation(std::make_unique<FileSink>(path), path, fps, sizeLimit);
}

std::unique_ptr<AnimationWriter> OpenWebPAnimation(std::unique_ptr<FileLikeSink> sink, const std::string& name, int fps,
                                                   uint64_t sizeLimit)
{
    return std::make_unique<WebPAnimation>(std::move(sink), name, fps, sizeLimit);
}

} // namespace sinevane
