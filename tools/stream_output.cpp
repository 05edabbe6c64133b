/*
 * Hands a whole byte range to write(2) in as many calls as it takes; the text overload views its
 * string as bytes and uses the same loop.
 */
#include "stream_output.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "file_io.h"

namespace sinevane {

void WriteToStream(int fd, std::span<const std::byte> bytes, const std::string& name)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n >= 0) {
            // Drops only what was taken: of 10 bytes with 4 written, 6 remain for the next round.
            bytes = bytes.subspan(std::size_t(n));
            continue;
        }
        if (errno == EINTR) continue; // a frame once begun is finished, so the reader never gets half of one
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Sleeps without a time limit until the descriptor has room, instead of spinning.
            pollfd ready{fd, POLLOUT, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        throw FileError("Cannot write to " + name + ": " + std::strerror(errno));
    }
}

void WriteToStream(int fd, const std::string& text, const std::string& name)
{
    WriteToStream(fd, std::as_bytes(std::span(text)), name);
}

} // namespace sinevane
