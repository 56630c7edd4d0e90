// A save keeps what each project file was: a replaced file keeps its mode and group, a new
// one takes the umask, and a project name that is a link is replaced as a name, its link
// kept aside as the link (never a copy of what it points to) and put back as it was when
// the save fails. A put-back that fails is said, naming the file.
#include "document_fixture.h"
#include "tests/support/folder_entries.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct stat StatusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

class SaveKeepsWhatEachFileWasTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        MakeTwoLayerProject();
    }

    std::vector<std::string> SaveNames() const {
        std::vector<std::string> names;
        for (const std::string& name : testsupport::NamesIn(projectFolder))
            if (name.starts_with(".tessary-save-"))
                names.push_back(name);
        return names;
    }

    // Saves in a child that stops before its rename number `point`; runs `whileStopped`,
    // lets it go on and returns the messages it showed.
    std::vector<std::string> SaveStoppedInChild(std::size_t point,
                                                const std::function<void()>& whileStopped) {
        int said[2];
        EXPECT_EQ(::pipe(said), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(said[0]);
            platform::ScriptedMessages answers;
            testsupport::SetTestHook("TESSARY_TEST_STOP_AT_SAVE_RENAME", std::to_string(point));
            document->OnFileSave();
            std::string texts;
            for (const std::string& text : answers.Texts())
                texts += text + '\0';
            (void)!::write(said[1], texts.data(), texts.size());
            ::_exit(0);
        }
        ::close(said[1]);
        int status = 0;
        ::waitpid(child, &status, WUNTRACED);
        EXPECT_TRUE(WIFSTOPPED(status)) << status;
        whileStopped();
        ::kill(child, SIGCONT);
        const std::string texts = testsupport::ReadToEnd(said[0]);
        ::close(said[0]);
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        std::vector<std::string> messages;
        for (std::size_t start = 0, end; (end = texts.find('\0', start)) != std::string::npos;
             start = end + 1)
            messages.push_back(texts.substr(start, end - start));
        return messages;
    }

    const std::vector<std::string> projectFiles = {"chip.cut", "chip_polygon.txt", "chip.gds",
                                                   "temp.in"};
};

