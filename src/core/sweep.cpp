#include "sweep.h"

#include <algorithm>
#include <cmath>

namespace sinevane {

double SweepValue(const SweepRange& sweep, int frame, int frames)
{
    // The last frame is TO itself, and no rounding of the sum strays beyond TO.
    if (frame == frames - 1) return sweep.To;
    const double v = sweep.From + (sweep.To - sweep.From) * double(frame) / double(frames - 1);
    return std::clamp(v, std::min(sweep.From, sweep.To), std::max(sweep.From, sweep.To));
}

DrawingSettings FrameSettings(DrawingSettings base, const SweepRange& sweep, int frame, int frames)
{
    const double v = SweepValue(sweep, frame, frames);
    if (sweep.Setting == SweptSetting::Steps) {
        base.StepCount = uint16_t(std::round(v)); // halves away from zero
    } else {
        base.Coefficients[std::size_t(sweep.Setting)] = float(v);
    }
    return base;
}

uint8_t SweptValueIndex(SweptSetting setting)
{
    return setting == SweptSetting::Steps ? StepCountValue : uint8_t(1 + int(setting));
}

} // namespace sinevane
