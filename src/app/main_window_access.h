#pragma once
// The window from the keyboard and for assistive technology: which controls
// Tab reaches and in what order, the arrow keys within a group, the value
// boxes' editor, and what each control is called.

namespace sinevane {

class TForm1;
struct WindowParts;

void SetUpKeyboardAndAccess(TForm1& form, const WindowParts& parts);

} // namespace sinevane
