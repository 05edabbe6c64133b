// The file layer against every kind of file a user can name. Each save and
// load runs in a forked child: a hang ends there with an alarm, a kill cannot
// reach the test, and a test run as root can act as an unprivileged user, for
// whom permissions hold.
#include "core/file_io.h"
#include "core/file_io_seam.h"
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
#include <random>
#include <sched.h>
#include <set>
#include <string>
#include <sys/inotify.h>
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
using ::testing::Not;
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
    // Replaced like any file, so a kill never tears it; the other names keep
    // the old content.
    {"HardLinkedNameIsReplacedAlone", "old.bmp", Actor::Self,
     [](Scene& s) {
         s.Write("old.bmp", OldContent, 0640);
         ::link(s.Path("old.bmp").c_str(), s.Path("twin.bmp").c_str());
         s.Remember("twin.bmp");
         return std::string();
     },
     nullptr,
     [](const Scene& s) {
         IsNew(s, "old.bmp");
         IsOld(s, "twin.bmp");
         EXPECT_EQ(s.Stat("twin.bmp").st_ino, s.Remembered().st_ino);
         EXPECT_NE(s.Stat("old.bmp").st_ino, s.Stat("twin.bmp").st_ino);
         EXPECT_EQ(s.Stat("twin.bmp").st_nlink, 1u);
         EXPECT_EQ(s.Stat("old.bmp").st_mode & 07777, 0640u);
     }},
    // A new file would change the owner (or the group), so the old one is
    // written in place; a set-ID bit never comes to rest on another owner.
    {"OwnerTheSaverCannotGiveIsKept", "old.bmp", Actor::Unprivileged,
     [](Scene& s) {
         s.Write("old.bmp", OldContent, 06666);
         if (IsRoot()) ::chown(s.Path("old.bmp").c_str(), 0, 0);
         ::chmod(s.Path("old.bmp").c_str(), 06666);
         s.Remember("old.bmp");
         return NeedsRoot("give a file to another user");
     },
     nullptr,
     [](const Scene& s) {
         IsNewInPlace(s, "old.bmp");
         EXPECT_EQ(s.Stat("old.bmp").st_uid, 0u);
         EXPECT_EQ(s.Stat("old.bmp").st_gid, 0u);
     }},
    {"GroupTheSaverIsNotInIsKept", "old.bmp", Actor::Unprivileged,
     [](Scene& s) {
         s.Write("old.bmp", OldContent, 02664);
         if (IsRoot()) ::chown(s.Path("old.bmp").c_str(), NobodyUid(), 0);
         ::chmod(s.Path("old.bmp").c_str(), 02664);
         s.Remember("old.bmp");
         return NeedsRoot("give a file to a group its owner is not in");
     },
     nullptr,
     [](const Scene& s) {
         IsNewInPlace(s, "old.bmp");
         EXPECT_EQ(s.Stat("old.bmp").st_uid, NobodyUid());
         EXPECT_EQ(s.Stat("old.bmp").st_gid, 0u);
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
    // The kernel's protected-links rule, also where the system has it off:
    // another user's link in a sticky folder that all may write to is not
    // followed, so nobody can point a save made there somewhere else.
    {"AnotherUsersLinkInASharedFolder", "shared/link.bmp", Actor::Self,
     [](Scene& s) {
         s.Folder("shared", 01777);
         s.Link("shared/link.bmp", "../made.bmp");
         if (IsRoot()) ::lchown(s.Path("shared/link.bmp").c_str(), NobodyUid(), NobodyGid());
         return NeedsRoot("give a link to another user");
     },
     "Permission denied",
     [](const Scene& s) {
         EXPECT_EQ(s.LinkText("shared/link.bmp"), "../made.bmp");
         EXPECT_FALSE(fs::exists(fs::symlink_status(s.Path("made.bmp"))));
     }},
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

// A child that stops inside a save at `step` until told to go on.
class StoppedSave {
public:
    StoppedSave(const std::string& path, SaveStep step)
    {
        if (::pipe2(ready_, O_CLOEXEC) != 0 || ::pipe2(go_, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::alarm(HangSeconds);
            SetSaveSeam([this, step](SaveStep at) {
                char c = 0;
                if (at == step && ::write(ready_[1], "s", 1) == 1) (void)!::read(go_[0], &c, 1);
                return 0;
            });
            try {
                WriteFileAtomically(path, NewContent);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(ready_[1]);
        ::close(go_[0]);
        char c = 0;
        stopped_ = ::read(ready_[0], &c, 1) == 1;
    }
    ~StoppedSave()
    {
        ::close(ready_[0]);
        ::close(go_[1]);
        if (pid_ > 0 && !finished_) ::waitpid(pid_, nullptr, 0);
    }
    StoppedSave(const StoppedSave&) = delete;
    StoppedSave& operator=(const StoppedSave&) = delete;

    bool Stopped() const { return stopped_; }
    // Lets the save go on; true when it succeeded.
    bool Finish()
    {
        (void)!::write(go_[1], "g", 1);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        finished_ = true;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    int ready_[2] = {-1, -1};
    int go_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool stopped_ = false;
    bool finished_ = false;
};

bool OurTemporaryName(const std::string& name)
{
    return name.size() == 16 && name.starts_with(".sinevane-") &&
           name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 10) ==
               std::string::npos;
}

// Kills at random instants of saves over a hard-linked file: every name holds
// a whole file, the old content or a new one, never a mix. Whatever temporary
// file the kills left, the next save in the folder removes.
TEST(KilledSave, NeverLeavesATornFile)
{
    Scene scene;
    ASSERT_TRUE(scene.Ready());
    const std::vector<std::byte> first = Bytes(std::size_t(1) << 18, 1);
    const std::vector<std::byte> second = Bytes(std::size_t(1) << 18, 2);
    const std::string path = scene.Path("old.bmp");
    std::mt19937 random(1216);
    std::uniform_int_distribution<int> delay(100, 6000); // microseconds
    constexpr int Runs = 120;
    int torn = 0;
    for (int run = 0; run < Runs; ++run) {
        ::unlink(path.c_str());
        ::unlink(scene.Path("twin.bmp").c_str());
        OldFile(scene);
        ASSERT_EQ(::link(path.c_str(), scene.Path("twin.bmp").c_str()), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0;; ++i) {
                try {
                    WriteFileAtomically(path, i % 2 ? second : first);
                } catch (...) {
                    ::_exit(1);
                }
            }
        }
        ASSERT_GT(pid, 0);
        ::usleep(useconds_t(delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saves failed in run " << run;
        for (const char* name : {"old.bmp", "twin.bmp"}) {
            const std::vector<std::byte> content = scene.Content(name);
            if (content != OldContent && content != first && content != second) ++torn;
        }
    }
    EXPECT_EQ(torn, 0) << "torn names in " << Runs << " kills";

    const Outcome outcome = InChild([&] { WriteFileAtomically(scene.Path("last.bmp"), NewContent); });
    EXPECT_TRUE(outcome.finished && !outcome.error) << outcome.Describe();
    EXPECT_EQ(scene.Entries(), (std::set<std::string>{"last.bmp", "old.bmp", "twin.bmp"}));
}

// A save killed between naming its temporary file and the rename leaves that
// file behind. The next save in the folder removes such files, but never the
// one a writer still at work holds, nor anything else.
TEST(Leftovers, TheNextSaveRemovesOnlyThoseNoWriterHolds)
{
    Scene scene;
    ASSERT_TRUE(scene.Ready());
    scene.Write("live.bmp", OldContent);
    StoppedSave live(scene.Path("live.bmp"), SaveStep::Named);
    ASSERT_TRUE(live.Stopped());
    std::set<std::string> staged;
    for (const std::string& name : scene.Entries()) {
        if (OurTemporaryName(name)) staged.insert(name);
    }
    ASSERT_EQ(staged.size(), 1u) << "the live writer's temporary file";

    scene.Write(".sinevane-Dead01", OldContent);
    scene.Write(".sinevane-dead02", OldContent, 0200);
    scene.Write(".sinevane-short", OldContent);
    scene.Write(".sinevane-toolong", OldContent);
    scene.Write("victim.bmp", OldContent);
    scene.Link(".sinevane-Link01", "victim.bmp");
    scene.Folder(".sinevane-Fold01");

    const Outcome outcome = InChild([&] { WriteFileAtomically(scene.Path("other.bmp"), NewContent); });
    EXPECT_TRUE(outcome.finished && !outcome.error) << outcome.Describe();
    std::set<std::string> expected = {".sinevane-short", ".sinevane-toolong", ".sinevane-Link01", ".sinevane-Fold01",
                                      "victim.bmp", "live.bmp", "other.bmp", *staged.begin()};
    EXPECT_EQ(scene.Entries(), expected);
    IsOld(scene, "victim.bmp");
    IsOld(scene, "live.bmp");

    EXPECT_TRUE(live.Finish()) << "the live writer's save";
    IsNew(scene, "live.bmp");
    expected.erase(*staged.begin());
    EXPECT_EQ(scene.Entries(), expected);
}

// The new content is in place once the rename is done; a failing flush of the
// folder after it only means the new entry may not outlast a power loss.
TEST(FolderSync, AFailureSaysThatTheFileWasSaved)
{
    for (const Writing writing : {Writing::Whole, Writing::InPieces}) {
        Scene scene;
        ASSERT_TRUE(scene.Ready());
        OldFile(scene);
        const std::string path = scene.Path("old.bmp");
        const Outcome outcome = InChild([&] {
            SetSaveSeam([](SaveStep step) { return step == SaveStep::FolderSync ? EIO : 0; });
            Save(path, NewContent, writing);
        });
        ExpectOutcome(outcome, path, "was saved, but may not survive a power loss: Input/output error");
        EXPECT_THAT(*outcome.error, Not(HasSubstr("Cannot")));
        IsNew(scene, "old.bmp");
        EXPECT_EQ(scene.Entries(), (std::set<std::string>{"old.bmp"}));
    }
}

// A link that appears at the name once the save has looked is never followed:
// the save replaces the link or fails, but makes nothing where it points.
TEST(LinkSwappedIn, IsNeverFollowed)
{
    for (const bool oldFile : {false, true}) {
        SCOPED_TRACE(oldFile ? "over an old file" : "under a new name");
        Scene scene;
        ASSERT_TRUE(scene.Ready());
        scene.Folder("elsewhere");
        if (oldFile) {
            OldFile(scene);
            scene.Write("elsewhere/victim.bmp", OldContent);
        }
        const std::string path = scene.Path("old.bmp");
        const std::string victim = scene.Path("elsewhere/victim.bmp");
        const Outcome outcome = InChild([&] {
            SetSaveSeam([&](SaveStep step) {
                if (step == SaveStep::Resolved) {
                    ::unlink(path.c_str());
                    ::symlink(victim.c_str(), path.c_str());
                }
                return 0;
            });
            WriteFileAtomically(path, NewContent);
        });
        ASSERT_TRUE(outcome.finished) << outcome.Describe();
        if (oldFile) {
            IsOld(scene, "elsewhere/victim.bmp");
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(victim))) << "the save made the file the link points to";
        }
        if (!outcome.error) IsNew(scene, "old.bmp");
        else EXPECT_EQ(scene.LinkText("old.bmp"), victim);
    }
}

// Opening a device can do something (rewind a tape, hang up a line), and
// opening a pipe is seen by its other end: a load learns what the name is
// before it opens it, and never opens what is not a file.
TEST(LoadFrom, NeverOpensWhatIsNotAFile)
{
    Scene scene;
    ASSERT_TRUE(scene.Ready());
    scene.Pipe("pipe.q3d");
    std::vector<std::string> names = {"pipe.q3d"};
    if (scene.Device("null.q3d", 1, 3).empty()) names.push_back("null.q3d");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, scene.Path(name).c_str(), IN_OPEN), 0);
        const std::string path = scene.Path(name);
        const Outcome outcome = InChild([&] { ReadFileStart(path, 64); });
        ExpectOutcome(outcome, path, "not a file");
        char events[4096];
        EXPECT_LT(::read(watch, events, sizeof events), 0) << "the load opened it";
        ::close(watch);
    }
}

// A load that wants at least `count` bytes and no more than `limit` gets
// what the file holds between the two; one shorter than `count` is an error.
TEST(LoadUpTo, ReturnsWhatLiesBetweenTheLeastAndTheMost)
{
    test::TempFolder folder;
    ASSERT_FALSE(folder.Root().empty());
    const std::vector<std::byte> content = Bytes(200000, 7); // longer than one piece of reading
    const std::string path = folder.Path("f.q3d");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
    const struct {
        std::size_t count, limit, got;
    } cases[] = {
        {64, 64, 64}, {64, 100, 100}, {64, 199999, 199999}, {64, 200000, 200000},
        {64, 1 << 20, 200000}, {200000, 1 << 20, 200000}, {100, 10, 100}, // a limit below the count is the count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " to " << c.limit);
        const std::vector<std::byte> got = ReadFileStart(path, c.count, c.limit);
        EXPECT_TRUE(got == std::vector<std::byte>(content.begin(), content.begin() + std::ptrdiff_t(c.got)));
    }
    EXPECT_THROW(ReadFileStart(path, 200001, 1 << 20), FileError);
}

// Raw line ends and bytes of no character would break a message in two or
// show as nothing: names are escaped in every file error.
TEST(FileErrors, ShowEveryNameOnOneLine)
{
    Scene scene;
    ASSERT_TRUE(scene.Ready());
    const std::string folder = scene.Path("no\nsuch\xFF");
    const Outcome save = InChild([&] { WriteFileAtomically(folder + "/f.bmp", NewContent); });
    const Outcome load = InChild([&] { ReadFileStart(folder + ".q3d", 64); });
    for (const Outcome* outcome : {&save, &load}) {
        ASSERT_TRUE(outcome->finished && outcome->error) << outcome->Describe();
        EXPECT_THAT(*outcome->error, HasSubstr("no\\nsuch\\xFF"));
        EXPECT_THAT(*outcome->error, Not(HasSubstr("\n")));
        EXPECT_THAT(*outcome->error, Not(HasSubstr("\xFF")));
    }
}

} // namespace
} // namespace sinevane
