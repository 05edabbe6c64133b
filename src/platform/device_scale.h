#pragma once
// How many device pixels across each pixel of the layout is drawn with.

#include <QtGlobal>

class QWidget;

namespace sinevane {

constexpr int MaxDeviceScale = 8;

// The screen's device pixel ratio as a whole number, rounded up when the
// desktop's factor is fractional: everything is drawn at the next whole
// factor and Qt reduces it smoothly to the screen, never enlarges it. At a
// whole factor it is the factor, and pictures show pixel for pixel.
int DeviceScale(qreal ratio);
// The ratio of the screen the widget is on.
int DeviceScale(const QWidget& widget);

} // namespace sinevane
