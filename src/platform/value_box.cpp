#include "value_box.h"

#include "application.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace sinevane {

ValueBox::ValueBox(QWidget* parent)
    : QFrame(parent)
    , background_(palette().color(QPalette::Window))
    , textColor_(palette().color(QPalette::WindowText))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ValueBox::SetText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    update();
}

void ValueBox::SetColor(const QColor& background)
{
    background_ = background;
    update();
}

void ValueBox::SetTextColor(const QColor& c)
{
    textColor_ = c;
    update();
}

void ValueBox::paintEvent(QPaintEvent* event)
{
    const QRect inside = contentsRect();
    {
        QPainter painter(this);
        painter.fillRect(inside, background_);
        painter.setFont(font());
        painter.setPen(textColor_);
        // Placed by the advance of the whole string: alignment flags may
        // ignore trailing spaces, and the padding must take room.
        const QFontMetrics metrics(font());
        constexpr int margin = 1;
        const int x = inside.x() + inside.width() - margin - metrics.horizontalAdvance(text_);
        const int baseline = inside.top() + (inside.height() - metrics.height()) / 2 + metrics.ascent();
        painter.setClipRect(inside);
        painter.drawText(QPoint(x, baseline), text_);
    }
    QFrame::paintEvent(event);
}

void ValueBox::mousePressEvent(QMouseEvent* event)
{
    RunHandler([&] {
        if (OnMouseDown)
            OnMouseDown(event->button(), event->position().toPoint());
    });
}

void ValueBox::mouseReleaseEvent(QMouseEvent* event)
{
    RunHandler([&] {
        if (OnMouseUp)
            OnMouseUp(event->button(), event->position().toPoint());
    });
}

} // namespace sinevane
