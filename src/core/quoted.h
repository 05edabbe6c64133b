#pragma once
// How a message shows a name or a value the user gave: one function for every
// option, value and file name, so that all of them read alike.

#include <string>

namespace sinevane {

// The text in double quotes, so a message that shows it stays on one line and
// shows every byte: control characters and the bytes of no valid UTF-8
// character become escapes (\n, \t, \xFF); valid UTF-8 stays as it is.
std::string Quoted(const std::string& text);

} // namespace sinevane
