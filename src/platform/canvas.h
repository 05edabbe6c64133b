#pragma once
// A drawing surface over a retained RGB32 image with the few operations the
// program draws with. Every pixel it sets is the pixel a caller reads back:
// no antialiasing, no scaling.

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
    explicit Canvas(QSize size, const QColor& fill = Qt::white);

    // A new image of the given size, every pixel `fill`. Reports nothing:
    // the owner knows it replaced the whole surface.
    void Resize(QSize size, const QColor& fill);
    const QImage& Image() const { return image_; }
    QSize Size() const { return image_.size(); }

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
    void DrawImage(int x, int y, const QImage& picture);
    // Makes an RGB32 picture of the canvas's size the whole image without
    // copying it (any other picture is drawn at (0, 0) as DrawImage does).
    // The canvas then reads the picture's pixels until it is drawn on, which
    // gives it a copy of its own: a picture that views another owner's memory
    // shows that owner's later writes whenever the canvas is painted.
    void ShowImage(const QImage& picture);
    void SetPixel(int x, int y, const QColor& c);
    // Invalid colour outside the image.
    QColor Pixel(int x, int y) const;

    // Told the rectangle each operation changed (already clipped to the image).
    std::function<void(const QRect&)> OnChange;

private:
    void Changed(const QRect& r);
    void Plot(int x, int y, QRgb c);          // clipped single pixel
    void Span(int y, int x0, int x1, QRgb c); // clipped run [x0, x1)

    QImage image_;
    QRgb pen_ = qRgb(0, 0, 0);
    QRgb brush_ = qRgb(255, 255, 255);
    int penWidth_ = 1;
    QPoint pos_;
};

} // namespace sinevane
