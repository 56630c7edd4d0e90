// A link that another user planted in a sticky folder that others may write is never followed,
// whatever the kernel's fs.protected_symlinks says: trovik, run by root, refuses an output or
// input name that passes through one (as the name itself, in a chain, or as a folder on the
// way), names the link and its owner, and writes nothing through it. The user's own links, a
// link of the folder's owner, the user's own FIFO and the system's names given directly are
// written as before. Root makes the other user's entries (lchown), so the cases need it.
#include "tests/support/demo_polygons.h"
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using testsupport::FixtureFolder;
using testsupport::GuardedRun;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

constexpr uid_t OTHER_USER = 65534; // nobody

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";

// The scene in a fresh folder: "sticky" (1777, root's, or the other user's with
// `theirSticky`), "theirs" (the other user's folder, which anyone may write, holding its FIFO
// "fifo"), "mine" (the user's: its FIFO "fifo", its file "keep.txt", the layout "demo.gds")
// and "work", where trovik runs.
class Scene {
public:
    explicit Scene(bool theirSticky) {
        for (const char* folder : {"sticky", "theirs", "mine", "work"})
            fs::create_directory(base_ / folder);
        EXPECT_EQ(::chmod(Path("sticky").c_str(), 01777), 0);
        EXPECT_EQ(::chmod(Path("theirs").c_str(), 0777), 0);
        EXPECT_EQ(::mkfifo(Path("theirs/fifo").c_str(), 0666), 0);
        EXPECT_EQ(::mkfifo(Path("mine/fifo").c_str(), 0600), 0);
        WriteFile(base_ / "mine/keep.txt", "kept\n");
        fs::copy_file(DEMO / "demo.gds", base_ / "mine/demo.gds");
        Give("theirs");
        Give("theirs/fifo");
        if (theirSticky)
            Give("sticky");
    }

    std::string Path(const std::string& name) const { return (base_ / name).string(); }

    // A link at `name` to `target`, the other user's with `theirs`.
    void Link(const std::string& name, const std::string& target, bool theirs) const {
        fs::create_symlink(target, base_ / name);
        if (theirs)
            Give(name);
    }

private:
    void Give(const std::string& name) const {
        EXPECT_EQ(::lchown(Path(name).c_str(), OTHER_USER, OTHER_USER), 0) << name;
    }

    TempFolder base_;
};

struct TrovikRun {
    GuardedRun run;
    std::string piped; // its standard output

    bool Says(const std::string& text) const {
        return (piped + run.output).find(text) != std::string::npos;
    }
};

TrovikRun Trovik(const std::string& input, const std::string& output, const fs::path& folder) {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    TempFolder scratch;
    WriteFile(scratch / "answers.txt", "");
    const pid_t child = testsupport::StartGuarded("trovik", {input, "-o", output}, folder,
                                                  {.path = scratch / "answers.txt"},
                                                  scratch / "errors.txt", {.outputFd = ends[1]});
    ::close(ends[1]);
    TrovikRun result;
    result.piped = testsupport::ReadToEnd(ends[0]);
    ::close(ends[0]);
    result.run = testsupport::FinishGuarded(child, scratch / "errors.txt");
    return result;
}

bool SkipUnlessRoot() {
    return ::geteuid() != 0 || ::getpwuid(OTHER_USER) == nullptr;
}

std::string OtherUserName() {
    return ::getpwuid(OTHER_USER)->pw_name;
}

enum class Lands { Refused, TheirFifo, MyFifo, Pipe, Nowhere, Replaced };

struct Link {
    const char* name;
    const char* target; // in the scene, or under / when it starts with "/"
    bool theirs;
};

struct Case {
    const char* what;
    const char* output; // in the scene, or under / when it starts with "/"
    std::vector<Link> links;
    Lands lands;
    const char* refusedLink = nullptr; // the link the refusal names
    bool theirSticky = false;
};

std::string InScene(const Scene& scene, const std::string& name) {
    return name.starts_with('/') ? name : scene.Path(name);
}

