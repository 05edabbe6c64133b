#pragma once
// The program's icon for its windows, drawn from the same picture the desktop
// shows for the program.

#include <QIcon>

namespace sinevane {

QIcon ProgramIcon();

} // namespace sinevane
