#include "file_io.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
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

thread_local const std::atomic<bool>* WriteStop = nullptr;

bool GoOnAfterInterrupt() { return !WriteStop || !WriteStop->load(); }

int WriteAll(int fd, std::span<const std::byte> content)
{
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR && GoOnAfterInterrupt()) continue;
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

// Copies the staged content into a regular file in place. This is the one
// case where a failed save can damage the old file: room is reserved first, so
// a full disk is found before the old content is touched, but an error while
// writing leaves it partly overwritten.
int OverwriteRegular(int fd, int source)
{
    const off_t size = ::lseek(source, 0, SEEK_END);
    if (size < 0) return errno;
    if (size > 0 && ::fallocate(fd, 0, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    std::vector<std::byte> buffer(std::size_t(1) << 16);
    for (off_t at = 0; at < size;) {
        const ssize_t n = ::pread(source, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        if (const int error = WriteAll(fd, std::span(buffer.data(), std::size_t(n)))) return error;
        at += n;
    }
    if (::ftruncate(fd, size) != 0) return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Opens an existing file to write into it without replacing it: a device, a
// pipe, or a regular file that must keep its identity.
Descriptor OpenExisting(const std::string& path)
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
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) Fail("save", path, errno);
    return file;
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

bool UnnamedUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// An unnamed file gets its name through /proc at the end; without /proc it
// must have a name from the start.
bool Nameable(int fd)
{
    struct stat st {};
    return ::lstat(("/proc/self/fd/" + std::to_string(fd)).c_str(), &st) == 0;
}

// A new file in `folder`, unnamed where the system allows, else under a
// temporary name that `entry` holds. Invalid, with errno set, when the folder
// takes none.
Descriptor NewFileIn(int folder, int access, mode_t mode, bool& unnamed, TemporaryEntry& entry)
{
    Descriptor file(::openat(folder, ".", O_TMPFILE | access | O_CLOEXEC, mode));
    unnamed = bool(file);
    if (file && !Nameable(file.Get())) {
        file = Descriptor();
        unnamed = false;
    } else if (!file && !UnnamedUnsupported(errno)) {
        return file;
    }
    for (int i = 0; i < TemporaryNameTries && !file; ++i) {
        const std::string name = TemporaryName();
        file = Descriptor(::openat(folder, name.c_str(), O_CREAT | O_EXCL | access | O_CLOEXEC, mode));
        if (file) entry.Set(name);
        else if (errno != EEXIST) break;
    }
    return file;
}

// Where the pieces wait when the old file is written in place: an unnamed
// file in the system's temporary folder, gone however the process ends.
Descriptor Spool(const std::string& path)
{
    std::error_code ignored;
    const std::string folder = std::filesystem::temp_directory_path(ignored).string();
    const Descriptor place = OpenFolder(folder.empty() ? "/tmp" : folder, path);
    bool unnamed = false;
    TemporaryEntry entry(place.Get());
    Descriptor file = NewFileIn(place.Get(), O_RDWR, 0600, unnamed, entry);
    if (!file) Fail("save", path, errno);
    return file; // a named one loses its name with `entry`
}

} // namespace

// One save in progress: where the pieces go and how they are put in place.
class AtomicFileWriter::Target {
public:
    explicit Target(std::string path) : path_(std::move(path)) {}

    void Open()
    {
        if (path_.empty()) Fail("save", path_, "no file name was given");
        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0) {
            if (errno != ENOENT) Fail("save", path_, errno);
            // A new name, or a dangling link whose target is made.
            StartReplace(FollowLinks(path_), nullptr);
            return;
        }
        if (S_ISDIR(st.st_mode)) Fail("save", path_, "it is a folder");
        if (!S_ISREG(st.st_mode)) {
            way_ = Way::Direct;
            out_ = OpenExisting(path_);
            return;
        }
        const std::string target = FollowLinks(path_);
        struct stat found {};
        if (::stat(target.c_str(), &found) != 0 || found.st_dev != st.st_dev || found.st_ino != st.st_ino) {
            // Reached through a link that names no entry (an open file behind
            // /proc/self/fd, say): writing into it is all that is left.
            StartInPlace();
            return;
        }
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            const int error = errno;
            Fail("save", path_, Refused(error) ? "the file is write-protected" : std::strerror(error));
        }
        // Replacing would leave the other hard links with the old content.
        if (st.st_nlink > 1 || !StartReplace(target, &st)) StartInPlace();
    }

    void Write(std::span<const std::byte> piece)
    {
        if (done_) throw std::logic_error("a finished save takes no more bytes");
        int error = 0;
        if (way_ == Way::Direct) {
            const PipeSignalHeld held;
            error = WriteAll(out_.Get(), piece);
        } else {
            error = WriteAll(out_.Get(), piece);
        }
        if (error != 0) {
            done_ = true;
            Fail("save", path_, error);
        }
    }

    bool Rewritable() const { return way_ != Way::Direct; }

    void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes)
    {
        if (done_ || !Rewritable()) throw std::logic_error("nothing to write over");
        while (!bytes.empty()) {
            const ssize_t n = ::pwrite(out_.Get(), bytes.data(), bytes.size(), off_t(offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                done_ = true;
                Fail("save", path_, n < 0 ? errno : EIO);
            }
            bytes = bytes.subspan(std::size_t(n));
            offset += std::uint64_t(n);
        }
    }

    void Commit()
    {
        if (done_) throw std::logic_error("the save is already finished");
        done_ = true;
        switch (way_) {
        case Way::Direct:
            if (const int error = out_.Close()) Fail("save", path_, error);
            break;
        case Way::InPlace:
            PutInPlace(old_, out_);
            break;
        case Way::Replace:
            PutInstead();
            break;
        }
    }

private:
    enum class Way { Direct, Replace, InPlace };

    // Stages a new file beside `target`. Returns false, having changed
    // nothing, when the folder refuses new entries and there is an old file
    // that may still be written in place.
    bool StartReplace(const std::string& target, const struct stat* old)
    {
        const Place place = Split(target);
        if (place.Name.empty()) Fail("save", path_, "the name ends with \"/\", so it names a folder");
        folder_ = OpenFolder(place.Folder, path_);
        entry_ = std::make_unique<TemporaryEntry>(folder_.Get());
        // A new file gets the mode the umask gives; an old file's mode is set
        // once the temporary file is ours alone.
        out_ = NewFileIn(folder_.Get(), O_WRONLY, old ? 0600 : 0666, unnamed_, *entry_);
        if (!out_) {
            const int error = errno;
            if (Refused(error)) {
                if (old) return false;
                Fail("save", path_, "the folder takes no new files");
            }
            Fail("save", path_, error);
        }
        way_ = Way::Replace;
        name_ = place.Name;
        if (old) oldStat_ = *old;
        return true;
    }

    void StartInPlace()
    {
        old_ = OpenExisting(path_);
        out_ = Spool(path_);
        way_ = Way::InPlace;
    }

    void PutInPlace(Descriptor& file, const Descriptor& source)
    {
        int error = OverwriteRegular(file.Get(), source.Get());
        const int closeError = file.Close();
        if (error == 0) error = closeError;
        if (error != 0) Fail("save", path_, error);
    }

    // The complete, flushed file with the old file's mode, owner and group,
    // put in place by a rename.
    void PutInstead()
    {
        const bool hadOld = oldStat_.has_value();
        int error = 0;
        if (hadOld) {
            // Owner before mode: a change of owner clears the set-user-ID bits.
            if (::fchown(out_.Get(), oldStat_->st_uid, oldStat_->st_gid) != 0 &&
                ::fchown(out_.Get(), uid_t(-1), oldStat_->st_gid) != 0) {
                // Neither may be kept: the new file is the saver's, as a new file would be.
            }
            if (::fchmod(out_.Get(), oldStat_->st_mode & 07777) != 0) error = errno;
        }
        if (error == 0 && ::fsync(out_.Get()) != 0) error = errno;
        if (error != 0) Fail("save", path_, error);

        if (unnamed_) {
            error = hadOld ? EEXIST : LinkIn(out_.Get(), folder_.Get(), name_);
            for (int i = 0; error == EEXIST && i < TemporaryNameTries; ++i) {
                const std::string name = TemporaryName();
                error = LinkIn(out_.Get(), folder_.Get(), name);
                if (error == 0) entry_->Set(name);
            }
            if (error != 0) Fail("save", path_, error);
        }
        if (const int closeError = out_.Close()) Fail("save", path_, closeError);

        const std::string& temporary = entry_->Name();
        if (!temporary.empty() &&
            ::renameat(folder_.Get(), temporary.c_str(), folder_.Get(), name_.c_str()) != 0) {
            const int renameError = errno;
            if (!Refused(renameError) || !hadOld) Fail("save", path_, renameError);
            // The folder takes new files but not this replacement (a sticky
            // folder, another user's file): the old file is written in place.
            Descriptor staged(::openat(folder_.Get(), temporary.c_str(), O_RDONLY | O_CLOEXEC));
            if (!staged) Fail("save", path_, errno);
            Descriptor old = OpenExisting(path_);
            PutInPlace(old, staged);
            return;
        }
        entry_->Release();

        // The new entry lasts a crash only once the folder is flushed too.
        if (::fsync(folder_.Get()) != 0 && errno != EINVAL && errno != EBADF) Fail("save", path_, errno);
    }

    std::string path_;
    Way way_ = Way::Direct;
    bool done_ = false;
    Descriptor out_; // where the pieces go: the device, the staged file or the spool
    // Replace.
    Descriptor folder_;
    std::unique_ptr<TemporaryEntry> entry_; // after folder_: removed while the folder is open
    std::string name_;
    bool unnamed_ = false;
    std::optional<struct stat> oldStat_;
    // In place.
    Descriptor old_;
};

