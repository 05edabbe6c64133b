#pragma once
// The one error path for the program's files: every failure becomes a FileError
// whose text names the file and the reason in plain words.

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace sinevane {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the whole content to a temporary file beside the target and renames it
// over the target only once it is complete and closed, so a failed save never
// destroys or truncates an existing file.
void WriteFileAtomically(const std::string& path, std::span<const std::byte> content);

// Opens the file for reading only and returns its first `count` bytes; a
// shorter file is an error.
std::vector<std::byte> ReadFileStart(const std::string& path, std::size_t count);

} // namespace sinevane
