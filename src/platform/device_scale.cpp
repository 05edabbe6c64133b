#include "platform/device_scale.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace sinevane {

int DeviceScale(qreal ratio)
{
    // Ratios such as 2.0000001 come from Xft.dpi divided by 96.
    const int whole = int(std::ceil(ratio - 1e-4));
    return std::clamp(whole, 1, MaxDeviceScale);
}

int DeviceScale(const QWidget& widget) { return DeviceScale(widget.devicePixelRatioF()); }

} // namespace sinevane
