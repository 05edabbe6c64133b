#pragma once
// The command line's own values, beside those every way in reads alike
// (value_readers.h).

#include <string>

#include "image_view.h"

namespace sinevane {

// white or none.
Background ParseBackground(const std::string& text);

} // namespace sinevane
