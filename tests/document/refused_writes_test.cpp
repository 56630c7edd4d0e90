// A write the user asks for that cannot go through leaves the folder as it was, and a folder
// the user may not write is said to be read-only before anything else: opening it says
// nothing about its lock.
#include "document_fixture.h"

#include <csignal>
#include <cstring>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t NOBODY = 65534;

// Every name in a folder, its lock file's too.
std::set<std::string> AllNamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class RefusedWritesTest : public DocumentTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "another user is needed";
        DocumentTest::SetUp();
        MakeTwoLayerProject();
        // Another user passes through the scratch folder to the project's, and keeps
        // settings of their own.
        fs::permissions(root.Path(), fs::perms(0755));
        const std::string settings = root.Text() + "settings/";
        fs::create_directories(settings);
        ASSERT_EQ(::chown(settings.c_str(), NOBODY, NOBODY), 0);
        nobodysProfile = settings + "Tessary.ini";
    }

    // Runs `action` as "nobody", with settings of their own.
    std::optional<ActedAs> AsNobody(const std::function<bool()>& action) {
        return ActAs(NOBODY, NOBODY, [&] {
            GetTessaryApp().SetProfilePath(nobodysProfile);
            return action();
        });
    }

    // A sticky folder that everyone may write, holding root's project "theirs.cut".
    std::string SharedFolderWithRootsProject() {
        const std::string shared = root.Text() + "shared/";
        fs::create_directories(shared);
        testsupport::WriteFile(shared + "theirs.cut", "root's project");
        fs::permissions(shared, fs::perms(01777));
        return shared;
    }

    std::string nobodysProfile;
};

// Save As by "nobody" onto root's project file in a sticky folder is refused, and leaves
// that folder as it was: no file of the save, and no lock file.
TEST_F(RefusedWritesTest, ARefusedSaveAsLeavesNoFileInTheFolder) {
    const std::string shared = SharedFolderWithRootsProject();
    const std::set<std::string> before = AllNamesIn(shared);
    ChangeLayout();
    ScriptedFileChoices choice({shared + "theirs.cut"});
    const auto saved = AsNobody([&] { return document->OnFileSaveAs(); });
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->done);
    ASSERT_FALSE(saved->messages.empty());
    EXPECT_NE(saved->messages.back().find("Nothing was saved"), std::string::npos)
        << testing::PrintToString(saved->messages);
    EXPECT_EQ(AllNamesIn(shared), before);
    EXPECT_EQ(testsupport::ReadFile(shared + "theirs.cut"), "root's project");
}

// The same Save As, with the window ended while a box of it is up, as a logout (SIGTERM) or a
// kill ends it then: each box comes only once the lock file that the save made is gone, so
// that none is left in the other user's folder.
TEST_F(RefusedWritesTest, ARefusedSaveAsEndedDuringItsBoxLeavesNoLockFile) {
    const std::string shared = SharedFolderWithRootsProject();
    const std::set<std::string> before = AllNamesIn(shared);
    ChangeLayout();
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        // The window's boxes reach the test through `shown`; each waits for a byte on `answer`.
        int shown[2], answer[2];
        ASSERT_EQ(::pipe(shown), 0);
        ASSERT_EQ(::pipe(answer), 0);
        const pid_t window = ::fork();
        if (window == 0) {
            ::close(shown[0]);
            ::close(answer[1]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)
                ::_exit(2);
            GetTessaryApp().SetProfilePath(nobodysProfile);
            platform::SetMessageHandler([&](const platform::MessageRequest& request) {
                const std::string said = request.text + '\0';
                char go = 0;
                if (::write(shown[1], said.data(), said.size()) != ssize_t(said.size()) ||
                    ::read(answer[0], &go, 1) != 1)
                    ::_exit(3);
                return request.kind == platform::MessageKind::Ok ? platform::IDOK : platform::IDYES;
            });
            ScriptedFileChoices choice({shared + "theirs.cut"});
            document->OnFileSaveAs();
            ::_exit(0);
        }
        ::close(shown[1]);
        ::close(answer[0]);
        bool ended = false;
        for (std::string text; !ended;) {
            char c = 0;
            if (::read(shown[0], &c, 1) != 1)
                break;
            if (c != '\0') {
                text += c;
                continue;
            }
            // No lock file of the save stands while a box of it is up.
            EXPECT_EQ(AllNamesIn(shared), before) << text;
            ended = text.find("Nothing was saved") != std::string::npos;
            if (ended)
                EXPECT_EQ(::kill(window, signal), 0);
            else
                EXPECT_EQ(::write(answer[1], "y", 1), 1);
            text.clear();
        }
        if (!ended)
            ::kill(window, SIGKILL);
        ::close(shown[0]);
        ::close(answer[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(window, &status, 0), window);
        EXPECT_TRUE(ended) << "the Save As was not refused";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(AllNamesIn(shared), before);
        EXPECT_EQ(testsupport::ReadFile(shared + "theirs.cut"), "root's project");
    }
}

// In root's 0755 folder, "nobody" opens the project without a word about the lock, whatever
// stands at the lock file's name; a save is refused with the one fact that the folder is
// read-only for them, before any question, and makes nothing there.
TEST_F(RefusedWritesTest, AReadOnlyFolderIsSaidToBeReadOnlyAndItsLockIsNotMentioned) {
    const std::string lockFile = Project(platform::kFolderLockFileName);
    const struct {
        const char* name;
        std::function<void()> plant;
    } lockNames[] = {
        {"root's lock file", [] {}},
        {"root's private lock file", [&] { ASSERT_EQ(::chmod(lockFile.c_str(), 0600), 0); }},
        {"no lock file", [&] { fs::remove(lockFile); }},
        {"a FIFO",
         [&] {
             fs::remove(lockFile);
             ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0);
         }},
    };
    const std::string readOnly = "The folder \"" + projectFolder +
                                 "\" is read-only for you: nothing can be saved or converted here.";
    for (const auto& lockName : lockNames) {
        SCOPED_TRACE(lockName.name);
        fs::remove(lockFile);
        testsupport::WriteFile(lockFile, "");
        lockName.plant();
        const std::set<std::string> before = AllNamesIn(projectFolder);
        const auto opened = AsNobody([&] { return document->OnOpenDocument(Project("chip.cut")); });
        ASSERT_TRUE(opened);
        EXPECT_TRUE(opened->done);
        EXPECT_TRUE(opened->messages.empty()) << testing::PrintToString(opened->messages);
        const auto saved = AsNobody([&] {
            ChangeLayout();
            return document->OnFileSave();
        });
        ASSERT_TRUE(saved);
        EXPECT_FALSE(saved->done);
        EXPECT_EQ(saved->messages, std::vector<std::string>{readOnly});
        EXPECT_EQ(AllNamesIn(projectFolder), before);
    }
}

} // namespace
