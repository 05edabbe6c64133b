#pragma once
// The button array as assistive technology sees it: a group of radio buttons
// named by the control's BtnName, the one down checked, the one the keyboard
// is on focused. The control's value is the name of the button that is down.

#include <cstdint>

namespace sinevane {

class TVornArrayBtn;

// Once is enough.
void InstallArrayBtnAccessible();

// The keyboard has moved to button BtnNr.
void AnnounceArrayBtnFocus(TVornArrayBtn* control, uint8_t BtnNr);

} // namespace sinevane
