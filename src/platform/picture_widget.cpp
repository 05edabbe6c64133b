#include "picture_widget.h"

#include "application.h"

#include <QMouseEvent>
#include <QPainter>

namespace sinevane {

PictureWidget::PictureWidget(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void PictureWidget::SetPicture(const QImage& picture)
{
    picture_ = picture;
    shown_ = QImage();
    if (!picture.isNull()) {
        shown_ = picture.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = shown_.pixel(0, shown_.height() - 1) & 0x00FFFFFFu;
        for (int y = 0; y < shown_.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(shown_.scanLine(y));
            for (int x = 0; x < shown_.width(); ++x)
                if ((row[x] & 0x00FFFFFFu) == key)
                    row[x] = 0;
        }
    }
    setFixedSize(picture.size());
    update();
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    if (shown_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QRect(QPoint(0, 0), shown_.size()), shown_);
}

void PictureWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    if (rect().contains(event->position().toPoint()))
        RunHandler([this] {
            if (OnClick)
                OnClick();
        });
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event)
{
    RunHandler([&] {
        if (OnMouseMove)
            OnMouseMove(event->position().toPoint());
    });
}

} // namespace sinevane
