/*
 * Shows a retained canvas as a widget and passes input on to replaceable handlers. Drawing on the
 * canvas reports a rectangle, which is gathered in drawn_ and asks for a paint event. That event
 * copies the image to the screen and runs Paint first only when needsPaint_ is set or an area is
 * asked for that the canvas did not itself report. Input and Paint go through RunHandler, so an
 * exception in them does not reach the event loop.
 */
#include "platform/canvas_widget.h"

#include "platform/application.h"
#include "platform/device_scale.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>
#include <QWindow>

namespace sinevane {

CanvasWidget::CanvasWidget(QWidget* parent)
    : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is held.
    setMouseTracking(true);
    // Every pixel comes from the image, so Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    canvas_.OnChange = [this](const QRect& r) { CanvasChanged(r); };
    InstallAccessibleFactory();
}

void CanvasWidget::EnsureSize()
{
    // The scale is compared too, as it can change while the size stays, for instance on a move to
    // another screen.
    if (canvas_.Size() == size() && canvas_.Scale() == DeviceScale(*this))
        return;
    canvas_.Resize(size(), Color(), DeviceScale(*this));
    drawn_ = QRegion();
    needsPaint_ = true;
}

void CanvasWidget::CanvasChanged(const QRect& r)
{
    // Drawing while hidden is shown by the paint that comes with showing.
    if (!isVisible())
        return;
    // Recorded even during Paint, where update is held back: paintEvent itself asks for whatever
    // still has to be shown.
    drawn_ += r;
    if (!painting_)
        update(r);
}

QColor CanvasWidget::Color() const
{
    if (colorSet_)
        return color_;
    // Until SetColor is called the background follows the parent's palette, so the widget blends
    // into what surrounds it.
    const QWidget* from = parentWidget() ? parentWidget() : this;
    return from->palette().color(QPalette::Window);
}

void CanvasWidget::SetColor(const QColor& c)
{
    color_ = c;
    colorSet_ = true;
    Invalidate();
}

void CanvasWidget::Invalidate()
{
    needsPaint_ = true;
    update();
}

void CanvasWidget::Paint()
{
    if (OnPaint)
        OnPaint();
}

void CanvasWidget::MouseDown(Qt::MouseButton button, QPoint pos)
{
    if (OnMouseDown)
        OnMouseDown(button, pos);
}

void CanvasWidget::MouseUp(Qt::MouseButton button, QPoint pos)
{
    if (OnMouseUp)
        OnMouseUp(button, pos);
}

void CanvasWidget::MouseMove(QPoint pos)
{
    if (OnMouseMove)
        OnMouseMove(pos);
}

void CanvasWidget::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter();
}

void CanvasWidget::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave();
}

void CanvasWidget::paintEvent(QPaintEvent* event)
{
    EnsureSize();
    const QRegion asked = event->region();
    // The image can be shown as it stands only if every pixel asked for was drawn since the last
    // paint. After SetPixel(5, 5) the event asks for that one pixel and Paint is skipped; an event
    // for a 10 x 10 area around it runs Paint in full.
    const bool onlyOwnDrawing = !needsPaint_ && !drawn_.isEmpty() && (asked - drawn_).isEmpty();
    if (!onlyOwnDrawing) {
        // Start from the bare background, as a system erases a window
        // before asking it to paint.
        needsPaint_ = false;
        // This wipes the whole image, so drawing done outside Paint survives a full repaint only
        // if Paint draws it again.
        canvas_.Resize(size(), Color(), DeviceScale(*this));
        drawn_ = QRegion();
        painting_ = true;
        // RunHandler catches what Paint throws, so painting_ is reset below and later drawing asks
        // for updates again.
        RunHandler([this] { Paint(); });
        painting_ = false;
    }

    QPainter painter(this);
    // Drawn at the next whole factor on a screen of a fractional one.
    if (devicePixelRatioF() != canvas_.Scale())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), canvas_.Size()), canvas_.Image());
    // The frame goes on the widget and not into the canvas, so copying the image again is enough
    // to remove it.
    if (hasFocus() && (focusPolicy() & Qt::TabFocus)) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = FocusFrame();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }

    // Drawing outside the asked region still has to reach the screen.
    const QRegion rest = drawn_ - asked;
    // The painter is clipped to the asked region. If 10 x 10 was asked for and Paint filled 50 x
    // 50, the remainder stays in drawn_, and the update for it finds everything already drawn and
    // does not run Paint again.
    drawn_ = rest;
    if (!rest.isEmpty())
        update(rest);
}

void CanvasWidget::ShowAgain(const QRect& r)
{
    // Counting the area as drawn lets a focus change copy the image without running Paint.
    drawn_ += r;
    update(r);
}

void CanvasWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (focusPolicy() & Qt::TabFocus)
        ShowAgain(rect());
}

void CanvasWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (focusPolicy() & Qt::TabFocus)
        ShowAgain(rect());
}

void CanvasWidget::keyPressEvent(QKeyEvent* event)
{
    // Space acts as a left press at the centre of a widget that Tab can reach; repeats are left
    // out so that a held key presses once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && (focusPolicy() & Qt::TabFocus)) {
        RunHandler([this] { MouseDown(Qt::LeftButton, rect().center()); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void CanvasWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resized at once, so that drawing done before the next paint event meets a canvas of the
    // right size.
    EnsureSize();
    Invalidate();
}

void CanvasWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Exposes go to the window, not to the widget.
    if (isWindow() && windowHandle())
        windowHandle()->installEventFilter(this);
    Invalidate();
}

void CanvasWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only a top-level widget that has just become active repaints; losing activation changes
    // nothing.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        Invalidate();
}

bool CanvasWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        Invalidate();
    return QWidget::eventFilter(watched, event);
}

void CanvasWidget::mousePressEvent(QMouseEvent* event)
{
    // Stored before the handler runs, so that the handler finds the modifiers of its own event.
    modifiers_ = event->modifiers();
    RunHandler([&] { MouseDown(event->button(), event->position().toPoint()); });
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event)
{
    modifiers_ = event->modifiers();
    RunHandler([&] { MouseUp(event->button(), event->position().toPoint()); });
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    modifiers_ = event->modifiers();
    RunHandler([&] { MouseMove(event->position().toPoint()); });
}

// Taken only where someone listens; else it goes to the parent, as before.
void CanvasWidget::wheelEvent(QWheelEvent* event)
{
    if (!OnWheel) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    modifiers_ = event->modifiers();
    RunHandler([&] { OnWheel(event->angleDelta()); });
}

void CanvasWidget::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    RunHandler([this] { MouseEnter(); });
}

void CanvasWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    RunHandler([this] { MouseLeave(); });
}

} // namespace sinevane
