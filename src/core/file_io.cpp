#include "core/file_io.h"

#include "core/file_folders.h"
#include "core/file_io_seam.h"
#include "core/quoted.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sinevane {

using file_folders::Descriptor;
using file_folders::Fail;
using file_folders::Location;
using file_folders::StagedFile;

namespace {

SaveSeam& Seam()
{
    static SaveSeam seam;
    return seam;
}

int AtSeam(SaveStep step) { return Seam() ? Seam()(step) : 0; }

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

// `stoppable`: a stop ends the write; never while an old file is overwritten,
// which would leave it torn.
int WriteAll(int fd, std::span<const std::byte> content, bool stoppable = true)
{
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR && (!stoppable || GoOnAfterInterrupt())) continue;
            return errno;
        }
        content = content.subspan(std::size_t(n));
        // A signal ends a pipe write part way with what it took: a stop must
        // not then wait on the reader for the rest.
        if (stoppable && !content.empty() && !GoOnAfterInterrupt()) return EINTR;
    }
    return 0;
}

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
        if (const int error = WriteAll(fd, std::span(buffer.data(), std::size_t(n)), false)) return error;
        at += n;
    }
    if (::ftruncate(fd, size) != 0) return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Opens what `found` stands for to write into it: a device, a pipe, or a
// regular file written in place or kept open for that case.
Descriptor OpenToWrite(int found, const std::string& path)
{
    struct stat st {};
    if (::fstat(found, &st) != 0) Fail("save", path, errno);
    // Without O_NONBLOCK opening a pipe that nobody reads would wait forever.
    int error = 0;
    Descriptor file = file_folders::Reopen(found, path, O_WRONLY | O_NONBLOCK | O_NOCTTY, error);
    if (!file) {
        if (error == ENXIO && S_ISFIFO(st.st_mode)) Fail("save", path, "no program is reading from the pipe");
        if (error == ENXIO) Fail("save", path, "it is " + KindOf(st.st_mode));
        Fail("save", path, Refused(error) ? "the file is write-protected" : std::strerror(error));
    }
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) Fail("save", path, errno);
    return file;
}

// Where the pieces wait when the old file is written in place: an unnamed
// file in the system's temporary folder, gone however the process ends.
std::unique_ptr<StagedFile> Spool(const std::string& path)
{
    std::error_code ignored;
    const std::string folder = std::filesystem::temp_directory_path(ignored).string();
    const Descriptor place(::open(folder.empty() ? "/tmp" : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!place) Fail("save", path, errno);
    auto file = std::make_unique<StagedFile>(place.Get(), 0600);
    if (!*file) Fail("save", path, errno);
    file->Forget(); // a named one loses its name at once; the descriptor keeps the content
    return file;
}

} // namespace

// One save in progress: where the pieces go and how they are put in place.
class AtomicFileWriter::Target {
public:
    explicit Target(std::string path) : path_(std::move(path)) {}

