#pragma once
// The one file layer of the program, used by every save and every load. Every
// failure becomes a FileError whose text names the file (escaped as Quoted
// does: a name is bytes, not always UTF-8) and the reason in plain words.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace sinevane {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Saves the whole content as `path` the way a careful editor does:
// - The content goes to a temporary file in the same folder (unnamed where
//   the system allows), which is flushed and then takes the name by a rename,
//   so a failed or killed save leaves the name holding the whole old file or
//   the whole new one. The old file's mode, owner and group are kept; a file
//   the user may not write is refused.
// - The name is resolved by the kernel's rules: symbolic links are followed
//   (a dangling one creates its target) except another user's link in a
//   sticky, world-writable folder, and a link that appears at the name while
//   the save runs is never followed.
// - A hard-linked file is replaced under this name alone: its other names
//   keep the old content.
// - An existing file that is not regular (a device, a pipe) receives the bytes
//   directly and is never replaced.
// - Written in place, and so not atomic, only where a new file cannot take the
//   name: a folder that takes no new entries, a sticky folder that refuses the
//   rename, an old file whose owner or group the saver cannot give to a new
//   file (which so keeps them).
// - A temporary file is locked (flock) for its whole life; a save removes the
//   temporary files of killed saves from its folder, never a locked one.
// - A failing flush of the folder after the rename is a FileError that says
//   the file was saved but may not survive a power loss.
void WriteFileAtomically(const std::string& path, std::span<const std::byte> content);

// The same rules for content made piece by piece, such as an image encoded row
// by row: the pieces go to a temporary file (or straight into a device or a
// pipe) as they come, and Commit puts the whole in place. Where the old file
// must be written in place, the pieces wait in an unnamed temporary file and
// the old file is touched only at Commit. A writer destroyed without Commit,
// or a process killed while writing, leaves the old file, if any, as it was
// and no temporary file behind. Every failure is a FileError naming the path.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::span<const std::byte> piece);
    // Writes over bytes already written, such as a size in a header known only
    // at the end. Only where Rewritable: a pipe or a device has taken them.
    bool Rewritable() const;
    void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes);
    void Commit();

private:
    class Target;
    std::unique_ptr<Target> target_;
};

// Writes everything to an open descriptor such as standard output, where no
// atomic replacement is possible, waiting where the reader is slow. Throws
// FileError naming `name`; a pipe whose reader has gone is "Broken pipe"
// once SIGPIPE is ignored.
void WriteToStream(int fd, std::span<const std::byte> bytes, const std::string& name);
void WriteToStream(int fd, const std::string& text, const std::string& name);

// A write on the calling thread that a signal interrupts goes on, unless
// `stop` is set by then: it fails as "Interrupted system call", so that a
// signal ends a write that waits on a reader who never reads. The signal's
// handler must be installed without SA_RESTART. nullptr: always go on.
void StopWritesWhen(const std::atomic<bool>* stop);

// Opens the file read-only and returns its first `count` bytes. What the name
// is comes first: pipes, devices and folders are refused without being opened
// (opening some devices does something). A shorter file is an error.
std::vector<std::byte> ReadFileStart(const std::string& path, std::size_t count);
// The same, for a file of `count` bytes or more of which no more than `limit`
// are wanted: it returns between the two.
std::vector<std::byte> ReadFileStart(const std::string& path, std::size_t count, std::size_t limit);

// A file read in pieces anywhere in it, as a picture's chunks are found,
// opened by the rules of ReadFileStart. Throws FileError naming the file.
class FileReader {
public:
    explicit FileReader(const std::string& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    std::uint64_t Size() const { return size_; } // as it was opened
    // Up to `count` bytes from `offset`; fewer only at the end.
    std::vector<std::byte> ReadAt(std::uint64_t offset, std::size_t count) const;

private:
    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace sinevane
