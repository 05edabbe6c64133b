#pragma once
// An animation the page saves: the frames of the sweeps over settings fixed when
// it starts, drawn and encoded a few at a time, so that the page stays
// responsive, into the file sinevane-render writes for the same sweep.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "export/animation.h"
#include "export/image_encoders.h"
#include "export/image_view.h"
#include "renderer/renderer.h"
#include "core/settings.h"
#include "core/sweep.h"

namespace sinevane {

// A file the page takes as it is made: each write kept, with its place,
// until the page takes it, so that the module holds only what came since.
// A write over earlier bytes (an animated WebP's size at its start) is a
// piece of its own.
class PieceSink : public FileLikeSink {
public:
    struct Piece {
        std::uint64_t Position = 0;
        std::vector<std::byte> Bytes;
    };

    void Write(std::span<const std::byte> bytes) override;
    bool Rewritable() const override { return true; }
    void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) override;
    void Commit() override {}

    std::vector<Piece>& Pieces() { return pieces_; }
    void DropPieces() { pieces_.clear(); }

private:
    std::vector<Piece> pieces_;
    std::uint64_t size_ = 0;
    bool appending_ = false; // the last piece ends where the file does
};

// What a save of `frames` frames `side` pixels a side takes, in bytes: the
// most the module holds at once (the surface, the encoder's work on a frame,
// and the file where it is kept whole), and about how large the file comes
// out. Measured on typical figures; a busy one makes a larger file.
struct SaveCost {
    double Memory = 0;
    double File = 0;
};
SaveCost CostOf(ImageFormat format, int side, int frames, bool streamed);

class AnimationSave {
public:
    // Throws FileError for a format without animations. Streamed, the file's
    // bytes wait in Pieces() for the page to take them; else the whole file
    // comes from TakeFile once done.
    AnimationSave(ImageFormat format, const DrawingSettings& base, const SweepMotion& motion, int frames, int fps,
                  int side, Background background, bool streamed = false);

    // Draws and adds the next frames, at most `count`, and finishes the file
    // after the last. Throws FileError, or bad_alloc where memory runs out.
    void Add(int count);
    int FramesDone() const { return next_; }
    int Side() const { return side_; }
    bool Done() const { return next_ == frames_; }
    // The whole file, once done; empty when streamed.
    std::vector<std::byte> TakeFile() { return whole_ ? std::move(whole_->Bytes) : std::vector<std::byte>{}; }
    PieceSink* Pieces() { return pieces_; }

private:
    DrawingSettings base_;
    SweepMotion motion_;
    int frames_;
    int side_;
    Background background_;
    std::unique_ptr<Renderer> renderer_;
    MemorySink* whole_ = nullptr; // owned by the writer, as is the one below
    PieceSink* pieces_ = nullptr;
    std::unique_ptr<AnimationWriter> writer_;
    int next_ = 0;
};

// A PNG picture the page saves: drawn at once, then encoded a few rows at a
// time, so that the page can tell how far it is; the command line's file.
class PictureSave {
public:
    PictureSave(const DrawingSettings& settings, int side, Background background, int threads);

    void Add(int rows);
    int RowsDone() const { return encoder_->RowsDone(); }
    int Side() const { return side_; }
    bool Done() const { return encoder_->Done(); }
    std::vector<std::byte> TakeFile() { return std::move(file_.Bytes); }

private:
    int side_;
    std::unique_ptr<Renderer> renderer_;
    MemorySink file_;
    std::unique_ptr<PngEncoder> encoder_;
};

} // namespace sinevane
