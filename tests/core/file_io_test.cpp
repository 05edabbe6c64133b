// The file layer against every kind of file a user can name. Each save and
// load runs in a forked child: a hang ends there with an alarm, a kill cannot
// reach the test, and a test run as root can act as an unprivileged user, for
// whom permissions hold.
#include "file_io.h"
#include "file_scene.h"
#include "read_all.h"
#include "temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <linux/fs.h>
#include <optional>
#include <poll.h>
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
#include <thread>
#include <unistd.h>
#include <vector>

namespace sinevane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using test::Actor;
using test::ChildRules;
using test::HangSeconds;
using test::InChild;
using test::IsRoot;
using test::NobodyGid;
using test::NobodyUid;
using test::Outcome;
using test::Scene;

mode_t Umask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

std::vector<std::byte> Bytes(std::size_t size, int seed)
{
    std::vector<std::byte> out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = std::byte((i * 7 + std::size_t(seed)) & 0xFF);
    return out;
}

// Larger than a pipe's buffer and than the file-size limits below.
const std::vector<std::byte> NewContent = Bytes(100000, 3);
const std::vector<std::byte> OldContent = Bytes(1000, 100);

using test::ReadAll;

// Success, or a failure whose message names the file and gives the reason.
void ExpectOutcome(const Outcome& outcome, const std::string& path, const char* error)
{
    ASSERT_TRUE(outcome.finished) << outcome.Describe();
    if (!error) {
        EXPECT_FALSE(outcome.error) << outcome.Describe();
        return;
    }
    ASSERT_TRUE(outcome.error) << outcome.Describe();
    EXPECT_THAT(*outcome.error, HasSubstr("\"" + path + "\""));
    EXPECT_THAT(*outcome.error, HasSubstr(error));
}

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

std::string NeedsRoot(const char* what)
{
    return IsRoot() ? std::string() : std::string("only root can ") + what;
}

const std::string LongestName = std::string(251, 'n') + ".bmp";
const std::string OverlongName = std::string(252, 'n') + ".bmp";

