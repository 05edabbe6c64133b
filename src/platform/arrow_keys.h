#pragma once
// Arrow keys that move the focus within a group of controls of one kind, as
// they do between the buttons of a group: Left and Up to the one before,
// Right and Down to the one after, round at the ends.

#include <QWidget>

#include <vector>

namespace sinevane {

void MoveFocusWithArrows(const std::vector<QWidget*>& group);

} // namespace sinevane
