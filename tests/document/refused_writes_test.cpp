// A write the user asks for that cannot go through leaves the folder as it was, and a folder
// the user may not write is said to be read-only before anything else: opening it says
// nothing about its lock.
#include "document_fixture.h"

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

    std::string nobodysProfile;
};

// Save As by "nobody" onto root's project file in a sticky folder is refused, and leaves
// that folder as it was: no file of the save, and no lock file.
TEST_F(RefusedWritesTest, ARefusedSaveAsLeavesNoFileInTheFolder) {
    const std::string shared = root.Text() + "shared/";
    fs::create_directories(shared);
    testsupport::WriteFile(shared + "theirs.cut", "root's project");
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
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
