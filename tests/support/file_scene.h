#pragma once
// Files of every kind a user can name, in a folder of a test's own, and saves
// run in a forked child: a hang ends there with an alarm, a kill cannot reach
// the test, and a test run as root can act as an unprivileged user, for whom
// permissions hold. A small file system stands for a full disk.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <linux/fs.h>
#include <optional>
#include <pwd.h>
#include <sched.h>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/file_io.h"
#include "read_all.h"
#include "temp_folder.h"

namespace sinevane::test {

namespace scene_detail {
namespace fs = std::filesystem;
}

// Long enough to outlast any honest save; a hang is reported after it.
constexpr unsigned HangSeconds = 10;

inline bool IsRoot() { return ::geteuid() == 0; }

inline uid_t NobodyUid()
{
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_uid : 65534;
}

inline gid_t NobodyGid()
{
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_gid : 65534;
}

// Whoever does the save or the load.
enum class Actor { Self, Unprivileged };

struct ChildRules {
    Actor actor = Actor::Self;
    rlim_t fileSize = RLIM_INFINITY;
    bool fileSizeKills = false; // SIGXFSZ keeps its default action: the process dies
};

struct Outcome {
    bool finished = false; // the action returned or threw; otherwise a signal ended it
    int signal = 0;
    std::optional<std::string> error; // the FileError's text

    std::string Describe() const
    {
        if (!finished) {
            return signal == SIGALRM ? "hung" : std::string("killed by signal ") + ::strsignal(signal);
        }
        return error ? "failed: " + *error : "succeeded";
    }
};

inline Outcome InChild(const std::function<void()>& action, const ChildRules& rules = {})
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {false, 0, "pipe2 failed"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(HangSeconds);
        if (!rules.fileSizeKills) std::signal(SIGXFSZ, SIG_IGN);
        if (rules.fileSize != RLIM_INFINITY) {
            const rlimit limit{rules.fileSize, rules.fileSize};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        }
        if (rules.actor == Actor::Unprivileged && IsRoot()) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyGid()) != 0 || ::setuid(NobodyUid()) != 0) ::_exit(3);
        }
        std::string message;
        int code = 0;
        try {
            action();
        } catch (const FileError& e) {
            message = e.what();
            code = 1;
        } catch (const std::exception& e) {
            message = std::string("not a FileError: ") + e.what();
            code = 1;
        }
        const ssize_t written = ::write(fds[1], message.data(), message.size());
        ::_exit(written == ssize_t(message.size()) ? code : 3);
    }
    ::close(fds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        message.append(buffer, std::size_t(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Outcome outcome;
    if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    } else if (WEXITSTATUS(status) == 3) {
        outcome.signal = 0;
        outcome.error = "the child could not set itself up";
    } else {
        outcome.finished = true;
        if (WEXITSTATUS(status) == 1) outcome.error = message;
    }
    return outcome;
}

inline bool SetImmutable(const std::string& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// A private mount table for this test process, so that a tmpfs mounted by a
// test is never seen outside it.
inline bool PrivateMounts()
{
    static const bool entered = ::unshare(CLONE_NEWNS) == 0 &&
                                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return entered;
}

// An empty folder the case builds its files in, owned by the actor.
class Scene {
public:
    Scene() = default;
    // What the folder itself cannot undo; it then removes the rest.
    ~Scene()
    {
        if (root_.empty()) return;
        for (const std::string& mount : mounts_) ::umount2(mount.c_str(), MNT_DETACH);
        std::error_code ec;
        SetImmutable(root_, false);
        for (const auto& entry : scene_detail::fs::recursive_directory_iterator(root_, ec)) {
            if (entry.is_symlink()) continue;
            if (entry.is_regular_file() || entry.is_directory()) SetImmutable(entry.path().string(), false);
        }
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool Ready() const { return !root_.empty(); }

    void ActAs(Actor actor)
    {
        actor_ = actor;
        Own(root_);
    }

    std::string Path(const std::string& name) const
    {
        return name.starts_with('/') ? name : root_ + "/" + name;
    }

    void Write(const std::string& name, const std::vector<std::byte>& content, mode_t mode = 0644)
    {
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
        ::chmod(Path(name).c_str(), mode);
        Own(Path(name));
    }
    void Folder(const std::string& name, mode_t mode = 0755)
    {
        ::mkdir(Path(name).c_str(), mode);
        ::chmod(Path(name).c_str(), mode);
        Own(Path(name));
    }
    void Link(const std::string& name, const std::string& target)
    {
        ::symlink(target.c_str(), Path(name).c_str());
        if (IsRoot()) ::lchown(Path(name).c_str(), Uid(), Gid());
    }
    // Empty when the device works here, else why not.
    std::string Device(const std::string& name, unsigned major, unsigned minor)
    {
        if (::mknod(Path(name).c_str(), S_IFCHR | 0666, ::makedev(major, minor)) != 0) {
            return std::string("device nodes cannot be made here: ") + std::strerror(errno);
        }
        const int fd = ::open(Path(name).c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return std::string("device nodes do not work on this file system: ") + std::strerror(errno);
        ::close(fd);
        return {};
    }
    void Pipe(const std::string& name)
    {
        ::mkfifo(Path(name).c_str(), 0666);
        Own(Path(name));
    }
    std::string Immutable(const std::string& name)
    {
        if (!SetImmutable(Path(name), true)) {
            return std::string("cannot make a file immutable here: ") + std::strerror(errno);
        }
        return {};
    }
    // Empty when a tmpfs of `bytes` is mounted on the new folder `name`.
    std::string SmallFileSystem(const std::string& name, std::size_t bytes)
    {
        Folder(name);
        const std::string size = "size=" + std::to_string(bytes);
        if (!PrivateMounts() || ::mount("tmpfs", Path(name).c_str(), "tmpfs", 0, size.c_str()) != 0) {
            return std::string("cannot mount a small file system: ") + std::strerror(errno);
        }
        mounts_.push_back(Path(name));
        Own(Path(name));
        return {};
    }

    void Remember(const std::string& name) { remembered_ = Stat(name); }
    const struct stat& Remembered() const { return remembered_; }

    struct stat Stat(const std::string& name) const
    {
        struct stat st {};
        ::stat(Path(name).c_str(), &st);
        return st;
    }
    struct stat Lstat(const std::string& name) const
    {
        struct stat st {};
        ::lstat(Path(name).c_str(), &st);
        return st;
    }
    std::string LinkText(const std::string& name) const
    {
        std::error_code ec;
        return scene_detail::fs::read_symlink(Path(name), ec).string();
    }
    std::vector<std::byte> Content(const std::string& name) const { return ReadAll(Path(name)); }

    // Every name under the folder, so that a left temporary file shows.
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& entry : scene_detail::fs::recursive_directory_iterator(root_, ec)) {
            names.insert(entry.path().lexically_relative(root_).string());
        }
        return names;
    }

private:
    uid_t Uid() const { return actor_ == Actor::Unprivileged && IsRoot() ? NobodyUid() : ::geteuid(); }
    gid_t Gid() const { return actor_ == Actor::Unprivileged && IsRoot() ? NobodyGid() : ::getegid(); }
    void Own(const std::string& path) const
    {
        if (IsRoot()) ::lchown(path.c_str(), Uid(), Gid());
    }

    test::TempFolder folder_;
    std::string root_ = folder_.Root().string();
    Actor actor_ = Actor::Self;
    std::vector<std::string> mounts_;
    struct stat remembered_ {};
};


} // namespace sinevane::test
