#pragma once
// The one file layer of the program, used by every save and every load. Every
// failure becomes a FileError whose text names the file and the reason in
// plain words.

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
// - A regular file or a new name is replaced atomically: the content goes to a
//   temporary file in the same folder (unnamed where the system allows), which
//   is flushed and put in place only once complete, so a failed or killed save
//   leaves the old file as it was. Symbolic links are followed, a dangling one
//   creates its target; the old file's mode, owner and group are kept where the
//   process may set them; a file the user may not write is refused.
// - An existing file that is not regular (a device, a pipe) receives the bytes
//   directly and is never replaced.
// - A writable file whose folder takes no new entries, or which has other hard
//   links, is written in place.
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

// Opens the file read-only, without waiting, and returns its first `count`
// bytes. Pipes, devices and folders are refused at once; a shorter file is an
// error.
std::vector<std::byte> ReadFileStart(const std::string& path, std::size_t count);

} // namespace sinevane
