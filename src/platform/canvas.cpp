#include "platform/canvas.h"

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

Canvas::Canvas(QSize size, const QColor& fill, int scale)
{
    Resize(size, fill, scale);
}

void Canvas::Resize(QSize size, const QColor& fill, int scale)
{
    scale_ = std::max(scale, 1);
    if (size.isEmpty()) {
        image_ = QImage();
        size_ = QSize(0, 0);
        return;
    }
    size_ = size;
    image_ = QImage(size * scale_, QImage::Format_RGB32);
    image_.setDevicePixelRatio(scale_);
    image_.fill(fill.rgb());
}

void Canvas::Changed(const QRect& r)
{
    const QRect clipped = r & QRect(QPoint(0, 0), size_);
    if (!clipped.isEmpty() && OnChange)
        OnChange(clipped);
}

void Canvas::Plot(int x, int y, QRgb c)
{
    if (x < 0 || y < 0 || x >= size_.width() || y >= size_.height())
        return;
    Span(y, x, x + 1, c);
}

// One pixel of the layout is a square of Scale() device pixels.
void Canvas::Span(int y, int x0, int x1, QRgb c)
{
    if (y < 0 || y >= size_.height())
        return;
    for (int dy = 0; dy < scale_; ++dy)
        DeviceSpan(y * scale_ + dy, x0 * scale_, x1 * scale_, c);
}

void Canvas::DeviceSpan(int y, int x0, int x1, QRgb c)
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

// Worked out in device pixels, so that the bends are as fine as the screen.
void Canvas::RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH)
{
    if (right <= left || bottom <= top)
        return;
    const int s = scale_;
    const int width = (right - left) * s, height = (bottom - top) * s;
    cornerW = std::clamp(cornerW * s, 0, width);
    cornerH = std::clamp(cornerH * s, 0, height);

    // The outline is the shape less the same shape shrunk by the pen width
    // with a correspondingly smaller ellipse, so a wide pen stays inside the
    // rectangle and leaves no holes in the bends.
    const int w = penWidth_ * s;
    const std::vector<int> outer = CornerInsets(width, height, cornerW, cornerH);
    const int innerW = width - 2 * w, innerH = height - 2 * w;
    const std::vector<int> inner =
        CornerInsets(innerW, innerH, std::max(cornerW - 2 * w, 0), std::max(cornerH - 2 * w, 0));

    const int dl = left * s, dr = right * s;
    for (int j = 0; j < height; ++j) {
        const int y = top * s + j;
        const int x0 = dl + outer[std::size_t(j)], x1 = dr - outer[std::size_t(j)];
        const int ij = j - w;
        if (ij < 0 || ij >= innerH || innerW <= 0) {
            DeviceSpan(y, x0, x1, pen_);
            continue;
        }
        const int i0 = std::max(dl + w + inner[std::size_t(ij)], x0);
        const int i1 = std::min(dr - w - inner[std::size_t(ij)], x1);
        if (i0 >= i1) {
            DeviceSpan(y, x0, x1, pen_);
            continue;
        }
        DeviceSpan(y, x0, i0, pen_);
        DeviceSpan(y, i0, i1, brush_);
        DeviceSpan(y, i1, x1, pen_);
    }
    Changed(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void Canvas::DrawImage(int x, int y, const QImage& picture)
{
    if (picture.isNull() || image_.isNull())
        return;
    QImage src = picture.format() == QImage::Format_RGB32
                     ? picture
                     : picture.convertToFormat(QImage::Format_RGB32);
    const QSize logical = picture.deviceIndependentSize().toSize();
    const QSize device = logical * scale_;
    if (src.size() != device) {
        // A whole multiple of a picture keeps hard edges; anything else
        // is averaged rather than lose whole rows.
        const bool whole = device.width() % src.width() == 0 && device.height() % src.height() == 0;
        src = src.scaled(device, Qt::IgnoreAspectRatio, whole ? Qt::FastTransformation : Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32);
    }
    const QPoint at(x * scale_, y * scale_);
    const QRect target = QRect(at, device) & image_.rect();
    if (target.isEmpty())
        return;
    // A straight copy, row by row. The top byte of an RGB32 pixel is unused:
    // every reader of the image takes the pixel as opaque whatever it holds.
    uchar* bits = image_.bits();
    const qsizetype line = image_.bytesPerLine();
    const auto rowBytes = std::size_t(target.width()) * sizeof(QRgb);
    for (int ty = target.top(); ty <= target.bottom(); ++ty) {
        const uchar* from = src.constScanLine(ty - at.y()) + (target.left() - at.x()) * int(sizeof(QRgb));
        std::memcpy(bits + ty * line + target.left() * qsizetype(sizeof(QRgb)), from, rowBytes);
    }
    Changed(QRect(QPoint(x, y), logical));
}

void Canvas::ShowImage(const QImage& picture)
{
    if (image_.isNull() || picture.size() != image_.size() || picture.format() != QImage::Format_RGB32 ||
        picture.devicePixelRatio() != scale_) {
        DrawImage(0, 0, picture);
        return;
    }
    image_ = picture;
    Changed(QRect(QPoint(0, 0), size_));
}

void Canvas::SetPixel(int x, int y, const QColor& c)
{
    Plot(x, y, c.rgb());
    Changed(QRect(x, y, 1, 1));
}

QColor Canvas::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= size_.width() || y >= size_.height())
        return QColor();
    return QColor(reinterpret_cast<const QRgb*>(image_.constScanLine(y * scale_))[x * scale_] | 0xFF000000u);
}

} // namespace sinevane
