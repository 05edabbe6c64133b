#pragma once
// A drawing surface over a retained RGB32 image with the few operations the
// program draws with. Every pixel it sets is the pixel a caller reads back:
// no antialiasing.
//
// Coordinates are the layout's pixels. On a high-density screen the image
// holds Scale() x Scale() device pixels for each of them, so that a line one
// pixel wide is Scale() device pixels wide and pictures made for the scale
// are shown pixel for pixel.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>

namespace sinevane {

// The program's colour values are 0x00BBGGRR (red in the lowest byte).
QColor FromColorRef(uint32_t bgr);

class Canvas {
public:
    Canvas() = default;
    explicit Canvas(QSize size, const QColor& fill = Qt::white, int scale = 1);

    // A new image of the given size, every pixel `fill`. Reports nothing:
    // the owner knows it replaced the whole surface. Scales below 1 count as 1.
    void Resize(QSize size, const QColor& fill, int scale = 1);
    // The device pixels, with Scale() as their device pixel ratio.
    const QImage& Image() const { return image_; }
    QSize Size() const { return size_; }
    int Scale() const { return scale_; }

    void SetPenColor(const QColor& c) { pen_ = c.rgb(); }
    QColor PenColor() const { return QColor(pen_); }
    // Values below 1 count as 1.
    void SetPenWidth(int w) { penWidth_ = w < 1 ? 1 : w; }
    int PenWidth() const { return penWidth_; }
    void SetBrushColor(const QColor& c) { brush_ = c.rgb(); }
    QColor BrushColor() const { return QColor(brush_); }
    QPoint PenPos() const { return pos_; }

    // Right and bottom are exclusive; an empty or inverted rectangle draws nothing.
    void FillRect(int left, int top, int right, int bottom);
    void MoveTo(int x, int y) { pos_ = QPoint(x, y); }
    // Covers the start point and stops one pixel short of (x, y), which
    // becomes the new pen position.
    void LineTo(int x, int y);
    // The outline lies inside (left, top)-(right, bottom), right and bottom
    // exclusive, PenWidth pixels thick; the rest is filled with the brush.
    // The corners are quarters of a cornerW x cornerH ellipse.
    void RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH);
    // The picture covers its device-independent size: pixel for pixel when
    // made for this scale, else resampled.
    void DrawImage(int x, int y, const QImage& picture);
    // Makes an RGB32 picture of the canvas's device size and scale the whole
    // image without copying it (any other picture is drawn at (0, 0) as
    // DrawImage does).
    // The canvas then reads the picture's pixels until it is drawn on, which
    // gives it a copy of its own: a picture that views another owner's memory
    // shows that owner's later writes whenever the canvas is painted.
    void ShowImage(const QImage& picture);
    void SetPixel(int x, int y, const QColor& c);
    // Invalid colour outside the image. The top-left device pixel of (x, y).
    QColor Pixel(int x, int y) const;

    // Told the rectangle each operation changed (already clipped to the image).
    std::function<void(const QRect&)> OnChange;

private:
    void Changed(const QRect& r);
    void Plot(int x, int y, QRgb c);          // clipped single pixel
    void Span(int y, int x0, int x1, QRgb c); // clipped run [x0, x1)
    void DeviceSpan(int y, int x0, int x1, QRgb c); // the same in device pixels

    QImage image_;
    QSize size_;
    int scale_ = 1;
    QRgb pen_ = qRgb(0, 0, 0);
    QRgb brush_ = qRgb(255, 255, 255);
    int penWidth_ = 1;
    QPoint pos_;
};

} // namespace sinevane
