// Names the system owns are written through only where the user gave them: a console
// program given a device, FIFO, socket, terminal or a standard stream as an output name
// writes into it, never replaces it as a name, and refuses a given name that leads to
// another of its own descriptors; at a name the program derives, a link goes as a name
// whatever it leads to and a FIFO, device or socket is refused before any result goes in
// place. No name under /dev, /proc or /sys is ever made; a product on standard output that
// cannot be delivered fails the run. As root and as an ordinary user.
#include "bench/support/find_on_path.h"
#include "tests/support/demo_polygons.h"
#include "tests/support/folder_entries.h"
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using testsupport::Entries;
using testsupport::EntriesIn;
using testsupport::FixtureFolder;
using testsupport::GuardedRun;
using testsupport::ReadFile;
using testsupport::RunUser;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";

// The users the cases run as: the running user, and "nobody" too when the tests run as root.
std::vector<std::optional<RunUser>> Users() {
    std::vector<std::optional<RunUser>> users{std::nullopt};
    if (geteuid() == 0)
        if (const passwd* nobody = getpwnam("nobody"))
            users.push_back(RunUser{nobody->pw_uid, nobody->pw_gid});
    return users;
}

std::string UserName(const std::optional<RunUser>& user) {
    return user ? "as nobody" : "as the running user";
}

// Gives the folder and everything in it to the user (only root can, and only root needs to).
void GiveTo(const fs::path& folder, const std::optional<RunUser>& user) {
    if (!user || geteuid() != 0)
        return;
    ASSERT_EQ(lchown(folder.c_str(), user->uid, user->gid), 0);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        ASSERT_EQ(lchown(entry.path().c_str(), user->uid, user->gid), 0) << entry.path();
}

struct PipedRun {
    GuardedRun run;
    std::string piped; // what the program wrote on its standard output
};

// Runs trovik on the demo layout in `folder` with `-o output`, its standard output a pipe
// that the test reads to its end, its errors in the run's output.
PipedRun TrovikInto(const std::string& output, const fs::path& folder,
                    const std::optional<RunUser>& user) {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    TempFolder scratch;
    WriteFile(scratch / "answers.txt", "");
    const pid_t child = testsupport::StartGuarded(
        "trovik", {"demo.gds", "-o", output}, folder, {.path = scratch / "answers.txt"},
        scratch / "errors.txt", {.user = user, .outputFd = ends[1]});
    close(ends[1]);
    PipedRun result;
    result.piped = testsupport::ReadToEnd(ends[0]);
    close(ends[0]);
    result.run = testsupport::FinishGuarded(child, scratch / "errors.txt");
    return result;
}

// A socket bound at `path`, listening, for as long as the object lives.
class BoundSocket {
public:
    explicit BoundSocket(const fs::path& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(fd_, 1), 0);
        chmod(path.c_str(), 0666);
    }
    ~BoundSocket() { close(fd_); }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;

private:
    int fd_;
};

bool IsLink(const fs::path& path) {
    return fs::is_symlink(fs::symlink_status(path));
}

