#pragma once
// The palette's right-click menu: how the curve is coloured, which gradient
// and how many bands. Each entry sets one setting of the table, named as the
// link names it.

#include <QMenu>
#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "core/settings.h"

namespace sinevane {

// A menu for these settings, the current choices checked. Each action's
// data is "NAME=VALUE", as a link writes the setting.
std::unique_ptr<QMenu> MakeColourMenu(const DrawingSettings& settings, QWidget* parent = nullptr);

// The settings with an action's "NAME=VALUE" laid over them; unchanged for
// data that names no setting or a value it refuses.
DrawingSettings WithColourChoice(DrawingSettings settings, const std::string& choice);

// Calls `open` with a point of the screen when the widget is let go of with
// the right button, after the press has done what it does, or is asked for
// its menu from the keyboard. Owned by the widget.
class MenuOnRightClick : public QObject {
public:
    MenuOnRightClick(QWidget* widget, std::function<void(const QPoint&)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* widget_;
    std::function<void(const QPoint&)> open_;
};

} // namespace sinevane
