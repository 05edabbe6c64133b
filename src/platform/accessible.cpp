/*
 * Lets assistive technology read and operate widgets that also derive from Described. Once the
 * factory is installed, Qt offers it objects, and a matching one gets an interface that answers
 * from the widget's own callbacks. Changes of value take a separate path: code that changes one
 * has to announce it.
 */
#include "platform/accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

#include <set>

namespace sinevane {

namespace {

// The role is read once, at construction; value, check state and actions are looked up in Access
// at each call. An empty callback means that the widget lacks the feature, and Qt's own answer
// stands.
class DescribedWidget : public QAccessibleWidget {
public:
    DescribedWidget(QWidget* widget, const Described& described)
        : QAccessibleWidget(widget, described.Access.Role)
        , described_(&described)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value && Info().Value) return Info().Value();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The callback's presence makes the widget checkable; its result says whether it is
        // checked now.
        if (Info().Checked) {
            s.checkable = true;
            s.checked = Info().Checked();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (Info().Press) names << pressAction();
        if (Info().Increase) names << increaseAction();
        if (Info().Decrease) names << decreaseAction();
        return names;
    }

    void doAction(const QString& name) override
    {
        // A known name whose callback is empty also falls through to Qt's handling.
        if (name == pressAction() && Info().Press) Info().Press();
        else if (name == increaseAction() && Info().Increase) Info().Increase();
        else if (name == decreaseAction() && Info().Decrease) Info().Decrease();
        else QAccessibleWidget::doAction(name);
    }

private:
    const AccessibleInfo& Info() const { return described_->Access; }

    const Described* described_; // lives as long as the widget, which outlives this
};

// Only for the object's own class, and only when it has told its role: Qt
// asks again for each base class, and the rest keep Qt's own description.
QAccessibleInterface* Describe(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    const auto* described = dynamic_cast<const Described*>(object);
    // Null tells Qt to go on looking, so plain widgets and objects that are no widgets are
    // unaffected.
    if (!widget || !described || described->Access.Role == QAccessible::NoRole) return nullptr;
    if (className != QLatin1String(object->metaObject()->className())) return nullptr;
    // Qt owns the interface from here on.
    return new DescribedWidget(widget, *described);
}

} // namespace

void InstallAccessibleFactory() { InstallAccessibleFactory(Describe); }

void InstallAccessibleFactory(QAccessible::InterfaceFactory factory)
{
    // Kept for the whole run, so that a repeated call with the same factory installs nothing more.
    static std::set<QAccessible::InterfaceFactory> installed;
    if (installed.insert(factory).second) QAccessible::installFactory(factory);
}

void AnnounceValue(QObject* object, const QString& value)
{
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent change(object, value);
    QAccessible::updateAccessibility(&change);
}

} // namespace sinevane
