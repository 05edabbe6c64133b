/*
 * Wraps POSIX file calls so that callers get a complete result or a FileError. Writing fills a
 * temporary file and renames it over the target; reading loops until the requested count is
 * reached. Both keep the first errno in a local while they clean up, since later calls may
 * overwrite it.
 */
#include "file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sinevane {

namespace {

[[noreturn]] void Fail(const char* action, const std::string& path, int error)
{
    throw FileError(std::string("Cannot ") + action + " \"" + path + "\": " + std::strerror(error));
}

// The new file gets the old one's permissions, or those of a freshly created
// file when there was none.
mode_t TargetMode(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    // The mask can only be read by setting it, so it is put straight back; a mask of 022 gives
    // 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, std::span<const std::byte> content)
{
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take fewer bytes than offered; the rest goes round again.
        content = content.subspan(std::size_t(n));
    }
    return true;
}

} // namespace

void WriteFileAtomically(const std::string& path, std::span<const std::byte> content)
{
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) Fail("save", path, errno);

    int error = 0;
    // mkstemp creates the file with mode 0600, hence the fchmod. The fsync precedes the rename so
    // that the target's name is not given to unflushed data.
    if (::fchmod(fd, TargetMode(path)) != 0 || !WriteAll(fd, content) || ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        Fail("save", path, error);
    }
}

std::vector<std::byte> ReadFileStart(const std::string& path, std::size_t count)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("open", path, errno);

    std::vector<std::byte> data(count);
    std::size_t got = 0;
    int error = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, data.data() + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        // End of file: `got` stays below `count`, and the size check after the close throws.
        if (n == 0) break;
        got += std::size_t(n);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) Fail("read", path, error);
    if (got < count) {
        throw FileError("Cannot read \"" + path + "\": the file is too short (" +
                        std::to_string(got) + " of " + std::to_string(count) + " bytes)");
    }
    return data;
}

} // namespace sinevane
