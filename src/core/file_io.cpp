#include "file_io.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sinevane {

namespace {

// The kernel gives up on longer chains of symbolic links, too.
constexpr int MaxLinks = 40;
constexpr int TemporaryNameTries = 100;

[[noreturn]] void Fail(const char* action, const std::string& path, const std::string& reason)
{
    throw FileError(std::string("Cannot ") + action + " \"" + path + "\": " + reason);
}

[[noreturn]] void Fail(const char* action, const std::string& path, int error)
{
    Fail(action, path, std::strerror(error));
}

std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "a special file";
}

// Refusals of the folder or the file, as opposed to failures of the disk.
bool Refused(int error) { return error == EACCES || error == EPERM; }

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // Closing reports delayed write errors on some file systems, so it is checked.
    int Close()
    {
        return ::close(std::exchange(fd_, -1)) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// A reader that goes away would end the program with SIGPIPE; the write fails
// with EPIPE instead and is reported like any other error.
class PipeSignalHeld {
public:
    PipeSignalHeld()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~PipeSignalHeld()
    {
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_{};
    sigset_t old_{};
    bool wasPending_ = false;
};

int WriteAll(int fd, std::span<const std::byte> content)
{
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        content = content.subspan(std::size_t(n));
    }
    return 0;
}

struct Place {
    std::string Folder;
    std::string Name;
};

Place Split(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The end of a chain of symbolic links; it need not exist yet.
std::string FollowLinks(const std::string& path)
{
    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        if (links == MaxLinks) Fail("save", path, ELOOP);

        std::string target(256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
            if (n < 0) Fail("save", path, errno);
            if (std::size_t(n) < target.size()) {
                target.resize(std::size_t(n));
                break;
            }
            target.resize(2 * target.size());
        }
        current = target.starts_with('/') ? target : Split(current).Folder + "/" + target;
    }
}

std::string TemporaryName()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    // Short, so that a target name of any valid length still has a sibling.
    std::string name = ".sinevane-";
    for (int i = 0; i < 6; ++i) name += Letters[pick(random)];
    return name;
}

