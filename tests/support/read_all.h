#pragma once
// A whole file's content; empty when it cannot be read.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace sinevane::test {

std::vector<std::byte> ReadAll(const std::filesystem::path& path);

// The same bytes as a string, to compare with what a process wrote.
std::string ReadText(const std::filesystem::path& path);

} // namespace sinevane::test
