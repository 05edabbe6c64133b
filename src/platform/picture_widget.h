#pragma once
// Shows a picture at its own size (its device-independent size: a picture
// drawn for a high-density screen shows pixel for pixel). The colour of the
// picture's bottom-left pixel is not drawn, so the parent shows through there. Reached with Tab, it
// shows the style's focus frame, and Space clicks it.

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>

#include "platform/accessible.h"
#include "platform/tagged.h"

namespace sinevane {

class PictureWidget : public QWidget, public Tagged, public Described {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr);

    // Draws the picture for a device scale (see DeviceScale): that many
    // device pixels across each pixel of its size.
    using PictureSource = std::function<QImage(int scale)>;

    void SetPicture(const QImage& picture);
    // Asked again whenever the widget's screen wants another scale.
    void SetPicture(PictureSource source);
    const QImage& Picture() const { return picture_; }

    // A left press and release both inside the widget, or Space.
    std::function<void()> OnClick;
    std::function<void(QPoint)> OnMouseMove;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Clicked();
    void ShowPicture(const QImage& picture);

    PictureSource source_;
    int sourceScale_ = 0; // the scale the source was last asked for
    QImage picture_;
    QImage shown_; // the picture with its transparent colour cleared
    bool pressed_ = false;
};

} // namespace sinevane