// Makes a new name for the file at `fd` in `folder`: an unnamed file through
// its /proc entry, any file through its descriptor where the process may.
int LinkIn(int fd, int folder, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    return ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// A temporary name that is removed again unless the file was put in place.
class TemporaryEntry {
public:
    explicit TemporaryEntry(int folder) : folder_(folder) {}
    ~TemporaryEntry()
    {
        if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
    }
    TemporaryEntry(const TemporaryEntry&) = delete;
    TemporaryEntry& operator=(const TemporaryEntry&) = delete;

    const std::string& Name() const { return name_; }
    void Set(std::string name) { name_ = std::move(name); }
    void Release() { name_.clear(); }

private:
    int folder_;
    std::string name_;
};

// Writes a regular file in place. This is the one case where a failed write
// can damage the old file: room is reserved first, so a full disk is found
// before the old content is touched, but an error while writing leaves it
// partly overwritten.
int OverwriteRegular(int fd, std::span<const std::byte> content)
{
    if (!content.empty() && ::fallocate(fd, 0, 0, off_t(content.size())) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS) {
        return errno;
    }
    if (const int error = WriteAll(fd, content)) return error;
    if (::ftruncate(fd, off_t(content.size())) != 0) return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Writes into an existing file without replacing it: a device, a pipe, or a
// regular file that must keep its identity.
void WriteInto(const std::string& path, std::span<const std::byte> content)
{
    // Without O_NONBLOCK opening a pipe that nobody reads would wait forever.
    Descriptor file(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) {
        const int error = errno;
        struct stat st {};
        if (error == ENXIO && ::stat(path.c_str(), &st) == 0) {
            if (S_ISFIFO(st.st_mode)) Fail("save", path, "no program is reading from the pipe");
            Fail("save", path, "it is " + KindOf(st.st_mode));
        }
        Fail("save", path, Refused(error) ? "the file is write-protected" : std::strerror(error));
    }
    struct stat st {};
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (::fstat(file.Get(), &st) != 0 || flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        Fail("save", path, errno);
    }

    int error = 0;
    if (S_ISREG(st.st_mode)) {
        error = OverwriteRegular(file.Get(), content);
    } else {
        const PipeSignalHeld held;
        error = WriteAll(file.Get(), content);
    }
    const int closeError = file.Close();
    if (error == 0) error = closeError;
    if (error != 0) Fail("save", path, error);
}

// Opens the folder the new file goes into; every later step names entries
// relative to it, so they all happen in the same folder.
Descriptor OpenFolder(const std::string& folder, const std::string& path)
{
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that may be written but not listed still takes files; it only
    // cannot be flushed.
    if (!fd && errno == EACCES) fd = Descriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd) Fail("save", path, errno);
    return fd;
}

// The content in a complete, flushed file in the folder, with the old file's
// mode, owner and group. Unnamed where the system allows; otherwise `entry`
// holds its temporary name. Returns an invalid descriptor with errno set when
// the file cannot be made.
Descriptor Stage(int folder, bool unnamed, const struct stat* old, std::span<const std::byte> content,
                 TemporaryEntry& entry, const std::string& path)
{
    // A new file gets the mode the umask gives; an old file's mode is set
    // once the temporary file is ours alone.
    const mode_t mode = old ? 0600 : 0666;
    Descriptor file;
    if (unnamed) {
        file = Descriptor(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    } else {
        for (int i = 0; i < TemporaryNameTries && !file; ++i) {
            const std::string name = TemporaryName();
            file = Descriptor(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (file) entry.Set(name);
            else if (errno != EEXIST) break;
        }
    }
    if (!file) return file;

    int error = WriteAll(file.Get(), content);
    if (error == 0 && old) {
        // Owner before mode: a change of owner clears the set-user-ID bits.
        if (::fchown(file.Get(), old->st_uid, old->st_gid) != 0 && ::fchown(file.Get(), uid_t(-1), old->st_gid) != 0) {
            // Neither may be kept: the new file is the saver's, as a new file would be.
        }
        if (::fchmod(file.Get(), old->st_mode & 07777) != 0) error = errno;
    }
    if (error == 0 && ::fsync(file.Get()) != 0) error = errno;
    if (error != 0) Fail("save", path, error);
    return file;
}

bool UnnamedUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Puts a complete copy of the content at `target` by a rename. Returns false,
// having changed nothing, when the folder refuses the new entry and there is
// an old file that may still be written in place.
bool Replace(const std::string& path, const std::string& target, const struct stat* old,
             std::span<const std::byte> content)
{
    const Place place = Split(target);
    if (place.Name.empty()) Fail("save", path, "the name ends with \"/\", so it names a folder");
    const Descriptor folder = OpenFolder(place.Folder, path);

    for (const bool unnamed : {true, false}) {
        TemporaryEntry entry(folder.Get());
        Descriptor file = Stage(folder.Get(), unnamed, old, content, entry, path);
        if (!file) {
            const int error = errno;
            if (unnamed && UnnamedUnsupported(error)) continue;
            if (Refused(error)) {
                if (old) return false;
                Fail("save", path, "the folder takes no new files");
            }
            Fail("save", path, error);
        }

        if (unnamed) {
            int error = old ? EEXIST : LinkIn(file.Get(), folder.Get(), place.Name);
            for (int i = 0; error == EEXIST && i < TemporaryNameTries; ++i) {
                const std::string name = TemporaryName();
                error = LinkIn(file.Get(), folder.Get(), name);
                if (error == 0) entry.Set(name);
            }
            // A system without /proc: the content goes again, through a name.
            if (error != 0) continue;
        }
        if (const int error = file.Close()) Fail("save", path, error);

        const std::string& temporary = entry.Name();
        if (!temporary.empty() &&
            ::renameat(folder.Get(), temporary.c_str(), folder.Get(), place.Name.c_str()) != 0) {
            const int error = errno;
            if (Refused(error) && old) return false;
            Fail("save", path, error);
        }
        entry.Release();

        // The new entry lasts a crash only once the folder is flushed too.
        if (::fsync(folder.Get()) != 0 && errno != EINVAL && errno != EBADF) Fail("save", path, errno);
        return true;
    }
    Fail("save", path, EOPNOTSUPP);
}

} // namespace

void WriteFileAtomically(const std::string& path, std::span<const std::byte> content)
{
    if (path.empty()) Fail("save", path, "no file name was given");
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) Fail("save", path, errno);
        // A new name, or a dangling link whose target is made.
        Replace(path, FollowLinks(path), nullptr, content);
        return;
    }
    if (S_ISDIR(st.st_mode)) Fail("save", path, "it is a folder");
    if (!S_ISREG(st.st_mode)) {
        WriteInto(path, content);
        return;
    }

    const std::string target = FollowLinks(path);
    struct stat found {};
    if (::stat(target.c_str(), &found) != 0 || found.st_dev != st.st_dev || found.st_ino != st.st_ino) {
        // Reached through a link that names no entry (an open file behind
        // /proc/self/fd, say): writing into it is all that is left.
        WriteInto(path, content);
        return;
    }
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        const int error = errno;
        Fail("save", path, Refused(error) ? "the file is write-protected" : std::strerror(error));
    }
    // Replacing would leave the other hard links with the old content.
    if (st.st_nlink > 1 || !Replace(path, target, &st, content)) WriteInto(path, content);
}

std::vector<std::byte> ReadFileStart(const std::string& path, std::size_t count)
{
    // Without O_NONBLOCK opening a pipe would wait for a writer.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!file) {
        const int error = errno;
        if (error == ENXIO && ::stat(path.c_str(), &st) == 0) {
            Fail("open", path, "it is " + KindOf(st.st_mode) + ", not a file");
        }
        Fail("open", path, error);
    }
    if (::fstat(file.Get(), &st) != 0) Fail("open", path, errno);
    if (!S_ISREG(st.st_mode)) Fail("open", path, "it is " + KindOf(st.st_mode) + ", not a file");

    std::vector<std::byte> data(count);
    std::size_t got = 0;
    int error = 0;
    while (got < count) {
        const ssize_t n = ::read(file.Get(), data.data() + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    const int closeError = file.Close();
    if (error == 0) error = closeError;
    if (error != 0) Fail("read", path, error);
    if (got < count) {
        throw FileError("Cannot read \"" + path + "\": the file is too short (" + std::to_string(got) + " of " +
                        std::to_string(count) + " bytes)");
    }
    return data;
}

} // namespace sinevane