AtomicFileWriter::AtomicFileWriter(const std::string& path) : target_(std::make_unique<Target>(path))
{
    target_->Open();
}

AtomicFileWriter::~AtomicFileWriter() = default;

void AtomicFileWriter::Write(std::span<const std::byte> piece) { target_->Write(piece); }

bool AtomicFileWriter::Rewritable() const { return target_->Rewritable(); }

void AtomicFileWriter::WriteAt(std::uint64_t offset, std::span<const std::byte> bytes)
{
    target_->WriteAt(offset, bytes);
}

void AtomicFileWriter::Commit() { target_->Commit(); }

void StopWritesWhen(const std::atomic<bool>* stop) { WriteStop = stop; }

void WriteFileAtomically(const std::string& path, std::span<const std::byte> content)
{
    AtomicFileWriter file(path);
    file.Write(content);
    file.Commit();
}

void WriteToStream(int fd, std::span<const std::byte> bytes, const std::string& name)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n >= 0) {
            bytes = bytes.subspan(std::size_t(n));
            continue;
        }
        // A frame once begun is finished, so the reader never gets half of
        // one, unless the run is stopped.
        if (errno == EINTR && GoOnAfterInterrupt()) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno != EINTR || GoOnAfterInterrupt()) continue;
        }
        throw FileError("Cannot write to " + name + ": " + std::strerror(errno));
    }
}

void WriteToStream(int fd, const std::string& text, const std::string& name)
{
    WriteToStream(fd, std::as_bytes(std::span(text)), name);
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