TEST(SystemNames, AreWrittenThroughNeverReplacedAndNothingIsMadeUnderDev) {
    const std::string polygons = testsupport::DemoPolygons();
    ASSERT_TRUE(IsLink("/dev/stdout"));
    const fs::path systemLink = fs::read_symlink("/dev/stdout");

    enum class Lands { Pipe, Errors, Fifo, Nowhere };
    struct Case {
        const char* what;
        std::string output;
        Lands lands;
        bool refused = false;
        bool fifo = false;           // "fifo" in the folder is a FIFO
        bool reader = false;         // which the test reads from
        const char* link = nullptr;  // "out" in the folder is a link to this
        const char* link2 = nullptr; // "out2" in the folder is a link to this
        bool socket = false;         // "socket" in the folder is a listening socket
        const char* says = nullptr;  // words of the refusal
    };
    const std::vector<Case> cases = {
        {"/dev/stdout", "/dev/stdout", Lands::Pipe},
        {"/dev/fd/1", "/dev/fd/1", Lands::Pipe},
        {"/proc/self/fd/1", "/proc/self/fd/1", Lands::Pipe},
        {"/dev/stderr", "/dev/stderr", Lands::Errors},
        {"/dev/null", "/dev/null", Lands::Nowhere},
        {"a FIFO with a reader", "fifo", Lands::Fifo, false, true, true},
        {"a FIFO without a reader", "fifo", Lands::Nowhere, true, true, false, nullptr, nullptr,
         false, "no program reads from it"},
        {"a link to a FIFO", "out", Lands::Fifo, false, true, true, "fifo"},
        {"a link to a link to a character device", "out", Lands::Nowhere, false, false, false,
         "out2", "/dev/null"},
        {"a link to the standard output", "out", Lands::Pipe, false, false, false, "/dev/stdout"},
        {"a socket", "socket", Lands::Nowhere, true, false, false, nullptr, nullptr, true,
         "it is a socket"},
        {"a new name under /dev", "/dev/tessary-never-made", Lands::Nowhere, true, false, false,
         nullptr, nullptr, false, "nothing under /dev, /proc or /sys is made"},
        // The program's own descriptors other than the standard streams (a temporary of the
        // run, the folder's lock file) never take a result, by any name.
        {"/dev/fd/3", "/dev/fd/3", Lands::Nowhere, true},
        {"/proc/self/fd/4", "/proc/self/fd/4", Lands::Nowhere, true},
        {"/proc/self/fd/9", "/proc/self/fd/9", Lands::Nowhere, true},
    };
    for (const std::optional<RunUser>& user : Users())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + UserName(user));
            TempFolder folder;
            fs::copy_file(DEMO / "demo.gds", folder / "demo.gds");
            if (c.fifo) {
                ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0666), 0);
            }
            if (c.link)
                fs::create_symlink(c.link, folder / "out");
            if (c.link2)
                fs::create_symlink(c.link2, folder / "out2");
            std::optional<BoundSocket> socket;
            if (c.socket)
                socket.emplace(folder / "socket");
            GiveTo(folder.Path(), user);
            const int reader =
                c.reader ? open((folder / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
            const PipedRun result = TrovikInto(c.output, folder.Path(), user);
            if (result.run.exitCode == testsupport::NO_USER) {
                GTEST_SKIP() << "the user cannot be taken";
            }
            std::string fromFifo;
            if (reader >= 0) {
                fcntl(reader, F_SETFL, 0);
                fromFifo = testsupport::ReadToEnd(reader);
                close(reader);
            }
            // trovik says why it stops on its standard output.
            if (c.refused) {
                EXPECT_EQ(result.run.exitCode, 1) << result.run.output;
                if (c.says) {
                    EXPECT_NE(result.piped.find(c.says), std::string::npos) << result.piped;
                }
            } else {
                EXPECT_EQ(result.run.exitCode, 0) << result.run.output;
                EXPECT_EQ(result.piped, c.lands == Lands::Pipe ? polygons : "");
            }
            EXPECT_EQ(fromFifo, c.lands == Lands::Fifo ? polygons : "");
            if (c.lands == Lands::Errors) {
                EXPECT_NE(result.run.output.find(polygons), std::string::npos) << result.run.output;
            }
            // Every name stays what it was, and the run leaves nothing beside them.
            EXPECT_TRUE(IsLink("/dev/stdout"));
            EXPECT_EQ(fs::read_symlink("/dev/stdout"), systemLink);
            EXPECT_FALSE(fs::exists(fs::symlink_status("/dev/tessary-never-made")));
            if (c.fifo) {
                EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder / "fifo")));
            }
            if (c.socket) {
                EXPECT_TRUE(fs::is_socket(fs::symlink_status(folder / "socket")));
            }
            if (c.link) {
                EXPECT_EQ(fs::read_symlink(folder / "out"), c.link);
            }
            if (c.link2) {
                EXPECT_EQ(fs::read_symlink(folder / "out2"), c.link2);
            }
            std::size_t entries = 0;
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path()))
                ++entries;
            EXPECT_EQ(entries, 1u + c.fifo + (c.link != nullptr) + (c.link2 != nullptr) + c.socket);
        }
}

