#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace sinevane {

QColor FromColorRef(uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

Canvas::Canvas(QSize size, const QColor& fill)
{
    Resize(size, fill);
}

void Canvas::Resize(QSize size, const QColor& fill)
{
    if (size.isEmpty()) {
        image_ = QImage();
        return;
    }
    image_ = QImage(size, QImage::Format_RGB32);
    image_.fill(fill.rgb());
}

void Canvas::Changed(const QRect& r)
{
    const QRect clipped = r & image_.rect();
    if (!clipped.isEmpty() && OnChange)
        OnChange(clipped);
}

void Canvas::Plot(int x, int y, QRgb c)
{
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return;
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = c;
}

void Canvas::Span(int y, int x0, int x1, QRgb c)
{
    if (y < 0 || y >= image_.height())
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, image_.width());
    if (x0 >= x1)
        return;
    QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
    std::fill(row + x0, row + x1, c);
}

void Canvas::FillRect(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    for (int y = top; y < bottom; ++y)
        Span(y, left, right, brush_);
    Changed(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void Canvas::LineTo(int x, int y)
{
    const QPoint from = pos_;
    pos_ = QPoint(x, y);
    if (from == pos_)
        return;

    // A wide pen stamps a square on every pixel of the thin line; its offset
    // keeps width w centred the same way for every direction.
    const int w = penWidth_;
    const int back = (w - 1) / 2;
    int minX = from.x(), maxX = from.x(), minY = from.y(), maxY = from.y();
    auto put = [&](int px, int py) {
        for (int sy = 0; sy < w; ++sy)
            Span(py - back + sy, px - back, px - back + w, pen_);
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    };

    // Integer Bresenham; the end point itself is left out.
    int x0 = from.x(), y0 = from.y();
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    while (x0 != x || y0 != y) {
        put(x0, y0);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    Changed(QRect(QPoint(minX - back, minY - back), QPoint(maxX - back + w - 1, maxY - back + w - 1)));
}

namespace {

// For each row of a width x height rounded rectangle, how many pixels the
// corner ellipse cuts off at either side. A pixel belongs to the shape when
// its centre lies inside; rows are mirrored so the shape is symmetric.
std::vector<int> CornerInsets(int width, int height, int cornerW, int cornerH)
{
    std::vector<int> insets(std::size_t(std::max(height, 0)), 0);
    const double rx = std::clamp(cornerW, 0, width) / 2.0;
    const double ry = std::clamp(cornerH, 0, height) / 2.0;
    if (rx <= 0 || ry <= 0)
        return insets;
    for (int j = 0; j < height; ++j) {
        const int fromEdge = std::min(j, height - 1 - j);
        const double dy = ry - (fromEdge + 0.5);
        if (dy <= 0)
            continue;
        const double halfWidth = rx * std::sqrt(1.0 - (dy / ry) * (dy / ry));
        int k = 0;
        while (k + 0.5 < rx - halfWidth && 2 * k < width)
            ++k;
        insets[std::size_t(j)] = k;
    }
    return insets;
}

} // namespace

void Canvas::RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH)
{
    const int width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0)
        return;
    cornerW = std::clamp(cornerW, 0, width);
    cornerH = std::clamp(cornerH, 0, height);

    // The outline is the shape less the same shape shrunk by the pen width
    // with a correspondingly smaller ellipse, so a wide pen stays inside the
    // rectangle and leaves no holes in the bends.
    const int w = penWidth_;
    const std::vector<int> outer = CornerInsets(width, height, cornerW, cornerH);
    const int innerW = width - 2 * w, innerH = height - 2 * w;
    const std::vector<int> inner =
        CornerInsets(innerW, innerH, std::max(cornerW - 2 * w, 0), std::max(cornerH - 2 * w, 0));

    for (int j = 0; j < height; ++j) {
        const int y = top + j;
        const int x0 = left + outer[std::size_t(j)], x1 = right - outer[std::size_t(j)];
        const int ij = j - w;
        if (ij < 0 || ij >= innerH || innerW <= 0) {
            Span(y, x0, x1, pen_);
            continue;
        }
        const int i0 = std::max(left + w + inner[std::size_t(ij)], x0);
        const int i1 = std::min(right - w - inner[std::size_t(ij)], x1);
        if (i0 >= i1) {
            Span(y, x0, x1, pen_);
            continue;
        }
        Span(y, x0, i0, pen_);
        Span(y, i0, i1, brush_);
        Span(y, i1, x1, pen_);
    }
    Changed(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void Canvas::DrawImage(int x, int y, const QImage& picture)
{
    if (picture.isNull() || image_.isNull())
        return;
    const QImage src = picture.format() == QImage::Format_RGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    const QRect target = QRect(QPoint(x, y), src.size()) & image_.rect();
    if (target.isEmpty())
        return;
    // A straight copy, row by row. The top byte of an RGB32 pixel is unused:
    // every reader of the image takes the pixel as opaque whatever it holds.
    uchar* bits = image_.bits();
    const qsizetype line = image_.bytesPerLine();
    const auto rowBytes = std::size_t(target.width()) * sizeof(QRgb);
    for (int ty = target.top(); ty <= target.bottom(); ++ty) {
        const uchar* from = src.constScanLine(ty - y) + (target.left() - x) * int(sizeof(QRgb));
        std::memcpy(bits + ty * line + target.left() * qsizetype(sizeof(QRgb)), from, rowBytes);
    }
    Changed(target);
}

void Canvas::ShowImage(const QImage& picture)
{
    if (image_.isNull() || picture.size() != image_.size() || picture.format() != QImage::Format_RGB32) {
        DrawImage(0, 0, picture);
        return;
    }
    image_ = picture;
    Changed(image_.rect());
}

void Canvas::SetPixel(int x, int y, const QColor& c)
{
    Plot(x, y, c.rgb());
    Changed(QRect(x, y, 1, 1));
}

QColor Canvas::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return QColor();
    return QColor(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x] | 0xFF000000u);
}

} // namespace sinevane
