#pragma once
// An animation the page saves: the frames of the sweeps over settings fixed when
// it starts, drawn and encoded a few at a time, so that the page stays
// responsive, into the file sinevane-render writes for the same sweep.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "export/animation.h"
#include "export/image_view.h"
#include "renderer/renderer.h"
#include "core/settings.h"
#include "core/sweep.h"

namespace sinevane {

class AnimationSave {
public:
    // Throws FileError for a format without animations.
    AnimationSave(ImageFormat format, const DrawingSettings& base, const SweepMotion& motion, int frames, int fps,
                  int side, Background background);

    // Draws and adds the next frames, at most `count`, and finishes the file
    // after the last. Throws FileError, or bad_alloc where memory runs out.
    void Add(int count);
    int FramesDone() const { return next_; }
    int Side() const { return side_; }
    bool Done() const { return next_ == frames_; }
    // The whole file, once done.
    std::vector<std::byte> TakeFile() { return std::move(file_->Bytes); }

private:
    DrawingSettings base_;
    SweepMotion motion_;
    int frames_;
    int side_;
    Background background_;
    std::unique_ptr<Renderer> renderer_;
    MemorySink* file_; // owned by the writer
    std::unique_ptr<AnimationWriter> writer_;
    int next_ = 0;
};

} // namespace sinevane
