#pragma once
// A widget whose pixels live in a retained image: code may draw on it at any
// time, and the drawing shows at once. A paint notification asks the owner to
// redraw the whole image whenever the system needs it redrawn (first show,
// size change, uncovering, Invalidate), but not merely to show fresh drawing.
// As a window of its own it also repaints when it is exposed or activated
// again: the window system would otherwise show an uncovered window from a
// stored copy without asking it to paint.
//
// A widget that Tab can reach shows the style's focus frame over its image
// while it has the focus, and Space presses it as the left mouse button does.

#include "platform/accessible.h"
#include "platform/canvas.h"
#include "platform/tagged.h"

#include <QColor>
#include <QPoint>
#include <QRegion>
#include <QWidget>

#include <functional>

namespace sinevane {

class CanvasWidget : public QWidget, public Tagged, public Described {
    Q_OBJECT
public:
    explicit CanvasWidget(QWidget* parent = nullptr);

    // The drawing surface. It follows the widget's size from the first show
    // on; Qt tells a hidden widget of a new size only when it shows, so code
    // that draws on or reads a widget not yet shown calls EnsureSize first.
    sinevane::Canvas& Canvas() { return canvas_; }
    const sinevane::Canvas& Canvas() const { return canvas_; }
    // Gives the image the widget's size, when it has another, as the bare
    // background; marks the widget for a paint notification then.
    void EnsureSize();

    // The background: the parent's window colour unless set here.
    QColor Color() const;
    void SetColor(const QColor& c);

    // Marks the whole widget for a repaint with a paint notification.
    void Invalidate();

    void SetDesigning(bool on) { designing_ = on; }
    bool Designing() const { return designing_; }

    std::function<void()> OnPaint;
    std::function<void(Qt::MouseButton, QPoint)> OnMouseDown;
    std::function<void(Qt::MouseButton, QPoint)> OnMouseUp;
    std::function<void(QPoint)> OnMouseMove;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;
    // The wheel turned over the widget, in eighths of a degree: 120 a notch.
    std::function<void(QPoint angle)> OnWheel;
    // The keyboard modifiers of the mouse event being handled.
    Qt::KeyboardModifiers EventModifiers() const { return modifiers_; }

protected:
    // The notifications; each default calls its slot if one is set.
    virtual void Paint();
    virtual void MouseDown(Qt::MouseButton button, QPoint pos);
    virtual void MouseUp(Qt::MouseButton button, QPoint pos);
    virtual void MouseMove(QPoint pos);
    virtual void MouseEnter();
    virtual void MouseLeave();
    // Where the focus frame goes; the whole widget unless said otherwise.
    virtual QRect FocusFrame() const { return rect(); }
    // Shows the image again over `r`, with the focus frame, without a paint
    // notification: for a focus frame that moves.
    void ShowAgain(const QRect& r);

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void CanvasChanged(const QRect& r);

    sinevane::Canvas canvas_;
    QColor color_;
    bool colorSet_ = false;
    Qt::KeyboardModifiers modifiers_;
    bool designing_ = false;
    bool needsPaint_ = true;  // the next paint event must notify
    bool painting_ = false;   // inside the notification: the blit follows anyway
    QRegion drawn_;           // changed by the canvas since the last paint event
};

} // namespace sinevane