// Files of mode 0600, 0640 (of another group) and 0400 keep mode and group through a save;
// a file the save makes anew takes the umask.
TEST_F(SaveKeepsWhatEachFileWasTest, AReplacedFileKeepsItsModeAndGroup) {
    const gid_t group = ::geteuid() == 0 ? 4242 : ::getegid();
    for (const mode_t mode : {0600, 0640, 0400}) {
        SCOPED_TRACE(mode);
        for (const std::string& name : projectFiles) {
            ASSERT_EQ(::chown(Project(name).c_str(), static_cast<uid_t>(-1), group), 0);
            ASSERT_EQ(::chmod(Project(name).c_str(), mode), 0);
        }
        ChangeLayout();
        ASSERT_TRUE(document->OnFileSave());
        for (const std::string& name : projectFiles) {
            const struct stat status = StatusOf(Project(name));
            EXPECT_EQ(status.st_mode & 07777, mode) << name;
            EXPECT_EQ(status.st_gid, group) << name;
        }
    }
    const mode_t before = ::umask(027);
    fs::remove(Project("chip.gds"));
    ChangeLayout();
    const bool saved = document->OnFileSave();
    ::umask(before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(StatusOf(Project("chip.gds")).st_mode & 07777, 0640u);
}

// temp.in is another user's link to a 200 MB file in another folder. A save that fails at its
// last rename (a folder in the way) keeps the link aside as the link, copies nothing of
// what it points to, and puts the same link back; a save that goes through replaces the link
// as a name. The other folder never changes.
TEST_F(SaveKeepsWhatEachFileWasTest, ALinkIsKeptAsTheLinkAndPutBack) {
    const std::string other = root.Text() + "other/";
    fs::create_directories(other);
    const std::string large = other + "large.in";
    testsupport::WriteFile(large, "the other user's deck");
    fs::resize_file(large, 200ull << 20);
    const uid_t otherUser = ::geteuid() == 0 ? 65534 : ::geteuid();
    ASSERT_EQ(::lchown(large.c_str(), otherUser, otherUser), 0);
    fs::remove(Project("temp.in"));
    fs::create_symlink(large, Project("temp.in"));
    ASSERT_EQ(::lchown(Project("temp.in").c_str(), otherUser, otherUser), 0);
    const struct stat link = StatusOf(Project("temp.in"));
    {
        platform::ScriptedMessages quiet;
        ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    }
    const struct stat target = StatusOf(large);
    auto expectOtherFolderAsItWas = [&] {
        const struct stat now = StatusOf(large);
        EXPECT_EQ(now.st_size, target.st_size);
        EXPECT_EQ(now.st_blocks, target.st_blocks);
        EXPECT_EQ(now.st_ino, target.st_ino);
        EXPECT_EQ(now.st_mtim.tv_sec, target.st_mtim.tv_sec);
        EXPECT_EQ(now.st_mtim.tv_nsec, target.st_mtim.tv_nsec);
        EXPECT_EQ(testsupport::NamesIn(other).size(), 1u);
    };
    // .cut, polygon text, temp.in, then the GDSII file: stopped before the last rename.
    ChangeLayout();
    const auto said = SaveStoppedInChild(3, [&] {
        bool keptAsLink = false;
        blkcnt_t blocks = 0;
        for (const auto& entry : fs::directory_iterator(projectFolder)) {
            const std::string name = entry.path().filename().string();
            const struct stat status = StatusOf(entry.path());
            blocks += status.st_blocks;
            if (name.ends_with("-temp.in.old"))
                keptAsLink = S_ISLNK(status.st_mode) && fs::read_symlink(entry.path()) == large &&
                             status.st_uid == otherUser && status.st_ino == link.st_ino;
        }
        EXPECT_TRUE(keptAsLink) << testing::PrintToString(SaveNames());
        EXPECT_LT(blocks, 2048); // 1 MB: nothing of the 200 MB was copied
        fs::remove(Project("chip.gds"));
        fs::create_directories(Project("chip.gds"));
    });
    ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
    EXPECT_NE(said[0].find(Project("chip.gds")), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("as they were"), std::string::npos) << said[0];
    const struct stat back = StatusOf(Project("temp.in"));
    EXPECT_TRUE(S_ISLNK(back.st_mode));
    EXPECT_EQ(back.st_ino, link.st_ino);
    EXPECT_EQ(back.st_uid, otherUser);
    EXPECT_EQ(fs::read_symlink(Project("temp.in")), large);
    EXPECT_TRUE(SaveNames().empty()) << testing::PrintToString(SaveNames());
    expectOtherFolderAsItWas();

    fs::remove(Project("chip.gds"));
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_TRUE(S_ISREG(StatusOf(Project("temp.in")).st_mode));
    expectOtherFolderAsItWas();
}

// A kept entry that cannot be put back (something removed it while the save was stopped):
// the failed save names that file and where its earlier file is, instead of saying that the
// files are as they were.
TEST_F(SaveKeepsWhatEachFileWasTest, APutBackThatFailsIsSaid) {
    ChangeLayout();
    const auto said = SaveStoppedInChild(3, [&] {
        for (const std::string& name : SaveNames())
            if (name.ends_with("-chip_polygon.txt.old"))
                fs::rename(Project(name), root.Text() + "taken.txt");
        fs::remove(Project("chip.gds"));
        fs::create_directories(Project("chip.gds"));
    });
    ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
    EXPECT_EQ(said[0].find("as they were."), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("could not be put back"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find(Project("chip_polygon.txt") + ":"), std::string::npos) << said[0];
    EXPECT_EQ(said[0].find(Project("chip.cut") + ":"), std::string::npos) << said[0];
}

// Saved by "nobody" in a sticky folder where temp.in is another user's link: the save says
// that it cannot move the link aside before it writes anything, and every file stays.
TEST_F(SaveKeepsWhatEachFileWasTest, AnotherUsersLinkInAStickyFolderIsSaidBeforeAnyWrite) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user is needed";
    const uid_t nobody = 65534;
    const std::string theirs = root.Text() + "theirs.in";
    testsupport::WriteFile(theirs, "the other user's deck");
    fs::remove(Project("temp.in"));
    fs::create_symlink(theirs, Project("temp.in"));
    for (const std::string& name : {"chip.cut", "chip_polygon.txt", "chip.gds"})
        ASSERT_EQ(::chown(Project(name).c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(projectFolder.c_str(), 01777), 0);
    {
        platform::ScriptedMessages quiet;
        ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    }
    ChangeLayout();
    const auto before = testsupport::EntriesIn(projectFolder);
    const auto saved = ActAs(nobody, nobody, [&] { return document->OnFileSave(); });
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->done);
    std::string text;
    for (const std::string& message : saved->messages)
        text += message;
    EXPECT_NE(text.find(Project("temp.in")), std::string::npos) << text;
    EXPECT_NE(text.find("another user's link"), std::string::npos) << text;
    EXPECT_EQ(testsupport::EntriesIn(projectFolder), before);
    EXPECT_EQ(fs::read_symlink(Project("temp.in")), theirs);
    EXPECT_TRUE(SaveNames().empty()) << testing::PrintToString(SaveNames());
}

} // namespace

// A FIFO at a project name is no project file: the save refuses it with the reason before
// it writes anything, and the FIFO and every file stay. A link there, even one that leads
// on to a device, is replaced as a name: the link to the device stays as it was.
TEST_F(SaveKeepsWhatEachFileWasTest, ASpecialFileAtAProjectNameIsRefusedALinkGoesAsAName) {
    const struct {
        const char* what;
        std::function<void()> plant;
        bool refused;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(Project("temp.in").c_str(), 0666), 0); }, true},
        {"a link to a link to a device",
         [&] {
             fs::create_symlink("/dev/null", Project("null"));
             fs::create_symlink("null", Project("temp.in"));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Project("temp.in"));
        fs::remove(Project("null"));
        c.plant();
        {
            platform::ScriptedMessages quiet;
            ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
        }
        const testsupport::Entries before = testsupport::EntriesIn(projectFolder);
        ChangeLayout();
        platform::ScriptedMessages answers;
        EXPECT_EQ(document->OnFileSave(), !c.refused);
        if (c.refused) {
            ASSERT_EQ(answers.Texts().size(), 1u) << testing::PrintToString(answers.Texts());
            EXPECT_NE(answers.Texts()[0].find(Project("temp.in") +
                                              " (it is a FIFO, device or socket, which is never "
                                              "replaced)"),
                      std::string::npos)
                << answers.Texts()[0];
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(Project("temp.in"))));
            EXPECT_EQ(testsupport::EntriesIn(projectFolder), before);
        } else {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Project("temp.in"))));
            EXPECT_EQ(fs::read_symlink(Project("null")), "/dev/null");
            EXPECT_TRUE(fs::is_character_file("/dev/null"));
        }
    }
}
