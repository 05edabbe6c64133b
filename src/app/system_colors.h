#pragma once
// The window's fixed colours: the desktop colours it is drawn in and the named
// colours of its frames and captions, all in one place.

#include <QColor>

namespace sinevane::colors {

// Fixed, not taken from the desktop theme: the frames and boxes are drawn
// against these exact colours.
inline const QColor ButtonFace{212, 208, 200};
inline const QColor WindowText{0, 0, 0};
inline const QColor InactiveCaption{128, 128, 128};

inline const QColor Black{0, 0, 0};
inline const QColor Gray{128, 128, 128};
inline const QColor Silver{192, 192, 192};
inline const QColor Blue{0, 0, 255};
inline const QColor Red{255, 0, 0};
inline const QColor Green{0, 128, 0};

} // namespace sinevane::colors