struct SaveCase {
    const char* name;
    const char* target; // in the scene's folder
    Actor actor;
    std::string (*make)(Scene&); // builds the scene; returns why it cannot be built here, or nothing
    const char* error;           // none: the save succeeds; else a part of its message
    void (*check)(const Scene&); // what must hold afterwards
    const char* creates = nullptr; // the one entry a successful save adds to the folder
    rlim_t fileSize = RLIM_INFINITY;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

std::string Nothing(Scene&) { return {}; }
std::string OldFile(Scene& s)
{
    s.Write("old.bmp", OldContent, 0640);
    return {};
}
void IsNew(const Scene& s, const std::string& name)
{
    EXPECT_TRUE(S_ISREG(s.Lstat(name).st_mode)) << name;
    EXPECT_EQ(s.Content(name), NewContent) << name;
}
void IsOld(const Scene& s, const std::string& name)
{
    EXPECT_TRUE(S_ISREG(s.Lstat(name).st_mode)) << name;
    EXPECT_EQ(s.Content(name), OldContent) << name;
}
void IsDevice(const Scene& s, const std::string& name, unsigned minor)
{
    const struct stat st = s.Lstat(name);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << name << " is no longer a device";
    EXPECT_EQ(::minor(st.st_rdev), minor);
}
// Written into the same file, not replaced by a new one.
void IsNewInPlace(const Scene& s, const std::string& name)
{
    IsNew(s, name);
    EXPECT_EQ(s.Stat(name).st_ino, s.Remembered().st_ino);
}

const SaveCase SaveCases[] = {
    {"NewName", "new.bmp", Actor::Self, Nothing, nullptr,
     [](const Scene& s) {
         IsNew(s, "new.bmp");
         EXPECT_EQ(s.Stat("new.bmp").st_mode & 07777, 0666 & ~Umask());
     },
     "new.bmp"},
    {"RegularFileKeepsItsMode", "old.bmp", Actor::Self, OldFile, nullptr,
     [](const Scene& s) {
         IsNew(s, "old.bmp");
         EXPECT_EQ(s.Stat("old.bmp").st_mode & 07777, 0640u);
     }},
    {"AnotherUsersFileKeepsItsOwner", "old.bmp", Actor::Self,
     [](Scene& s) {
         s.Write("old.bmp", OldContent, 0604);
         if (IsRoot()) ::chown(s.Path("old.bmp").c_str(), NobodyUid(), NobodyGid());
         return NeedsRoot("save over another user's file");
     },
     nullptr,
     [](const Scene& s) {
         IsNew(s, "old.bmp");
         EXPECT_EQ(s.Stat("old.bmp").st_uid, NobodyUid());
         EXPECT_EQ(s.Stat("old.bmp").st_gid, NobodyGid());
         EXPECT_EQ(s.Stat("old.bmp").st_mode & 07777, 0604u);
     }},
    {"HardLinksStayTogether", "old.bmp", Actor::Self,
     [](Scene& s) {
         s.Write("old.bmp", OldContent);
         ::link(s.Path("old.bmp").c_str(), s.Path("twin.bmp").c_str());
         return std::string();
     },
     nullptr,
     [](const Scene& s) {
         IsNew(s, "old.bmp");
         IsNew(s, "twin.bmp");
         EXPECT_EQ(s.Stat("old.bmp").st_ino, s.Stat("twin.bmp").st_ino);
     }},
    {"SymbolicLinkIsFollowed", "link.bmp", Actor::Self,
     [](Scene& s) {
         s.Write("target.bmp", OldContent, 0640);
         s.Link("link.bmp", "target.bmp");
         return std::string();
     },
     nullptr,
     [](const Scene& s) {
         EXPECT_EQ(s.LinkText("link.bmp"), "target.bmp");
         IsNew(s, "target.bmp");
         EXPECT_EQ(s.Stat("target.bmp").st_mode & 07777, 0640u);
     }},
    {"ChainOfLinksAcrossFolders", "link.bmp", Actor::Self,
     [](Scene& s) {
         s.Write("target.bmp", OldContent);
         s.Folder("sub");
         s.Link("sub/inner", "../target.bmp"); // relative to its own folder
         s.Link("link.bmp", "sub/inner");
         return std::string();
     },
     nullptr,
     [](const Scene& s) {
         EXPECT_EQ(s.LinkText("link.bmp"), "sub/inner");
         EXPECT_EQ(s.LinkText("sub/inner"), "../target.bmp");
         IsNew(s, "target.bmp");
     }},
    {"DanglingLinkCreatesItsTarget", "link.bmp", Actor::Self,
     [](Scene& s) {
         s.Link("link.bmp", "made.bmp");
         return std::string();
     },
     nullptr,
     [](const Scene& s) {
         EXPECT_EQ(s.LinkText("link.bmp"), "made.bmp");
         IsNew(s, "made.bmp");
     },
     "made.bmp"},
    {"LinkLoop", "a.bmp", Actor::Self,
     [](Scene& s) {
         s.Link("a.bmp", "b.bmp");
         s.Link("b.bmp", "a.bmp");
         return std::string();
     },
     "Too many levels of symbolic links",
     [](const Scene& s) {
         EXPECT_EQ(s.LinkText("a.bmp"), "b.bmp");
         EXPECT_EQ(s.LinkText("b.bmp"), "a.bmp");
     }},
    {"NullDeviceTakesTheBytes", "null", Actor::Self, [](Scene& s) { return s.Device("null", 1, 3); }, nullptr,
     [](const Scene& s) { IsDevice(s, "null", 3); }},
    {"FullDeviceHasNoSpace", "full", Actor::Self, [](Scene& s) { return s.Device("full", 1, 7); },
     "No space left on device", [](const Scene& s) { IsDevice(s, "full", 7); }},
    {"LinkToAFullDevice", "image.bmp", Actor::Self,
     [](Scene& s) {
         s.Link("image.bmp", "full");
         return s.Device("full", 1, 7);
     },
     "No space left on device",
     [](const Scene& s) {
         EXPECT_EQ(s.LinkText("image.bmp"), "full");
         IsDevice(s, "full", 7);
     }},
    {"PipeWithoutReader", "pipe", Actor::Self,
     [](Scene& s) {
         s.Pipe("pipe");
         return std::string();
     },
     "no program is reading from the pipe", [](const Scene& s) { EXPECT_TRUE(S_ISFIFO(s.Lstat("pipe").st_mode)); }},
    {"FolderName", "sub/", Actor::Self,
     [](Scene& s) {
         s.Folder("sub");
         return std::string();
     },
     "it is a folder", [](const Scene& s) { EXPECT_TRUE(S_ISDIR(s.Lstat("sub").st_mode)); }},
    {"MissingFolderName", "none/", Actor::Self, Nothing, "names a folder", [](const Scene&) {}},
    {"WriteProtectedFile", "old.bmp", Actor::Unprivileged,
     [](Scene& s) {
         s.Write("old.bmp", OldContent, 0444);
         return std::string();
     },
     "the file is write-protected",
     [](const Scene& s) {
         IsOld(s, "old.bmp");
         EXPECT_EQ(s.Stat("old.bmp").st_mode & 07777, 0444u);
     }},
    {"ImmutableFile", "old.bmp", Actor::Self,
     [](Scene& s) {
         OldFile(s);
         return s.Immutable("old.bmp");
     },
     "the file is write-protected", [](const Scene& s) { IsOld(s, "old.bmp"); }},
    {"WritableFileInAReadOnlyFolder", "locked/old.bmp", Actor::Unprivileged,
     [](Scene& s) {
         s.Folder("locked");
         s.Write("locked/old.bmp", OldContent);
         s.Remember("locked/old.bmp");
         ::chmod(s.Path("locked").c_str(), 0555);
         return std::string();
     },
     nullptr, [](const Scene& s) { IsNewInPlace(s, "locked/old.bmp"); }},
    {"WritableFileInAnImmutableFolder", "locked/old.bmp", Actor::Self,
     [](Scene& s) {
         s.Folder("locked");
         s.Write("locked/old.bmp", OldContent);
         s.Remember("locked/old.bmp");
         return s.Immutable("locked");
     },
     nullptr, [](const Scene& s) { IsNewInPlace(s, "locked/old.bmp"); }},
    {"NewNameInAReadOnlyFolder", "locked/new.bmp", Actor::Unprivileged,
     [](Scene& s) {
         s.Folder("locked", 0555);
         return std::string();
     },
     "the folder takes no new files", [](const Scene&) {}},
    {"LongestName", LongestName.c_str(), Actor::Self, Nothing, nullptr,
     [](const Scene& s) { IsNew(s, LongestName); }, LongestName.c_str()},
    {"OverlongName", OverlongName.c_str(), Actor::Self, Nothing, "File name too long", [](const Scene&) {}},
    {"FileSizeLimit", "old.bmp", Actor::Self, OldFile, "File too large",
     [](const Scene& s) { IsOld(s, "old.bmp"); }, nullptr, 65536},
    // Written in place, so the room is reserved before the old content is touched.
    {"FileSizeLimitInAReadOnlyFolder", "locked/old.bmp", Actor::Unprivileged,
     [](Scene& s) {
         s.Folder("locked");
         s.Write("locked/old.bmp", OldContent);
         ::chmod(s.Path("locked").c_str(), 0555);
         return std::string();
     },
     "File too large", [](const Scene& s) { IsOld(s, "locked/old.bmp"); }, nullptr, 65536},
    {"FullFileSystem", "small/old.bmp", Actor::Self,
     [](Scene& s) {
         if (std::string why = s.SmallFileSystem("small", 65536); !why.empty()) return why;
         s.Write("small/old.bmp", OldContent);
         return std::string();
     },
     "No space left on device", [](const Scene& s) { IsOld(s, "small/old.bmp"); }},
};

// The whole content at once, or in pieces as an encoder writes them.
enum class Writing { Whole, InPieces };

void Save(const std::string& path, const std::vector<std::byte>& content, Writing writing)
{
    if (writing == Writing::Whole) {
        WriteFileAtomically(path, content);
        return;
    }
    AtomicFileWriter file(path);
    for (std::size_t at = 0; at < content.size(); at += 7001) {
        file.Write(std::span(content).subspan(at, std::min<std::size_t>(7001, content.size() - at)));
    }
    file.Commit();
}

class SaveTo : public ::testing::TestWithParam<std::tuple<SaveCase, Writing>> {};

TEST_P(SaveTo, FollowsTheRulesOfACarefulEditor)
{
    const auto& [c, writing] = GetParam();
    Scene scene;
    ASSERT_TRUE(scene.Ready());
    scene.ActAs(c.actor);
    if (const std::string why = c.make(scene); !why.empty()) GTEST_SKIP() << why;
    std::set<std::string> expected = scene.Entries();

    const std::string path = scene.Path(c.target);
    const Outcome outcome = InChild([&, w = writing] { Save(path, NewContent, w); },
                                    {.actor = c.actor, .fileSize = c.fileSize});
    ExpectOutcome(outcome, path, c.error);
    if (!c.error && c.creates) expected.insert(c.creates);
    EXPECT_EQ(scene.Entries(), expected) << "a save adds no other entry and leaves no temporary file";
    c.check(scene);
}

INSTANTIATE_TEST_SUITE_P(Files, SaveTo,
                         ::testing::Combine(::testing::ValuesIn(SaveCases),
                                            ::testing::Values(Writing::Whole, Writing::InPieces)),
                         [](const ::testing::TestParamInfo<std::tuple<SaveCase, Writing>>& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) == Writing::InPieces ? "InPieces" : "");
                         });

