/*
 * Shows a picture with one colour cut out and acts as a push button. Both SetPicture overloads end
 * in ShowPicture, which prepares the pixels and fixes the widget's size; painting asks a source
 * again when the device scale has changed. Mouse, Space and the accessible press all meet in
 * Clicked.
 */
#include "platform/picture_widget.h"

#include "platform/application.h"
#include "platform/device_scale.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <utility>

namespace sinevane {

PictureWidget::PictureWidget(QWidget* parent)
    : QWidget(parent)
{
    // Without tracking, OnMouseMove would be called only while a button is down.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    Access.Role = QAccessible::Button;
    Access.Press = [this] { Clicked(); };
    InstallAccessibleFactory();
}

void PictureWidget::SetPicture(const QImage& picture)
{
    // A source left from before would replace this picture at the next change of scale.
    source_ = nullptr;
    ShowPicture(picture);
}

// The source is called at once, so it must not be empty.
void PictureWidget::SetPicture(PictureSource source)
{
    source_ = std::move(source);
    sourceScale_ = DeviceScale(*this);
    ShowPicture(source_(sourceScale_));
}

void PictureWidget::ShowPicture(const QImage& picture)
{
    picture_ = picture;
    shown_ = QImage();
    if (!picture.isNull()) {
        // The image may still share its pixels with picture_ here; scanLine detaches it, so
        // Picture() keeps the uncut original.
        shown_ = picture.convertToFormat(QImage::Format_ARGB32);
        // The mask drops alpha: pixels match on red, green and blue alone.
        const QRgb key = shown_.pixel(0, shown_.height() - 1) & 0x00FFFFFFu;
        for (int y = 0; y < shown_.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(shown_.scanLine(y));
            for (int x = 0; x < shown_.width(); ++x)
                if ((row[x] & 0x00FFFFFFu) == key)
                    row[x] = 0;
        }
    }
    // A 64 by 64 picture with a pixel ratio of 2 makes the widget 32 by 32.
    setFixedSize(picture.deviceIndependentSize().toSize());
    update();
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    if (source_ && sourceScale_ != DeviceScale(*this)) {
        // Moved to a screen of another density.
        sourceScale_ = DeviceScale(*this);
        // sourceScale_ is already updated, so the repaint this requests does not ask the source
        // again.
        ShowPicture(source_(sourceScale_));
    }
    QPainter painter(this);
    // On a 1.5 screen the source draws at 2 and the result is reduced, which needs smoothing; at
    // equal ratios pixels are copied unblended.
    if (devicePixelRatioF() != picture_.devicePixelRatio())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!shown_.isNull())
        painter.drawImage(QRect(QPoint(0, 0), size()), shown_);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void PictureWidget::Clicked()
{
    RunHandler([this] {
        if (OnClick)
            OnClick();
    });
}

void PictureWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        Clicked();
    else
        QWidget::keyPressEvent(event);
}

void PictureWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void PictureWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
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
    // Cleared before the position test, so a release outside cancels the click for good.
    pressed_ = false;
    if (rect().contains(event->position().toPoint()))
        Clicked();
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event)
{
    RunHandler([&] {
        if (OnMouseMove)
            OnMouseMove(event->position().toPoint());
    });
}

} // namespace sinevane