// Runs trovik on the demo layout in `folder` with `-o output`, started with `passed` (its
// number in trovik -> the test's descriptor) as a shell passes `3>file` or `>(cmd)`; what
// trovik writes into `pipe` (the read end of a passed pipe, when not -1) is read to its end.
PipedRun TrovikWith(const std::string& output, const fs::path& folder,
                    const std::map<int, int>& passed, int pipe = -1) {
    TempFolder scratch;
    WriteFile(scratch / "answers.txt", "");
    const pid_t child = testsupport::StartGuarded("trovik", {"demo.gds", "-o", output}, folder,
                                                  {.path = scratch / "answers.txt"},
                                                  scratch / "output.txt", {.passed = passed});
    for (const auto& [number, fd] : passed)
        close(fd);
    PipedRun result;
    if (pipe >= 0) {
        result.piped = testsupport::ReadToEnd(pipe);
        close(pipe);
    }
    result.run = testsupport::FinishGuarded(child, scratch / "output.txt");
    return result;
}

// A given name that leads to a descriptor the caller started the program with (`3>file`,
// `>(cmd)`, a pipe) is the caller's: trovik writes into it as it stands, as into its
// standard output, and one given for reading only is refused with the reason. The
// descriptors it opens itself stay refused (the cases above).
TEST(GivenNames, TheCallersDescriptorsAreWrittenThroughAsTheyStand) {
    const std::string polygons = testsupport::DemoPolygons();
    enum class Passed { Pipe, File, Appended, ReadOnly };
    const struct {
        const char* what;
        std::string output;
        int number; // in trovik
        Passed passed;
        const char* link = nullptr; // "out" in the folder is a link to this
    } cases[] = {
        {"/dev/fd/3, a pipe", "/dev/fd/3", 3, Passed::Pipe},
        {"/dev/fd/63, a pipe, as >(cmd) names it", "/dev/fd/63", 63, Passed::Pipe},
        {"/proc/self/fd/7, a pipe", "/proc/self/fd/7", 7, Passed::Pipe},
        {"a link to /dev/fd/5, a pipe", "out", 5, Passed::Pipe, "/dev/fd/5"},
        {"/dev/fd/3, a file (3>f)", "/dev/fd/3", 3, Passed::File},
        {"/dev/fd/4, a file appended to (4>>f)", "/dev/fd/4", 4, Passed::Appended},
        // Given for reading only, it takes nothing: refused with the reason.
        {"/dev/fd/3, a file to read (3<f)", "/dev/fd/3", 3, Passed::ReadOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder, side;
        fs::copy_file(DEMO / "demo.gds", folder / "demo.gds");
        if (c.link)
            fs::create_symlink(c.link, folder / "out");
        const bool appended = c.passed == Passed::Appended || c.passed == Passed::ReadOnly;
        const std::string earlier = appended ? "earlier lines\n" : "";
        WriteFile(side / "f", earlier);
        int ends[2] = {-1, -1};
        if (c.passed == Passed::Pipe) {
            ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        } else {
            const int access = c.passed == Passed::ReadOnly ? O_RDONLY
                               : appended                   ? O_WRONLY | O_APPEND
                                                            : O_WRONLY | O_TRUNC;
            ends[1] = open((side / "f").c_str(), access | O_CLOEXEC);
            ASSERT_GE(ends[1], 0);
        }
        const PipedRun result = TrovikWith(c.output, folder.Path(), {{c.number, ends[1]}}, ends[0]);
        if (c.passed == Passed::ReadOnly) {
            EXPECT_EQ(result.run.exitCode, 1) << result.run.output;
            EXPECT_NE(result.run.output.find("open for reading only"), std::string::npos)
                << result.run.output;
            EXPECT_EQ(ReadFile(side / "f"), earlier);
        } else if (c.passed == Passed::Pipe) {
            EXPECT_EQ(result.run.exitCode, 0) << result.run.output;
            EXPECT_EQ(result.piped, polygons);
        } else {
            EXPECT_EQ(result.run.exitCode, 0) << result.run.output;
            EXPECT_EQ(ReadFile(side / "f"), earlier + polygons);
        }
        if (c.link) {
            EXPECT_EQ(fs::read_symlink(folder / "out"), c.link);
        }
        EXPECT_EQ(EntriesIn(folder.Path()).size(), 1u + (c.link != nullptr));
    }
}

// In a sticky folder that others may write, a FIFO or socket at a given name (or where a given
// link leads) that belongs to neither the running user nor the folder's owner is refused
// before anything is written, with its owner and who may remove it named: another user who
// reads such a FIFO gets nothing. The user's own FIFO there, one of the folder's owner, and
// /dev/null still take the result. Root runs trovik; the files are nobody's.
TEST(GivenNames, AnotherUsersFifoOrSocketInAStickyFolderTakesNothing) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to plant another user's files";
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr)
        GTEST_SKIP() << "no user nobody";
    const uid_t other = nobody->pw_uid;
    const std::string polygons = testsupport::DemoPolygons();
    const struct {
        const char* what;
        std::string output;
        bool socket = false;   // a socket at sticky/out.txt, otherwise a FIFO
        uid_t owner = 0;       // of what stands at sticky/out.txt
        uid_t folderOwner = 0; // of the sticky folder
        bool link = false;     // "out" in the working folder is a link to sticky/out.txt
        bool refused = false;
    } cases[] = {
        {"another user's FIFO", "sticky/out.txt", false, other, 0, false, true},
        {"a link to another user's FIFO", "out", false, other, 0, true, true},
        {"another user's socket", "sticky/out.txt", true, other, 0, false, true},
        {"the user's own FIFO", "sticky/out.txt", false, 0, 0, false, false},
        {"a FIFO of the folder's owner", "sticky/out.txt", false, other, other, false, false},
        {"/dev/null", "/dev/null", false, other, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        fs::copy_file(DEMO / "demo.gds", folder / "demo.gds");
        const fs::path sticky = folder / "sticky";
        fs::create_directory(sticky);
        ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
        ASSERT_EQ(lchown(sticky.c_str(), c.folderOwner, static_cast<gid_t>(-1)), 0);
        const fs::path planted = sticky / "out.txt";
        std::optional<BoundSocket> socket;
        if (c.socket)
            socket.emplace(planted);
        else
            ASSERT_EQ(mkfifo(planted.c_str(), 0666), 0);
        ASSERT_EQ(lchown(planted.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
        if (c.link)
            fs::create_symlink("sticky/out.txt", folder / "out");
        // Read without waiting, so that a FIFO that no run writes gives its end at once.
        const int reader = c.socket ? -1 : open(planted.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const PipedRun result = TrovikInto(c.output, folder.Path(), std::nullopt);
        const std::string received = reader >= 0 ? testsupport::ReadToEnd(reader) : "";
        if (reader >= 0)
            close(reader);
        if (c.refused) {
            EXPECT_EQ(result.run.exitCode, 1) << result.run.output;
            EXPECT_EQ(received, "");
            for (const std::string& words :
                 {std::string("that belongs to nobody, in the sticky folder \"") +
                      fs::canonical(sticky).string() + "/\" that others may write",
                  std::string("remove it")})
                EXPECT_NE(result.piped.find(words), std::string::npos) << result.piped;
        } else {
            EXPECT_EQ(result.run.exitCode, 0) << result.run.output;
            EXPECT_EQ(received, c.output == "/dev/null" ? "" : polygons);
        }
        EXPECT_EQ(fs::symlink_status(planted).type(),
                  c.socket ? fs::file_type::socket : fs::file_type::fifo);
        EXPECT_EQ(EntriesIn(sticky).size(), 1u) << "the run left a file beside it";
    }
}

// The folder's lock file never takes a result, by any name that leads to it: the run is
// refused with the reason, and the lock file stays the very file it was, empty.
TEST(GivenNames, TheFoldersLockFileIsRefusedByAnyName) {
    TempFolder folder;
    fs::copy_file(DEMO / "demo.gds", folder / "demo.gds");
    ASSERT_EQ(
        testsupport::RunWithAnswers("trovik", {"demo.gds", "-o", "out.txt"}, folder.Path(), "")
            .exitCode,
        0);
    const fs::path lock = folder / ".tessary-lock";
    struct stat made {};
    ASSERT_EQ(lstat(lock.c_str(), &made), 0);
    ASSERT_TRUE(S_ISREG(made.st_mode));
    fs::create_directory(folder / "sub");
    fs::create_symlink(".tessary-lock", folder / "link");
    fs::create_directory(folder / "unlocked");
    const struct {
        std::string output;
        bool passLock = false; // trovik is started with the lock file open on 3 (3>>)
    } cases[] = {
        {".tessary-lock"},
        {"./.tessary-lock"},
        {"sub/../.tessary-lock"},
        {(folder / ".tessary-lock").string()},
        {"link"},
        {"/dev/fd/3", true},
        {"unlocked/.tessary-lock"}, // a folder without its lock file yet
    };
    const Entries before = EntriesIn(folder.Path(), {.below = true});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        std::map<int, int> passed;
        if (c.passLock) {
            passed[3] = open(lock.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            ASSERT_GE(passed[3], 0);
        }
        const PipedRun result = TrovikWith(c.output, folder.Path(), passed);
        EXPECT_EQ(result.run.exitCode, 1) << result.run.output;
        EXPECT_NE(result.run.output.find("it is the folder's lock file"), std::string::npos)
            << result.run.output;
        struct stat now {};
        ASSERT_EQ(lstat(lock.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, made.st_ino);
        EXPECT_EQ(now.st_size, 0);
        EXPECT_TRUE(fs::is_symlink(folder / "link"));
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "unlocked/.tessary-lock")));
        EXPECT_EQ(EntriesIn(folder.Path(), {.below = true}), before);
    }
}

// A given link re-pointed between /dev/null and a user's file while runs go on: whatever
// each run finds at the name, and whenever the link changes, nothing the link leads to but
// /dev/null is ever opened for writing as it stands, so the user's file keeps every byte.
TEST(GivenNames, ALinkRePointedWhileRunsGoOnNeverEmptiesTheFileItLeadsTo) {
    TempFolder folder;
    fs::copy_file(DEMO / "demo.gds", folder / "demo.gds");
    const std::string thesis = "the user's thesis, chapter one\n";
    WriteFile(folder / "thesis.txt", thesis);
    const fs::path link = folder / "L";
    const fs::path next = folder / "L.next";
    fs::create_symlink("/dev/null", link);
    std::atomic<bool> stop{false};
    std::thread flipper([&] {
        for (bool toThesis = true; !stop; toThesis = !toThesis) {
            unlink(next.c_str());
            if (symlink(toThesis ? "thesis.txt" : "/dev/null", next.c_str()) == 0)
                rename(next.c_str(), link.c_str());
        }
    });
    for (int run = 0; run < 300; ++run) {
        const GuardedRun result =
            testsupport::RunWithAnswers("trovik", {"demo.gds", "-o", "L"}, folder.Path(), "");
        EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.output;
    }
    stop = true;
    flipper.join();
    EXPECT_EQ(ReadFile(folder / "thesis.txt"), thesis);
}

// A product on standard output goes nowhere when that stream was closed at the start or its
// reader has gone: the run fails and says so on standard error.
TEST(SystemNames, AProductOnAClosedOrAbandonedStandardOutputFailsTheRun) {
    const std::string curves = "0 0\n2 0\n2 2\n0 2\n\n1 1\n3 1\n3 3\n1 3\n\n";
    struct Case {
        const char* what;
        const char* program;
        std::vector<std::string> args;
        testsupport::GuardedSettings settings;
        const char* says; // on standard error, where it can
    };
    const std::vector<Case> cases = {
        {"union_driver, output closed",
         "union_driver",
         {},
         {.closedStreams = {1}},
         "standard output was closed when the program started"},
        {"union_driver, reader gone",
         "union_driver",
         {},
         {.readerGone = 1},
         "cannot write the curves to standard output"},
        {"trovik -o /dev/stdout, output closed",
         "trovik",
         {"demo.gds", "-o", "/dev/stdout"},
         {.closedStreams = {1}},
         "/dev/stdout: standard output was closed when the program started"},
        {"trovik -o /dev/stdout, reader gone",
         "trovik",
         {"demo.gds", "-o", "/dev/stdout"},
         {.readerGone = 1},
         "/dev/stdout: the polygon text could not be written in full: Broken pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        fs::copy_file(DEMO / "demo.gds", folder / "demo.gds");
        const GuardedRun run =
            testsupport::RunWithAnswers(c.program, c.args, folder.Path(), curves, c.settings);
        EXPECT_EQ(run.signal, 0) << run.output;
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

// A fresh run of many results in a deep folder finds where its results lie once for the
// folder: 900 planes of varnel3d cost a few dozen readlink calls, not one per result and per
// folder of the path. Counted with strace, where it is installed and may trace.
TEST(SystemNames, ManyResultsInADeepFolderFollowTheFolderOnce) {
    const std::optional<std::string> strace = bench::FindOnPath("strace");
    if (!strace) {
        GTEST_SKIP() << "strace is not installed";
    }
    TempFolder top, scratch;
    const fs::path folder = top / "a/b/c/d/e/f/g/h";
    fs::create_directories(folder);
    WriteFile(scratch / "answers.txt", std::string(12, '\n') + "900\n" + std::string(4, '\n'));
    const fs::path summary = scratch / "calls.txt";
    const std::string program = testsupport::BinFolder() + "varnel3d";
    std::vector<char*> argv;
    std::vector<std::string> words{
        *strace, "-f", "-e", "trace=readlink,readlinkat", "-o", summary.string(), program};
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The leak checker of a sanitized build cannot work under a tracer.
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string leaksOff = (options ? std::string(options) + ":" : "") + "detect_leaks=0";
    const pid_t child = fork();
    if (child == 0) {
        setenv("ASAN_OPTIONS", leaksOff.c_str(), 1);
        const int in = open((scratch / "answers.txt").c_str(), O_RDONLY);
        const int out = open((scratch / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 ||
            chdir(folder.c_str()) != 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string output = ReadFile(scratch / "output.txt");
    if (!WIFEXITED(status) || !fs::exists(summary)) {
        GTEST_SKIP() << "strace cannot trace here: " << output;
    }
    ASSERT_EQ(WEXITSTATUS(status), 0) << output;
    ASSERT_TRUE(fs::exists(folder / "geo900.in"));
    std::ifstream lines(summary);
    std::size_t readlinks = 0;
    for (std::string line; std::getline(lines, line);)
        readlinks += line.find("readlink") != std::string::npos;
    EXPECT_LE(readlinks, 48u);
}

// oltrane's inputs in `folder`: the demo project.
void DemoProject(const fs::path& folder) {
    fs::copy_file(DEMO / "demo.cut", folder / "demo.cut");
    fs::copy_file(DEMO / "demo_polygon.txt", folder / "demo_polygon.txt");
}

const std::string CONVERT_DEMO = "demo.cut\nn\n\n";

// The entries a conversion of the demo project leaves, the inputs among them.
Entries ConvertedDemo() {
    TempFolder folder;
    DemoProject(folder.Path());
    const GuardedRun run = testsupport::RunWithAnswers("oltrane", {}, folder.Path(), CONVERT_DEMO);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return EntriesIn(folder.Path());
}

// Every result name oltrane derives (the decks, geo<n>.in, the plot files, the taper labels,
// the record of its project and both success markers) holding a link, planted by another
// user or the user: each link goes as a name and the result takes its place, whatever the
// link led to; what it led to stays as it was, and no result lands in another's file or in
// the run's own descriptors (its temporaries, its lock file, its answers, its output).
TEST(DerivedNames, ALinkAtEveryResultNameGoesAsANameWhereverItLeads) {
    const Entries converted = ConvertedDemo();
    TempFolder inputsOnly;
    DemoProject(inputsOnly.Path());
    const Entries inputs = EntriesIn(inputsOnly.Path());
    std::vector<std::string> results;
    for (const auto& [name, bytes] : converted)
        if (!inputs.contains(name))
            results.push_back(name);
    ASSERT_GE(results.size(), 10u);
    ASSERT_TRUE(converted.contains("zmesh.zst") && converted.contains("viewlayer.gnu") &&
                converted.contains("geo1.in") && converted.contains("converted_from.txt"));

    struct Case {
        std::string what;
        std::string target; // the links' target; "side/..." names a file the case makes
        std::function<void(const fs::path& side)> make = [](const fs::path&) {};
    };
    std::vector<Case> cases = {
        {"/dev/null", "/dev/null"},
        {"/dev/stdout", "/dev/stdout"},
        {"a FIFO", "side/fifo",
         [](const fs::path& side) { ASSERT_EQ(mkfifo((side / "fifo").c_str(), 0666), 0); }},
        {"a file", "side/file", [](const fs::path& side) { WriteFile(side / "file", "theirs\n"); }},
        {"nothing", "side/none"},
    };
    if (geteuid() == 0) // only the superuser makes a device
        cases.push_back({"a null device", "side/null", [](const fs::path& side) {
                             ASSERT_EQ(
                                 mknod((side / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
                         }});
    for (int fd = 0; fd <= 9; ++fd)
        cases.push_back(
            {"/proc/self/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)});
    cases.push_back({"a socket", "side/socket"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        DemoProject(folder.Path());
        fs::create_directory(folder / "side");
        c.make(folder / "side");
        std::optional<BoundSocket> socket;
        if (c.target == "side/socket")
            socket.emplace(folder / "side/socket");
        for (const std::string& name : results)
            fs::create_symlink(c.target, folder / name);
        const Entries side = EntriesIn(folder / "side");
        TempFolder scratch;
        WriteFile(scratch / "answers.txt", CONVERT_DEMO);
        const GuardedRun run = testsupport::RunGuarded("oltrane", {}, folder.Path(),
                                                       {.path = scratch / "answers.txt"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        Entries after = EntriesIn(folder.Path());
        after.erase("side");
        EXPECT_EQ(after, converted); // every result a regular file with its own text
        EXPECT_EQ(EntriesIn(folder / "side"), side);
        EXPECT_EQ(ReadFile(scratch / "answers.txt"), CONVERT_DEMO);
        EXPECT_EQ(run.output.find(converted.at("zmesh.zst")), std::string::npos) << run.output;
    }
}

// A FIFO, socket or device standing at a result name that oltrane derives is refused with
// the reason before any result goes in place: the earlier set stays as it was, markers too.
TEST(DerivedNames, AFifoSocketOrDeviceAtAResultNameIsRefusedAndTheEarlierSetStays) {
    struct Kind {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    std::vector<Kind> kinds = {
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0666), 0); }},
        {"a socket", nullptr},
    };
    if (geteuid() == 0)
        kinds.push_back({"a null device", [](const fs::path& at) {
                             ASSERT_EQ(mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
                         }});
    for (const Kind& kind : kinds)
        for (const char* name : {"geo1.in", "demo_mask2.msk", "converted_from.txt", "zmesh.zst"}) {
            SCOPED_TRACE(std::string(kind.what) + " at " + name);
            TempFolder folder;
            DemoProject(folder.Path());
            ASSERT_EQ(
                testsupport::RunWithAnswers("oltrane", {}, folder.Path(), CONVERT_DEMO).exitCode,
                0);
            fs::remove(folder / name);
            std::optional<BoundSocket> socket;
            if (kind.make)
                kind.make(folder / name);
            else
                socket.emplace(folder / name);
            const Entries before = EntriesIn(folder.Path());
            const GuardedRun run =
                testsupport::RunWithAnswers("oltrane", {}, folder.Path(), CONVERT_DEMO);
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_NE(
                run.output.find(std::string(name) +
                                "\": it is a FIFO, device or socket, which is never replaced"),
                std::string::npos)
                << run.output;
            EXPECT_EQ(EntriesIn(folder.Path()), before);
        }
}

// A file name typed at a prompt on a terminal is the user's: skellan writes its deck through
// a link there to a device. The same answer read from an answer file (as the window's runs
// read theirs) is a name the program found: the link goes as a name and the deck takes its
// place.
TEST(GivenNames, ANameTypedOnATerminalIsWrittenThroughOneFromAnAnswerFileIsNot) {
    const std::string answers = "untitled.in\n2\nout.in\n\n";
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed on a terminal" : "read from an answer file");
        TempFolder folder, scratch;
        ASSERT_EQ(testsupport::RunWithAnswers("varnel3d", {}, folder.Path(), std::string(17, '\n'))
                      .exitCode,
                  0);
        fs::create_symlink("/dev/null", folder / "out.in");
        GuardedRun run;
        if (typed) {
            int terminal = -1, user = -1;
            ASSERT_EQ(openpty(&terminal, &user, nullptr, nullptr, nullptr), 0);
            fcntl(terminal, F_SETFD, FD_CLOEXEC);
            fcntl(user, F_SETFD, FD_CLOEXEC);
            ASSERT_EQ(write(terminal, answers.data(), answers.size()),
                      static_cast<ssize_t>(answers.size()));
            const pid_t child = testsupport::StartGuarded("skellan", {}, folder.Path(),
                                                          {.fd = user}, scratch / "output.txt");
            close(user);
            run = testsupport::FinishGuarded(child, scratch / "output.txt");
            close(terminal);
        } else {
            run = testsupport::RunWithAnswers("skellan", {}, folder.Path(), answers);
        }
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(IsLink(folder / "out.in"), typed);
        if (typed) {
            EXPECT_EQ(fs::read_symlink(folder / "out.in"), "/dev/null");
        } else {
            EXPECT_NE(ReadFile(folder / "out.in").find("segm"), std::string::npos);
        }
    }
}

// skellan's output name read from an answer file is a name the program found: a link there
// into the program's own descriptors (its answers on 0, its 3D main input on 3, whatever
// it opens later) goes as a name and the deck takes its place, compared with nothing
// through the link.
TEST(DerivedNames, SkellansDeckNameLinkedIntoItsDescriptorsGoesAsAName) {
    const std::string answers = "untitled.in\n2\nout.in\n\n";
    TempFolder project;
    ASSERT_EQ(
        testsupport::RunWithAnswers("varnel3d", {}, project.Path(), std::string(17, '\n')).exitCode,
        0);
    const Entries inputs = EntriesIn(project.Path());
    ASSERT_EQ(testsupport::RunWithAnswers("skellan", {}, project.Path(), answers).exitCode, 0);
    const std::string deck = ReadFile(project / "out.in");
    ASSERT_NE(deck.find("segm"), std::string::npos);
    for (int fd = 0; fd <= 9; ++fd) {
        SCOPED_TRACE("/proc/self/fd/" + std::to_string(fd));
        TempFolder folder;
        for (const auto& [name, bytes] : inputs)
            fs::copy_file(project / name, folder / name);
        fs::create_symlink("/proc/self/fd/" + std::to_string(fd), folder / "out.in");
        const GuardedRun run = testsupport::RunWithAnswers("skellan", {}, folder.Path(), answers);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "out.in")));
        EXPECT_EQ(ReadFile(folder / "out.in"), deck);
        Entries after = EntriesIn(folder.Path());
        after.erase("out.in");
        EXPECT_EQ(after, inputs);
    }
}

} // namespace
