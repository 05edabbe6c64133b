#include "web/animation_save.h"

#include <algorithm>
#include <string>

#include "export/image_formats.h"
#include "core/render_figure.h"
#include "export/surface_view.h"

namespace sinevane {

AnimationSave::AnimationSave(ImageFormat format, const DrawingSettings& base, const SweepMotion& motion, int frames,
                             int fps, int side, Background background)
    : base_(base)
    , motion_(motion)
    , frames_(frames)
    , side_(side)
    , background_(background)
    , renderer_(MakeRenderer(side))
{
    auto memory = std::make_unique<MemorySink>();
    file_ = memory.get();
    writer_ = OpenAnimation(format, std::move(memory), std::string("sinevane.") + FormatInfo(format).Extension, fps);
}

void AnimationSave::Add(int count)
{
    if (Done()) return;
    for (const int last = std::min(frames_, next_ + std::max(count, 0)); next_ < last; ++next_) {
        const DrawingSettings frame = FrameSettings(base_, motion_, next_, frames_);
        RenderFigure(*renderer_, frame);
        writer_->Add(writer_->Prepare(SurfaceView(*renderer_, background_, frame)), next_);
    }
    if (Done()) writer_->Finish();
}

} // namespace sinevane
