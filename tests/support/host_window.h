#pragma once
// A plain top-level window filled with one colour, to host a widget under test
// so that what the widget leaves undrawn is known.

#include <QColor>
#include <QPalette>
#include <QSize>
#include <QWidget>

namespace sinevane::test {

inline void MakeHostWindow(QWidget& window, const QColor& background, QSize size)
{
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, background);
    window.setPalette(pal);
    window.setAutoFillBackground(true);
    window.resize(size);
}

} // namespace sinevane::test
