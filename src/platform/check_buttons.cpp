/*
 * Widens the click area of both buttons to the full rectangle, and reports radio presses to
 * OnMouseDown before the base class handles them.
 */
#include "platform/check_buttons.h"

#include "platform/application.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace sinevane {

RadioButton::RadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{
    // Radio buttons that share a parent would otherwise uncheck one another.
    setAutoExclusive(false);
}

bool RadioButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void RadioButton::mousePressEvent(QMouseEvent* event)
{
    RunHandler([&] {
        if (OnMouseDown)
            OnMouseDown(event->button());
    });
    QRadioButton::mousePressEvent(event);
}

void RadioButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        RunHandler([&] {
            if (OnMouseDown)
                OnMouseDown(Qt::LeftButton);
        });
    }
    QRadioButton::keyPressEvent(event);
}

// The inherited version toggles, so with exclusivity off a second click would uncheck the button.
void RadioButton::nextCheckState() { setChecked(true); }

bool CheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

} // namespace sinevane
