// A sweep as a video through FFmpeg's libraries: H.264 in an MP4 file with its
// index at the front, or VP9 in a WebM file.
//
// The render threads turn their pictures into YUV; one thread of the writer's
// own encodes them in order from a short queue, so memory stays flat however
// many frames come. The muxer writes into an unnamed scratch file: moving the
// index to the front reads the file back, which the file layer's writer cannot
// do. Only a finished video is copied through the file layer and put in place;
// a stopped or failed one leaves the old file and no temporary file behind.
#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "core/file_io.h"
#include "core/quoted.h"
#include "export/animation.h"
#include "export/image_encoders.h"
#include "export/image_output.h"

namespace sinevane {

namespace {

namespace fs = std::filesystem;

// Frames converted and waiting for the encoder: enough that a render thread
// seldom waits, few enough that they cost a few MiB at 800.
constexpr std::size_t QueuedFrames = 4;
constexpr std::size_t CopyPiece = std::size_t(1) << 20;

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FormatContextFree {
    void operator()(AVFormatContext* c) const
    {
        if (c->pb) avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleFree {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FormatContext = std::unique_ptr<AVFormatContext, FormatContextFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Scale = std::unique_ptr<SwsContext, ScaleFree>;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

std::string Reason(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

struct VideoCodec {
    const char* Container; // the muxer's name
    const char* Encoder;
    const char* Name;      // in messages
};

VideoCodec CodecOf(ImageFormat format)
{
    if (format == ImageFormat::WebM) return {"webm", "libvpx-vp9", "VP9"};
    return {"mp4", "libx264", "H.264"};
}

// A file with no name, in the folder of the video when the system allows,
// else in the temporary folder: a killed run leaves nothing of it.
FileDescriptor OpenScratch(const std::string& path)
{
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ignored;
    for (const fs::path& where : {folder, fs::temp_directory_path(ignored)}) {
        if (where.empty()) continue;
        const int fd = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) return FileDescriptor(fd);
    }
    std::string pattern = (fs::temp_directory_path(ignored) / "sinevane-video-XXXXXX").string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) throw FileError("Cannot save " + Quoted(path) + ": no scratch file for the video: " + std::strerror(errno));
    ::unlink(pattern.c_str());
    return FileDescriptor(fd);
}

class VideoWriter : public AnimationWriter {
public:
    VideoWriter(ImageFormat format, std::unique_ptr<FileLikeSink> sink, const std::string& name, int fps,
                int quality, const std::atomic<bool>* stop)
        : codec_(CodecOf(format)), name_(name), sink_(std::move(sink)), fps_(fps), quality_(quality), stop_(stop),
          scratch_(OpenScratch(name))
    {
    }

    ~VideoWriter() override
    {
        {
            std::lock_guard lock(mutex_);
            abandoned_ = true;
            closed_ = true;
        }
        changed_.notify_all();
        if (encoder_.joinable()) encoder_.join();
    }

    // The picture as YUV 4:2:0, its three planes one after another.
    AnimationFrame Prepare(const ImageView& view) const override
    {
        // Each render thread keeps its converter for the pictures of its size.
        thread_local struct {
            Scale Context;
            int Width = 0, Height = 0;
        } scale;
        if (!scale.Context || scale.Width != view.Width || scale.Height != view.Height) {
            scale.Context.reset(sws_getContext(view.Width, view.Height, AV_PIX_FMT_BGR0, view.Width, view.Height,
                                               AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr,
                                               nullptr));
            if (!scale.Context) Fail("the pictures cannot be converted to video");
            // BT.709 in the video's range, as the stream says.
            const int* matrix = sws_getCoefficients(SWS_CS_ITU709);
            sws_setColorspaceDetails(scale.Context.get(), matrix, 1, matrix, 0, 0, 1 << 16, 1 << 16);
            scale.Width = view.Width;
            scale.Height = view.Height;
        }
        AnimationFrame frame;
        frame.Width = view.Width;
        frame.Height = view.Height;
        const int chromaWidth = (view.Width + 1) / 2, chromaHeight = (view.Height + 1) / 2;
        const std::size_t luma = std::size_t(view.Width) * std::size_t(view.Height);
        const std::size_t chroma = std::size_t(chromaWidth) * std::size_t(chromaHeight);
        frame.Picture.resize(luma + 2 * chroma);
        auto* planes = reinterpret_cast<uint8_t*>(frame.Picture.data());
        uint8_t* const to[4] = {planes, planes + luma, planes + luma + chroma, nullptr};
        const int toStride[4] = {view.Width, chromaWidth, chromaWidth, 0};
        const auto* from = reinterpret_cast<const uint8_t*>(view.Row0);
        const int fromStride[4] = {int(view.Stride * 4), 0, 0, 0};
        const uint8_t* const fromPlanes[4] = {from, nullptr, nullptr, nullptr};
        sws_scale(scale.Context.get(), fromPlanes, fromStride, 0, view.Height, to, toStride);
        return frame;
    }

    void Add(AnimationFrame frame, int index) override
    {
        if (index == 0) Start(frame.Width, frame.Height);
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queue_.size() < QueuedFrames || failure_; });
        if (failure_) throw FileError(*failure_);
        queue_.push_back(std::move(frame));
        changed_.notify_all();
    }

    void Finish() override
    {
        if (!encoder_.joinable()) Fail("a video needs a frame");
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
        encoder_.join();
        if (failure_) throw FileError(*failure_);
        format_.reset(); // closes the muxer's own file
        CopyToSink();
        sink_->Commit();
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw FileError("Cannot save " + Quoted(name_) + " as " + codec_.Name + " video: " + what);
    }

    void Check(int result, const char* what) const
    {
        if (result < 0) Fail(std::string(what) + ": " + Reason(result));
    }

    bool Stopped() const { return stop_ && *stop_; }

    // The encoder and the file, from the first frame's size.
    void Start(int width, int height)
    {
        // Failures come back as results, told in our words; the libraries say nothing.
        static std::once_flag quiet;
        std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
        const AVCodec* codec = avcodec_find_encoder_by_name(codec_.Encoder);
        if (!codec) Fail(std::string("FFmpeg's libraries here have no ") + codec_.Encoder + " encoder");
        const std::string url = "file:/proc/self/fd/" + std::to_string(scratch_.Get());
        AVFormatContext* format = nullptr;
        Check(avformat_alloc_output_context2(&format, nullptr, codec_.Container, url.c_str()), "no muxer");
        format_.reset(format);
        // The same sweep gives the same file: no random identifier, no date.
        format_->flags |= AVFMT_FLAG_BITEXACT;

        context_.reset(avcodec_alloc_context3(codec));
        if (!context_) Fail("out of memory");
        AVCodecContext& c = *context_;
        c.width = width;
        c.height = height;
        c.pix_fmt = AV_PIX_FMT_YUV420P;
        c.time_base = AVRational{1, fps_};
        c.framerate = AVRational{fps_, 1};
        c.sample_aspect_ratio = AVRational{1, 1};
        c.color_range = AVCOL_RANGE_MPEG;
        c.colorspace = AVCOL_SPC_BT709;
        c.color_primaries = AVCOL_PRI_BT709;
        c.color_trc = AVCOL_TRC_IEC61966_2_1; // the pictures are sRGB
        c.thread_count = 1;                   // this thread of its own; the others render
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        const std::string crf = std::to_string(quality_);
        av_dict_set(&options, "crf", crf.c_str(), 0);
        if (std::string_view(codec_.Encoder) == "libx264") {
            // On one thread near as fast as the frames of a typical figure
            // render on two: the very fast preset with the simplest motion
            // search, whose files are hardly larger than the slow presets' for
            // these pictures of lines on a plain ground (5% over the medium).
            av_dict_set(&options, "preset", "veryfast", 0);
            av_dict_set(&options, "x264-params", "me=dia:subme=1", 0);
        } else {
            c.bit_rate = 0; // the rate factor alone decides
            av_dict_set(&options, "deadline", "good", 0);
            av_dict_set(&options, "cpu-used", "4", 0);
            av_dict_set(&options, "row-mt", "0", 0);
        }
        const int result = avcodec_open2(&c, codec, &options);
        av_dict_free(&options); // what the encoder did not take
        Check(result, "the encoder does not start");

        stream_ = avformat_new_stream(format_.get(), nullptr);
        if (!stream_) Fail("out of memory");
        stream_->time_base = c.time_base;
        stream_->avg_frame_rate = c.framerate;
        stream_->r_frame_rate = c.framerate;
        Check(avcodec_parameters_from_context(stream_->codecpar, &c), "the stream cannot be described");

        Check(avio_open(&format_->pb, url.c_str(), AVIO_FLAG_WRITE), "the scratch file does not open");
        AVDictionary* muxing = nullptr;
        // The index at the front, so that the video plays while it loads.
        if (std::string_view(codec_.Container) == "mp4") av_dict_set(&muxing, "movflags", "+faststart", 0);
        const int written = avformat_write_header(format_.get(), &muxing);
        av_dict_free(&muxing);
        Check(written, "the file's header cannot be written");

        packet_.reset(av_packet_alloc());
        if (!packet_) Fail("out of memory");
        encoder_ = std::thread([this] { Encode(); });
    }

    // The writer's thread: the frames in order, then the encoder's last ones
    // and the file's index.
    void Encode()
    {
        try {
            for (int64_t index = 0;; ++index) {
                AnimationFrame next;
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [this] { return !queue_.empty() || closed_; });
                    if (abandoned_) return;
                    if (queue_.empty()) break;
                    next = std::move(queue_.front());
                    queue_.pop_front();
                }
                changed_.notify_all();
                if (Stopped()) throw FileError("the save was stopped");
                Send(ToFrame(next, index).get());
            }
            Send(nullptr);
            if (Stopped()) throw FileError("the save was stopped");
            Check(av_write_trailer(format_.get()), "the file's index cannot be written");
        } catch (const std::exception& e) {
            std::lock_guard lock(mutex_);
            failure_ = e.what();
            queue_.clear();
            changed_.notify_all();
        }
    }

