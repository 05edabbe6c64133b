/*
 * Both readers share one binary stream read, so the byte vector and the string hold the same
 * bytes, in the same order and number.
 */
#include "read_all.h"

#include <fstream>
#include <iterator>

namespace sinevane::test {

std::string ReadText(const std::filesystem::path& path)
{
    // Binary mode keeps line ends untouched.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::byte> ReadAll(const std::filesystem::path& path)
{
    const std::string text = ReadText(path);
    std::vector<std::byte> bytes(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = std::byte(text[i]);
    return bytes;
}

} // namespace sinevane::test