TEST(PlantedLinks, AreNotFollowedToAnOutputAndTheUsersOwnNamesAreWritten) {
    if (SkipUnlessRoot())
        GTEST_SKIP() << "another user's links and FIFO need root to make them (lchown)";
    const std::string polygons = testsupport::DemoPolygons();
    ASSERT_FALSE(polygons.empty());
    const std::vector<Case> cases = {
        {"a planted link to another user's FIFO",
         "sticky/out.txt",
         {{"sticky/out.txt", "theirs/fifo", true}},
         Lands::Refused,
         "sticky/out.txt"},
        {"the user's link to a planted link to another user's FIFO",
         "sticky/out.txt",
         {{"sticky/out.txt", "sticky/relay", false}, {"sticky/relay", "theirs/fifo", true}},
         Lands::Refused,
         "sticky/relay"},
        {"a planted link to a folder of another user, on the way",
         "sticky/sub/out.txt",
         {{"sticky/sub", "theirs", true}},
         Lands::Refused,
         "sticky/sub"},
        {"a planted link to /dev/null",
         "sticky/out.txt",
         {{"sticky/out.txt", "/dev/null", true}},
         Lands::Refused,
         "sticky/out.txt"},
        {"a planted link to a file of the user's",
         "sticky/out.txt",
         {{"sticky/out.txt", "mine/keep.txt", true}},
         Lands::Refused,
         "sticky/out.txt"},
        {"the user's own link to the user's FIFO",
         "sticky/out.txt",
         {{"sticky/out.txt", "mine/fifo", false}},
         Lands::MyFifo},
        {"a link of the folder's owner to the user's FIFO",
         "sticky/out.txt",
         {{"sticky/out.txt", "mine/fifo", true}},
         Lands::MyFifo,
         nullptr,
         true},
        {"the user's own link to the user's folder, on the way",
         "sticky/sub/out.txt",
         {{"sticky/sub", "mine", false}},
         Lands::Replaced},
        {"the user's own FIFO, given directly", "mine/fifo", {}, Lands::MyFifo},
        {"/dev/null, given directly", "/dev/null", {}, Lands::Nowhere},
        {"/dev/stdout, given directly", "/dev/stdout", {}, Lands::Pipe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Scene scene(c.theirSticky);
        for (const Link& link : c.links)
            scene.Link(link.name, InScene(scene, link.target), link.theirs);
        const int theirFifo =
            ::open(scene.Path("theirs/fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int myFifo =
            ::open(scene.Path("mine/fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(theirFifo, 0);
        ASSERT_GE(myFifo, 0);
        const TrovikRun result =
            Trovik(scene.Path("mine/demo.gds"), InScene(scene, c.output), scene.Path("work"));
        char piece[4096];
        const ssize_t toThem = ::read(theirFifo, piece, sizeof piece);
        ::close(theirFifo);
        ::fcntl(myFifo, F_SETFL, 0);
        const std::string toMe = testsupport::ReadToEnd(myFifo);
        ::close(myFifo);

        EXPECT_LE(toThem, 0) << "the other user's FIFO got the result";
        EXPECT_EQ(ReadFile(scene.Path("mine/keep.txt")), "kept\n");
        EXPECT_FALSE(fs::exists(scene.Path("theirs/out.txt")));
        if (c.lands == Lands::Refused) {
            EXPECT_NE(result.run.exitCode, 0) << result.run.output;
            EXPECT_TRUE(result.Says("the link \"" + scene.Path(c.refusedLink) +
                                    "\", which belongs to " + OtherUserName() +
                                    ", in the sticky folder"))
                << result.piped << result.run.output;
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(scene.Path(c.output))) ||
                        !fs::exists(fs::symlink_status(scene.Path(c.output))));
            continue;
        }
        EXPECT_EQ(result.run.exitCode, 0) << result.run.output;
        EXPECT_EQ(toMe, c.lands == Lands::MyFifo ? polygons : "");
        EXPECT_EQ(result.piped, c.lands == Lands::Pipe ? polygons : "");
        if (c.lands == Lands::Replaced) {
            EXPECT_EQ(ReadFile(scene.Path("mine/out.txt")), polygons);
        }
    }
}

TEST(PlantedLinks, AreNotFollowedToAnInput) {
    if (SkipUnlessRoot())
        GTEST_SKIP() << "another user's links need root to make them (lchown)";
    const Scene scene(false);
    scene.Link("sticky/in.gds", scene.Path("mine/demo.gds"), true);
    const TrovikRun result = Trovik(scene.Path("sticky/in.gds"), "out.txt", scene.Path("work"));
    EXPECT_NE(result.run.exitCode, 0) << result.run.output;
    EXPECT_TRUE(result.Says("the link \"" + scene.Path("sticky/in.gds") + "\", which belongs to " +
                            OtherUserName()))
        << result.piped << result.run.output;
    EXPECT_FALSE(fs::exists(scene.Path("work/out.txt")));
}

} // namespace
