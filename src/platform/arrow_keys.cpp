/*
 * Moves the keyboard focus round a fixed list of widgets with one event filter shared by them all.
 * The filter sees a key press before the focused widget does and swallows it only when it moves
 * the focus.
 */
#include "platform/arrow_keys.h"

#include <QEvent>
#include <QKeyEvent>

#include <algorithm>
#include <utility>

namespace sinevane {

namespace {

class ArrowKeys : public QObject {
public:
    ArrowKeys(std::vector<QWidget*> group, QObject* parent)
        : QObject(parent)
        , group_(std::move(group))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys carry the keypad modifier on macOS, so it is ignored; Shift, Ctrl and the
        // like leave the key to the widget.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        int step = 0;
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: step = -1; break;
        case Qt::Key_Right:
        case Qt::Key_Down: step = 1; break;
        default: return false;
        }
        const auto at = std::find(group_.begin(), group_.end(), watched);
        if (at == group_.end()) return false;
        const auto n = std::ptrdiff_t(group_.size());
        // Adding n keeps the left side of % from going negative: Left at 0 of 3 gives (0 - 1 + 3)
        // % 3 = 2.
        const auto next = ((at - group_.begin()) + step + n) % n;
        group_[std::size_t(next)]->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }

private:
    std::vector<QWidget*> group_;
};

} // namespace

void MoveFocusWithArrows(const std::vector<QWidget*>& group)
{
    if (group.empty()) return;
    auto* keys = new ArrowKeys(group, group.front());
    for (QWidget* member : group) member->installEventFilter(keys);
}

} // namespace sinevane
