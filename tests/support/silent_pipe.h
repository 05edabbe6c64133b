#pragma once
// A named pipe whose reader holds it open and never reads, unless told to:
// a save into it waits once the pipe is full.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <thread>

namespace sinevane::test {

class SilentPipe {
public:
    explicit SilentPipe(const std::filesystem::path& path)
    {
        if (::mkfifo(path.c_str(), 0600) == 0) reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~SilentPipe()
    {
        if (reader_ >= 0) ::close(reader_);
    }
    SilentPipe(const SilentPipe&) = delete;
    SilentPipe& operator=(const SilentPipe&) = delete;

    bool Open() const { return reader_ >= 0; }

    // Waits until the writer waits: the pipe is well filled and no longer fills.
    bool FillsSoon() const
    {
        const int capacity = ::fcntl(reader_, F_GETPIPE_SZ);
        int before = -1;
        for (int i = 0; i < 300; ++i) {
            int held = 0;
            if (::ioctl(reader_, FIONREAD, &held) != 0) return false;
            if (held >= capacity / 2 && held == before) return true;
            before = held;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Reads what the pipe holds now; returns how many bytes.
    std::size_t Drain() const
    {
        char buffer[1 << 16];
        std::size_t total = 0;
        for (ssize_t n; (n = ::read(reader_, buffer, sizeof buffer)) > 0;) total += std::size_t(n);
        return total;
    }

private:
    int reader_ = -1;
};

} // namespace sinevane::test