    Frame ToFrame(const AnimationFrame& from, int64_t index) const
    {
        Frame frame(av_frame_alloc());
        if (!frame) Fail("out of memory");
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = from.Width;
        frame->height = from.Height;
        frame->pts = index;
        Check(av_frame_get_buffer(frame.get(), 0), "out of memory");
        const int chromaWidth = (from.Width + 1) / 2, chromaHeight = (from.Height + 1) / 2;
        const auto* plane = reinterpret_cast<const uint8_t*>(from.Picture.data());
        const int widths[3] = {from.Width, chromaWidth, chromaWidth};
        const int heights[3] = {from.Height, chromaHeight, chromaHeight};
        for (int p = 0; p < 3; ++p) {
            for (int row = 0; row < heights[p]; ++row) {
                std::memcpy(frame->data[p] + std::ptrdiff_t(row) * frame->linesize[p], plane, std::size_t(widths[p]));
                plane += widths[p];
            }
        }
        return frame;
    }

    // One frame to the encoder, or none at the end, and every packet it gives.
    void Send(const AVFrame* frame)
    {
        Check(avcodec_send_frame(context_.get(), frame), "the encoder failed");
        for (;;) {
            const int received = avcodec_receive_packet(context_.get(), packet_.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            Check(received, "the encoder failed");
            if (packet_->duration == 0) packet_->duration = 1; // the last frame lasts as long as the others
            av_packet_rescale_ts(packet_.get(), context_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            Check(av_write_frame(format_.get(), packet_.get()), "the scratch file cannot take the video");
            av_packet_unref(packet_.get());
        }
    }

    void CopyToSink()
    {
        std::vector<std::byte> piece(CopyPiece);
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(scratch_.Get(), piece.data(), piece.size(), at);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) Fail(std::string("the scratch file cannot be read: ") + std::strerror(errno));
            if (got == 0) return;
            sink_->Write(std::span(piece.data(), std::size_t(got)));
            at += got;
        }
    }

    const VideoCodec codec_;
    const std::string name_;
    std::unique_ptr<FileLikeSink> sink_;
    const int fps_;
    const int quality_;
    const std::atomic<bool>* stop_;
    FileDescriptor scratch_;
    FormatContext format_;
    CodecContext context_;
    AVStream* stream_ = nullptr;
    Packet packet_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<AnimationFrame> queue_;
    bool closed_ = false;    // no more frames come
    bool abandoned_ = false; // nor is the video wanted
    std::optional<std::string> failure_;
    std::thread encoder_;
};

} // namespace

bool VideoBuiltIn() { return true; }

std::unique_ptr<AnimationWriter> OpenVideo(ImageFormat format, std::unique_ptr<FileLikeSink> sink,
                                           const std::string& name, int fps, int quality,
                                           const std::atomic<bool>* stop)
{
    return std::make_unique<VideoWriter>(format, std::move(sink), name, fps, quality, stop);
}

} // namespace sinevane
