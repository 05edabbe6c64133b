#pragma once
// Bytes to an open descriptor such as standard output, where no atomic file
// replacement is possible.

#include <span>
#include <string>

namespace sinevane {

// Writes everything, waiting where the reader is slow. Throws FileError naming
// `name`; a pipe whose reader has gone is "Broken pipe" once SIGPIPE is ignored.
void WriteToStream(int fd, std::span<const std::byte> bytes, const std::string& name);
void WriteToStream(int fd, const std::string& text, const std::string& name);

} // namespace sinevane