// A writer given up before Commit, as when an encoder fails, touches nothing:
// neither a new name, nor an old file that is replaced or written in place.
TEST(AbandonedWriter, LeavesEveryFileAsItWas)
{
    const struct {
        const char* name;
        const char* target;
        Actor actor;
        std::string (*make)(Scene&);
    } cases[] = {
        {"NewName", "new.bmp", Actor::Self, Nothing},
        {"OldFile", "old.bmp", Actor::Self, OldFile},
        {"HardLinkedFile", "old.bmp", Actor::Self,
         [](Scene& s) {
             OldFile(s);
             ::link(s.Path("old.bmp").c_str(), s.Path("twin.bmp").c_str());
             return std::string();
         }},
        {"FileInAReadOnlyFolder", "locked/old.bmp", Actor::Unprivileged,
         [](Scene& s) {
             s.Folder("locked");
             s.Write("locked/old.bmp", OldContent);
             ::chmod(s.Path("locked").c_str(), 0555);
             return std::string();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        ASSERT_TRUE(scene.Ready());
        scene.ActAs(c.actor);
        c.make(scene);
        const std::set<std::string> entries = scene.Entries();
        const std::string path = scene.Path(c.target);
        const Outcome outcome = InChild(
            [&] {
                AtomicFileWriter file(path);
                file.Write(NewContent);
            },
            {.actor = c.actor});
        EXPECT_TRUE(outcome.finished && !outcome.error) << outcome.Describe();
        EXPECT_EQ(scene.Entries(), entries);
        for (const std::string& name : entries) {
            if (S_ISREG(scene.Lstat(name).st_mode)) {
                EXPECT_EQ(scene.Content(name), OldContent) << name;
            }
        }
    }
}

struct LoadCase {
    const char* name;
    const char* source; // in the scene's folder, or an absolute path
    Actor actor;
    std::string (*make)(Scene&);
    const char* error; // none: the first bytes are read
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

std::string Record(Scene& s)
{
    s.Write("record.q3d", OldContent);
    return {};
}

const LoadCase LoadCases[] = {
    {"RegularFile", "record.q3d", Actor::Self, Record, nullptr},
    {"SymbolicLink", "link.q3d", Actor::Self,
     [](Scene& s) {
         s.Link("link.q3d", "record.q3d");
         return Record(s);
     },
     nullptr},
    // Read-only access is enough: nothing asks to write.
    {"WriteProtectedFile", "record.q3d", Actor::Unprivileged,
     [](Scene& s) {
         s.Write("record.q3d", OldContent, 0444);
         return std::string();
     },
     nullptr},
    {"ImmutableFile", "record.q3d", Actor::Self,
     [](Scene& s) {
         Record(s);
         return s.Immutable("record.q3d");
     },
     nullptr},
    {"UnreadableFile", "record.q3d", Actor::Unprivileged,
     [](Scene& s) {
         s.Write("record.q3d", OldContent, 0200);
         return std::string();
     },
     "Permission denied"},
    {"Pipe", "pipe.q3d", Actor::Self,
     [](Scene& s) {
         s.Pipe("pipe.q3d");
         return std::string();
     },
     "it is a pipe, not a file"},
    {"NullDevice", "/dev/null", Actor::Self, Nothing, "it is a device, not a file"},
    {"ZeroDevice", "/dev/zero", Actor::Self, Nothing, "it is a device, not a file"},
    {"Folder", "sub", Actor::Self,
     [](Scene& s) {
         s.Folder("sub");
         return std::string();
     },
     "it is a folder, not a file"},
    {"Missing", "none.q3d", Actor::Self, Nothing, "No such file or directory"},
    {"TooShort", "short.q3d", Actor::Self,
     [](Scene& s) {
         s.Write("short.q3d", Bytes(63, 100));
         return std::string();
     },
     "the file is too short (63 of 64 bytes)"},
};

class LoadFrom : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadFrom, ReadsOnlyRegularFilesAndNeverWaits)
{
    const LoadCase& c = GetParam();
    Scene scene;
    ASSERT_TRUE(scene.Ready());
    scene.ActAs(c.actor);
    if (const std::string why = c.make(scene); !why.empty()) GTEST_SKIP() << why;
    const std::set<std::string> entries = scene.Entries();

    const std::string path = scene.Path(c.source);
    const std::vector<std::byte> expected(OldContent.begin(), OldContent.begin() + 64);
    const Outcome outcome = InChild(
        [&] {
            if (ReadFileStart(path, 64) != expected) throw FileError("read other bytes than the file holds");
        },
        {.actor = c.actor});
    ExpectOutcome(outcome, path, c.error);
    EXPECT_EQ(scene.Entries(), entries);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFrom, ::testing::ValuesIn(LoadCases),
                         CaseName<LoadCase>);

// The file-size limit ends the saving process with SIGXFSZ halfway through the
// content, as a kill would.
TEST(KilledSave, LeavesNothingBehind)
{
    for (const auto& [overOldFile, writing] : {std::pair{true, Writing::Whole}, std::pair{false, Writing::Whole},
                                               std::pair{true, Writing::InPieces}, std::pair{false, Writing::InPieces}}) {
        SCOPED_TRACE(overOldFile ? "over an old file" : "under a new name");
        SCOPED_TRACE(writing == Writing::InPieces ? "in pieces" : "whole");
        Scene scene;
        ASSERT_TRUE(scene.Ready());
        if (overOldFile) OldFile(scene);
        const std::set<std::string> entries = scene.Entries();

        const std::string path = scene.Path("old.bmp");
        const Outcome outcome = InChild([&, w = writing] { Save(path, NewContent, w); },
                                        {.fileSize = 65536, .fileSizeKills = true});
        ASSERT_FALSE(outcome.finished) << outcome.Describe();
        EXPECT_EQ(outcome.signal, SIGXFSZ);
        EXPECT_EQ(scene.Entries(), entries);
        if (overOldFile) IsOld(scene, "old.bmp");
    }
}

// Reads what arrives on `fd` until `count` bytes or a pause of HangSeconds.
std::vector<std::byte> Receive(int fd, std::size_t count)
{
    std::vector<std::byte> got;
    std::byte buffer[4096];
    pollfd p{fd, POLLIN, 0};
    while (got.size() < count && ::poll(&p, 1, int(HangSeconds) * 1000) > 0) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - got.size()));
        if (n <= 0) break;
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

TEST(Pipes, AReaderReceivesTheBytes)
{
    Scene scene;
    ASSERT_TRUE(scene.Ready());
    scene.Pipe("pipe");
    // Read and write: the pipe has a reader from the start and never ends.
    const int reader = ::open(scene.Path("pipe").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::vector<std::byte> received;
    std::thread receiving([&] { received = Receive(reader, NewContent.size()); });

    const Outcome outcome = InChild([&] { WriteFileAtomically(scene.Path("pipe"), NewContent); });
    receiving.join();
    ::close(reader);
    EXPECT_TRUE(outcome.finished && !outcome.error) << outcome.Describe();
    EXPECT_EQ(received, NewContent);
    EXPECT_TRUE(S_ISFIFO(scene.Lstat("pipe").st_mode));
}

TEST(Pipes, AReaderThatLeavesFailsTheSaveButNotTheProgram)
{
    Scene scene;
    ASSERT_TRUE(scene.Ready());
    scene.Pipe("pipe");
    const int reader = ::open(scene.Path("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // Leaves once the first bytes arrived: the rest no longer fits the pipe.
    std::thread leaving([&] {
        Receive(reader, 1);
        ::close(reader);
    });
    const Outcome outcome = InChild([&] {
        ::close(reader); // the only reader is the one that leaves
        WriteFileAtomically(scene.Path("pipe"), NewContent);
    });
    leaving.join();
    ASSERT_TRUE(outcome.finished) << outcome.Describe();
    ASSERT_TRUE(outcome.error);
    EXPECT_THAT(*outcome.error, HasSubstr("Broken pipe"));
}

// Through a link of its own to the process's standard output, made as the
// system makes /dev/stdout: a regression then spoils only the test's link.
TEST(StandardOutput, ReceivesTheBytesWhereverItGoes)
{
    Scene scene;
    ASSERT_TRUE(scene.Ready());
    scene.Link("stdout", "/proc/self/fd/1");
    const std::string path = scene.Path("stdout");
    {
        SCOPED_TRACE("a pipe");
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        std::vector<std::byte> received;
        std::thread receiving([&] { received = Receive(fds[0], NewContent.size()); });
        const Outcome outcome = InChild([&] {
            ::dup2(fds[1], STDOUT_FILENO);
            WriteFileAtomically(path, NewContent);
        });
        ::close(fds[1]);
        receiving.join();
        ::close(fds[0]);
        EXPECT_TRUE(outcome.finished && !outcome.error) << outcome.Describe();
        EXPECT_EQ(received, NewContent);
    }
    {
        SCOPED_TRACE("a file");
        OldFile(scene);
        const Outcome outcome = InChild([&] {
            const int fd = ::open(scene.Path("old.bmp").c_str(), O_WRONLY | O_TRUNC);
            if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) throw FileError("cannot redirect");
            WriteFileAtomically(path, NewContent);
        });
        EXPECT_TRUE(outcome.finished && !outcome.error) << outcome.Describe();
        IsNew(scene, "old.bmp");
    }
}

} // namespace
} // namespace sinevane
