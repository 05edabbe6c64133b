#pragma once
// What the window's and the panel's save dialogs offer: file types by their
// extensions, and the fields of a picture save.

#include <string_view>
#include <vector>

#include "platform/file_dialog.h"

namespace sinevane {

// A type of file the dialog lists, "*.EXT", added to a name typed without one.
FileType FileTypeOf(std::string_view description, std::string_view extension);

// The fields of a picture save, in the order of SizeField and
// TransparentField (session/export_request.h).
std::vector<DialogSetting> PictureSaveSettings();

} // namespace sinevane
