/*
 * Presents the button array to assistive technology as a group with one child per button. Describe
 * builds an ArrayControl for a control, and that makes ArrayButton objects on demand. Both read
 * names, states and positions from the live control at each call, so nothing needs refreshing when
 * the grid or the pressed button changes. Requested presses go back through the control, and
 * keyboard moves are announced as focus events.
 */
#include "controls/vorn_array_btn_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

#include "platform/accessible.h"
#include "controls/vorn_array_btn.h"

namespace sinevane {

namespace {

QString NameOf(const TVornArrayBtn& control, uint8_t n)
{
    // Button numbers start at 0 but the fallback names at 1: without BtnName, button 0 reads "1".
    return control.BtnName ? control.BtnName(n) : QString::number(n + 1);
}

int ButtonsInUse(const TVornArrayBtn& control) { return control.Rows() * control.Columns(); }

// One button: no widget of its own, so it answers for itself.
class ArrayButton : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ArrayButton(TVornArrayBtn* control, uint8_t n)
        : control_(control)
        , n_(n)
    {
    }

    // The grid can shrink while this object is still held: once 2 by 2 becomes 2 by 1, button 3 is
    // invalid until the grid grows back. The QPointer turns null when the control is destroyed.
    bool isValid() const override { return control_ && n_ < ButtonsInUse(*control_); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return control_ ? control_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(control_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? NameOf(*control_, n_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid()) return {};
        const TRect r = control_->BtnRect(n_);
        // Right and bottom are exclusive, so plain differences give the size: Left 10 and Right 50
        // make a width of 40. Qt expects screen coordinates here.
        return QRect(control_->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Right - r.Left, r.Bottom - r.Top));
    }
    QAccessible::Role role() const override { return QAccessible::RadioButton; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.checkable = true;
        s.checked = control_->BtnStatus(n_) == stDown;
        s.focusable = true;
        // The highlight alone is not enough, since the pointer also moves it while the control
        // lacks the focus.
        s.focused = control_->hasFocus() && control_->HoverBtn() == n_;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action base lies at a different address from the first base, and a
        // void pointer carries no type to adjust it later.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Not PressBtn, which would leave onBtnChange unfired.
        if (name == pressAction() && isValid()) control_->ChooseBtn(n_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TVornArrayBtn> control_;
    uint8_t n_;
};

class ArrayControl : public QAccessibleWidget {
public:
    explicit ArrayControl(TVornArrayBtn* control)
        : QAccessibleWidget(control, QAccessible::Grouping)
    {
    }

    ~ArrayControl() override
    {
        // Registering put the buttons in Qt's cache; without this they would stay there after the
        // group is gone.
        for (const QAccessible::Id id : buttons_) QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            const uint8_t down = Control().DownBtn();
            return down == NoBtn ? QString() : NameOf(Control(), down);
        }
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return ButtonsInUse(Control()); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) return nullptr;
        // Fills the list in order so that position i holds button i: asking for child 3 first
        // makes 0 to 3. Later calls return the same objects, which lets indexOfChild compare
        // pointers.
        while (int(buttons_.size()) <= index) {
            buttons_.push_back(QAccessible::registerAccessibleInterface(
                new ArrayButton(&Control(), uint8_t(buttons_.size()))));
        }
        return QAccessible::accessibleInterface(buttons_[std::size_t(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            if (QAccessible::accessibleInterface(buttons_[i]) == child) return int(i);
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* button = child(i);
            if (button->rect().contains(x, y)) return button;
        }
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const uint8_t hover = Control().HoverBtn();
        return Control().hasFocus() && hover != NoBtn ? child(hover) : nullptr;
    }

private:
    TVornArrayBtn& Control() const { return *static_cast<TVornArrayBtn*>(widget()); }

    mutable std::vector<QAccessible::Id> buttons_;
};

QAccessibleInterface* Describe(const QString& className, QObject* object)
{
    auto* control = qobject_cast<TVornArrayBtn*>(object);
    // An object of a subclass passes the cast too, so the name must match as well: only a request
    // under this class's own name is answered.
    if (!control || className != QLatin1String(TVornArrayBtn::staticMetaObject.className())) return nullptr;
    return new ArrayControl(control);
}

} // namespace

void InstallArrayBtnAccessible() { InstallAccessibleFactory(Describe); }

void AnnounceArrayBtnFocus(TVornArrayBtn* control, uint8_t BtnNr)
{
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(control);
    // This also turns away NoBtn: its 48 is never below the count, as a grid has at most 48
    // buttons.
    if (!group || BtnNr >= group->childCount()) return;
    // Built from the interface, because a button has no QObject to identify it.
    QAccessibleEvent focus(group->child(BtnNr), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

} // namespace sinevane