    void Open()
    {
        if (path_.empty()) Fail("save", path_, "no file name was given");
        // The kernel follows the links, by its own rules, and nothing is
        // opened before its kind is known.
        const Descriptor found(::open(path_.c_str(), O_PATH | O_CLOEXEC));
        if (!found) {
            if (errno != ENOENT) Fail("save", path_, errno);
            // A new name, or a dangling link whose target is made.
            Location place = file_folders::Locate(path_);
            AtSeam(SaveStep::Resolved);
            if (!StartReplace(std::move(place), nullptr)) Fail("save", path_, "the folder takes no new files");
            return;
        }
        struct stat st {};
        if (::fstat(found.Get(), &st) != 0) Fail("save", path_, errno);
        if (S_ISDIR(st.st_mode)) Fail("save", path_, "it is a folder");
        old_ = OpenToWrite(found.Get(), path_);
        if (!S_ISREG(st.st_mode)) {
            way_ = Way::Direct;
            return;
        }
        Location place = file_folders::Locate(path_);
        struct stat named {};
        if (::fstatat(place.Folder.Get(), place.Name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
            // Reached through a link that names no entry (an open file behind
            // /proc/self/fd, say): writing into it is all that is left.
            StartInPlace();
            return;
        }
        AtSeam(SaveStep::Resolved);
        if (!StartReplace(std::move(place), &st)) StartInPlace();
    }

    void Write(std::span<const std::byte> piece)
    {
        if (done_) throw std::logic_error("a finished save takes no more bytes");
        int error = 0;
        if (way_ == Way::Direct) {
            const PipeSignalHeld held;
            error = WriteAll(old_.Get(), piece);
        } else {
            error = WriteAll(staged_->Get(), piece);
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
            const ssize_t n = ::pwrite(staged_->Get(), bytes.data(), bytes.size(), off_t(offset));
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
            if (const int error = old_.Close()) Fail("save", path_, error);
            break;
        case Way::InPlace:
            PutInPlace(staged_->Get());
            break;
        case Way::Replace:
            PutInstead();
            break;
        }
    }

private:
    enum class Way { Direct, Replace, InPlace };

    // Stages a new file in the folder of `place`. Returns false, having
    // changed nothing, when the folder takes no new entries.
    bool StartReplace(Location place, const struct stat* old)
    {
        folder_ = std::move(place.Folder);
        name_ = std::move(place.Name);
        file_folders::RemoveLeftovers(folder_.Get());
        // A new file gets the mode the umask gives; an old file's mode is set
        // once the temporary file is ours alone.
        staged_ = std::make_unique<StagedFile>(folder_.Get(), old ? 0600 : 0666);
        if (!*staged_) {
            const int error = errno;
            staged_.reset();
            if (Refused(error)) return false;
            Fail("save", path_, error);
        }
        way_ = Way::Replace;
        if (old) oldStat_ = *old;
        return true;
    }

    void StartInPlace()
    {
        staged_ = Spool(path_);
        way_ = Way::InPlace;
    }

    // The one way a failed or killed save can damage the old file.
    void PutInPlace(int source)
    {
        int error = OverwriteRegular(old_.Get(), source);
        const int closeError = old_.Close();
        if (error == 0) error = closeError;
        if (error != 0) Fail("save", path_, error);
    }

    // The complete, flushed file with the old file's mode, owner and group,
    // put in place by a rename. Where the old file's owner or group cannot be
    // given to the new file, or the folder refuses the rename (a sticky folder,
    // another user's file), the old file is written in place instead.
    void PutInstead()
    {
        const bool hadOld = oldStat_.has_value();
        const int fd = staged_->Get();
        if (hadOld) {
            if (::fchown(fd, oldStat_->st_uid, oldStat_->st_gid) != 0) {
                PutInPlace(fd);
                return;
            }
            // Owner before mode: a change of owner clears the set-ID bits.
            if (::fchmod(fd, oldStat_->st_mode & 07777) != 0) Fail("save", path_, errno);
        }
        if (::fsync(fd) != 0) Fail("save", path_, errno);

        // A new name is made only where nothing took it meanwhile, be it a
        // file or a link, which is then never followed.
        if (staged_->Unnamed()) {
            if (const int error = staged_->Link(hadOld ? std::string() : name_)) Fail("save", path_, error);
        }
        const std::string temporary = staged_->Name();
        AtSeam(SaveStep::Named);
        if (const int closeError = staged_->Close()) Fail("save", path_, closeError);

        if (!temporary.empty()) {
            if (const int error = Rename(temporary, hadOld)) {
                if (!Refused(error) || !hadOld) Fail("save", path_, error);
                PutInPlace(staged_->Kept());
                return;
            }
        }
        staged_->Release();
        SyncFolder();
    }

    // Replaces the old file, or makes a new name only where none exists.
    int Rename(const std::string& temporary, bool hadOld)
    {
        const char* from = temporary.c_str();
        if (hadOld) return ::renameat(folder_.Get(), from, folder_.Get(), name_.c_str()) == 0 ? 0 : errno;
#if defined(RENAME_NOREPLACE)
        if (::renameat2(folder_.Get(), from, folder_.Get(), name_.c_str(), RENAME_NOREPLACE) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
        // A file system or C library without it (the browser's): a link
        // fails just as well where the name exists.
        if (::linkat(folder_.Get(), from, folder_.Get(), name_.c_str(), 0) != 0) return errno;
        ::unlinkat(folder_.Get(), from, 0);
        return 0;
    }

    // The new entry lasts a crash only once the folder is flushed too. The
    // content is in place by now, so a failure says so.
    void SyncFolder()
    {
        int error = AtSeam(SaveStep::FolderSync);
        if (error == 0) {
            // A folder that may be written but not listed cannot be flushed.
            const Descriptor folder(::openat(folder_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (folder && ::fsync(folder.Get()) != 0 && errno != EINVAL) error = errno;
        }
        if (error != 0) {
            throw FileError(Quoted(path_) + " was saved, but may not survive a power loss: " + std::strerror(error));
        }
    }

    std::string path_;
    Way way_ = Way::Direct;
    bool done_ = false;
    Descriptor old_; // the device, or the old file kept open to be written in place
    Descriptor folder_;
    std::string name_;
    std::unique_ptr<StagedFile> staged_; // after folder_: removed while the folder is open
    std::optional<struct stat> oldStat_;
};

void SetSaveSeam(SaveSeam seam) { Seam() = std::move(seam); }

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
            if (bytes.empty() || GoOnAfterInterrupt()) continue;
            errno = EINTR; // stopped part way through: the rest would wait on the reader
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
    return ReadFileStart(path, count, count);
}

namespace {

// What the name is, before anything is opened: opening a device can do
// something, and opening a pipe would wait for a writer.
Descriptor OpenForReading(const std::string& path, uint64_t* size = nullptr)
{
    const Descriptor found(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (!found) Fail("open", path, errno);
    struct stat st {};
    if (::fstat(found.Get(), &st) != 0) Fail("open", path, errno);
    if (!S_ISREG(st.st_mode)) Fail("open", path, "it is " + KindOf(st.st_mode) + ", not a file");
    int error = 0;
    Descriptor file = file_folders::Reopen(found.Get(), path, O_RDONLY | O_NOCTTY, error);
    if (!file) Fail("open", path, error);
    if (size) *size = uint64_t(st.st_size);
    return file;
}

} // namespace

FileReader::FileReader(const std::string& path) : path_(path)
{
    fd_ = OpenForReading(path, &size_).Release();
}

FileReader::~FileReader() { ::close(fd_); }

std::vector<std::byte> FileReader::ReadAt(uint64_t offset, std::size_t count) const
{
    std::vector<std::byte> data(std::size_t(std::min<uint64_t>(count, offset < size_ ? size_ - offset : 0)));
    std::size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::pread(fd_, data.data() + got, data.size() - got, off_t(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail("read", path_, errno);
        if (n == 0) break;
        got += std::size_t(n);
    }
    data.resize(got);
    return data;
}

std::vector<std::byte> ReadFileStart(const std::string& path, std::size_t count, std::size_t limit)
{
    int error = 0;
    Descriptor file = OpenForReading(path);

    // Room grows as bytes come, so that a high limit costs nothing for a small file.
    limit = std::max(limit, count);
    constexpr std::size_t Chunk = 64 * 1024;
    std::vector<std::byte> data(std::min(limit, std::max(count, Chunk)));
    std::size_t got = 0;
    while (got < limit) {
        if (got == data.size()) data.resize(std::min(limit, data.size() + Chunk));
        const ssize_t n = ::read(file.Get(), data.data() + got, data.size() - got);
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
        Fail("read", path,
             "the file is too short (" + std::to_string(got) + " of " + std::to_string(count) + " bytes)");
    }
    data.resize(got);
    return data;
}

} // namespace sinevane
