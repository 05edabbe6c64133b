#include "core/file_folders.h"

#include "core/file_io.h"
#include "core/quoted.h"

#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <string_view>
#include <utility>
#include <vector>

namespace sinevane::file_folders {

namespace {

// The kernel gives up on longer chains of symbolic links, too.
constexpr int MaxLinks = 40;
constexpr int TemporaryNameTries = 100;
constexpr char TemporaryPrefix[] = ".sinevane-";
constexpr std::size_t TemporaryLetters = 6;
constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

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

std::string NewTemporaryName()
{
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    // Short, so that a target name of any valid length still has a sibling.
    std::string name = TemporaryPrefix;
    for (std::size_t i = 0; i < TemporaryLetters; ++i) name += Letters[pick(random)];
    return name;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` in `folder` is still the file open as `fd`.
bool StillNamed(int folder, const std::string& name, int fd)
{
    struct stat named {};
    struct stat open {};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           SameFile(named, open);
}

// The kernel's protected-links rule (fs.protected_symlinks), kept also where
// the system has it off.
bool MayFollow(const struct stat& link, int folder)
{
    struct stat where {};
    if (::fstat(folder, &where) != 0) return false;
    const bool shared = (where.st_mode & S_ISVTX) && (where.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == where.st_uid;
}

std::string ReadLink(int folder, const std::string& name, const std::string& path)
{
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
        if (n < 0) Fail("save", path, errno);
        if (std::size_t(n) < target.size()) {
            target.resize(std::size_t(n));
            return target;
        }
        target.resize(2 * target.size());
    }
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

bool UnnamedUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// An unnamed file gets its name through /proc at the end; without /proc it
// must have a name from the start.
bool Nameable(int fd)
{
    struct stat st {};
    return ::lstat(("/proc/self/fd/" + std::to_string(fd)).c_str(), &st) == 0;
}

// A leftover is removed only while it is locked here, so never under a writer.
void RemoveIfUnheld(int folder, const std::string& name)
{
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return;
    // Regular files only, so opening does nothing but open; one without read
    // permission (a saved mode) is opened for writing, which changes nothing either.
    Descriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!file) file = Descriptor(::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!file || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return;
    if (StillNamed(folder, name, file.Get())) ::unlinkat(folder, name.c_str(), 0);
}

} // namespace

void Fail(const char* action, const std::string& path, const std::string& reason)
{
    throw FileError(std::string("Cannot ") + action + " " + Quoted(path) + ": " + reason);
}

void Fail(const char* action, const std::string& path, int error) { Fail(action, path, std::strerror(error)); }

Descriptor Reopen(int found, const std::string& path, int flags, int& error)
{
    Descriptor file(::open(("/proc/self/fd/" + std::to_string(found)).c_str(), flags | O_CLOEXEC));
    error = file ? 0 : errno;
    // No /proc, or one that names no descriptors (the browser's refuses).
    if (file || Nameable(found)) return file;
    file = Descriptor(::open(path.c_str(), flags | O_CLOEXEC));
    error = file ? 0 : errno;
    struct stat want {};
    struct stat got {};
    if (file && (::fstat(found, &want) != 0 || ::fstat(file.Get(), &got) != 0 || !SameFile(want, got))) {
        error = ESTALE; // another file took the name meanwhile
        return Descriptor();
    }
    return file;
}

Location Locate(const std::string& path)
{
    const Place place = Split(path);
    if (place.Name.empty()) Fail("save", path, "the name ends with \"/\", so it names a folder");
    Descriptor folder(::open(place.Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder) Fail("save", path, errno);
    std::string name = place.Name;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::fstatat(folder.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) Fail("save", path, errno);
            return {std::move(folder), name};
        }
        if (!S_ISLNK(st.st_mode)) return {std::move(folder), name};
        if (links == MaxLinks) Fail("save", path, ELOOP);
        if (!MayFollow(st, folder.Get())) Fail("save", path, EACCES);
        const Place next = Split(ReadLink(folder.Get(), name, path));
        if (next.Name.empty()) Fail("save", path, "the link names a folder");
        // Relative to the folder of the link, which is held open; an absolute
        // target starts from the root instead.
        Descriptor nextFolder(::openat(folder.Get(), next.Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!nextFolder) Fail("save", path, errno);
        folder = std::move(nextFolder);
        name = next.Name;
    }
}

bool TemporaryName(const std::string& name)
{
    const std::string_view prefix = TemporaryPrefix;
    return name.size() == prefix.size() + TemporaryLetters && name.starts_with(prefix) &&
           name.find_first_not_of(Letters, prefix.size()) == std::string::npos;
}

StagedFile::StagedFile(int folder, mode_t mode) : folder_(folder)
{
    file_ = Descriptor(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (file_ && !Nameable(file_.Get())) file_ = Descriptor();
    else if (!file_ && !UnnamedUnsupported(errno)) return;
    if (file_) {
        ::flock(file_.Get(), LOCK_EX); // nobody else can reach it yet
        return;
    }
    for (int i = 0; i < TemporaryNameTries && !file_; ++i) {
        const std::string name = NewTemporaryName();
        file_ = Descriptor(::openat(folder, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode));
        if (!file_) {
            if (errno != EEXIST) return;
            continue;
        }
        // A clean-up that came first holds it and removes it: another name.
        if (::flock(file_.Get(), LOCK_EX | LOCK_NB) != 0 || !StillNamed(folder, name, file_.Get())) {
            file_ = Descriptor();
            continue;
        }
        name_ = name;
    }
    if (!file_) errno = EEXIST;
}

StagedFile::~StagedFile()
{
    if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
}

void StagedFile::Forget()
{
    if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
    name_.clear();
}

int StagedFile::Link(const std::string& name)
{
    if (!name.empty()) return LinkIn(file_.Get(), folder_, name);
    int error = EEXIST;
    for (int i = 0; error == EEXIST && i < TemporaryNameTries; ++i) {
        const std::string temporary = NewTemporaryName();
        error = LinkIn(file_.Get(), folder_, temporary);
        if (error == 0) name_ = temporary;
    }
    return error;
}

int StagedFile::Close()
{
    lock_ = Descriptor(::fcntl(file_.Get(), F_DUPFD_CLOEXEC, 0));
    if (!lock_) return errno;
    return file_.Close();
}

void RemoveLeftovers(int folder)
{
    struct stat where {};
    if (::fstat(folder, &where) != 0) return;
    {
        static std::mutex lock;
        static std::map<std::pair<dev_t, ino_t>, std::chrono::steady_clock::time_point> looked;
        const std::scoped_lock held(lock);
        const auto now = std::chrono::steady_clock::now();
        auto& last = looked[{where.st_dev, where.st_ino}];
        if (last != std::chrono::steady_clock::time_point() && now - last < std::chrono::seconds(1)) return;
        if (looked.size() > 256) looked.clear();
        looked[{where.st_dev, where.st_ino}] = now;
    }
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return; // a folder that may not be listed keeps its leftovers
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(entries)) {
        if (TemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    for (const std::string& name : names) RemoveIfUnheld(folder, name);
}

} // namespace sinevane::file_folders
