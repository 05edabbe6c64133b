#pragma once
// What assistive technology learns of the program's own widgets. Qt describes
// its own controls itself; a widget of ours tells its role here, and what its
// owner keeps: a value, a checked state, and what pressing it or stepping its
// value does. Its name is the widget's accessible name.

#include <QAccessible>
#include <QString>

#include <functional>

class QObject;

namespace sinevane {

struct AccessibleInfo {
    QAccessible::Role Role = QAccessible::NoRole; // NoRole: Qt's plain description
    std::function<QString()> Value;
    std::function<bool()> Checked;                // unset: not checkable
    std::function<void()> Press, Increase, Decrease;
};

// A widget of ours that can describe itself.
class Described {
public:
    AccessibleInfo Access;
};

// Makes Qt ask Described widgets for their description; once is enough.
void InstallAccessibleFactory();
// Installs a factory of descriptions, once however often it is asked.
void InstallAccessibleFactory(QAccessible::InterfaceFactory factory);

// Tells assistive technology, when one listens, that a value has changed.
void AnnounceValue(QObject* object, const QString& value);

} // namespace sinevane
