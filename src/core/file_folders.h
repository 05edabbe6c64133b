#pragma once
// The file layer's own parts (file_io.cpp): descriptors that close
// themselves, finding where a name leads by the kernel's rules, and the
// temporary files a save stages its content in.

#include <cerrno>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace sinevane::file_folders {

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
    int Close() { return ::close(std::exchange(fd_, -1)) == 0 ? 0 : errno; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Every failure names the file the way every message names what the user gave.
[[noreturn]] void Fail(const char* action, const std::string& path, const std::string& reason);
[[noreturn]] void Fail(const char* action, const std::string& path, int error);

// Opens the file that `found` (an O_PATH descriptor) stands for, with `flags`:
// through its /proc entry, which leads to that very file whatever happened
// to its name. Without a /proc that names descriptors, through `path` again,
// and only while it is the same file. Invalid, with `error` set, when it cannot be opened.
Descriptor Reopen(int found, const std::string& path, int flags, int& error);

// Where a save puts its file: a folder held open and a name in it.
struct Location {
    Descriptor Folder; // O_PATH
    std::string Name;
};

// The name `path` itself, or the end of the chain of symbolic links it starts,
// which need not exist yet. Each link is read from a folder held open, and one
// that the kernel's protected-links rule would not follow is refused: in a
// sticky, world-writable folder only a link of the follower's or of the
// folder's owner is followed.
Location Locate(const std::string& path);

// Our temporary files are named ".sinevane-" and six letters or digits.
bool TemporaryName(const std::string& name);

// A new file in `folder` that is ours alone, locked (flock) for as long as
// `file` stays open, so that no clean-up removes it: unnamed where the system
// allows, else under a temporary name, which the entry removes again unless
// Release is called.
class StagedFile {
public:
    // Invalid, with errno set, when the folder takes no new file.
    StagedFile(int folder, mode_t mode);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    explicit operator bool() const { return bool(file_); }
    int Get() const { return file_.Get(); }
    bool Unnamed() const { return name_.empty(); }
    const std::string& Name() const { return name_; }

    // Gives an unnamed file a name: `name` itself when given, failing where
    // it exists; else a temporary one. Returns 0 or an errno value.
    int Link(const std::string& name = {});
    // Closes the descriptor written through, reporting its error, while a
    // second one keeps the file locked and readable.
    int Close();
    // Where the content can still be read after Close.
    int Kept() const { return lock_.Get(); }
    // The file is in place under its final name: nothing to remove.
    void Release() { name_.clear(); }
    // Removes the name now; the descriptor keeps the content.
    void Forget();

private:
    int folder_;
    Descriptor file_;
    Descriptor lock_; // shares the file's lock
    std::string name_;
};

// Removes what killed saves left in `folder`: files of our temporary name
// that no writer holds locked. Looks at a folder at most once a second, so
// that a run writing thousands of files there does not read it each time.
void RemoveLeftovers(int folder);

} // namespace sinevane::file_folders
