// File > 3 on a project that cannot be opened (moved away, or a folder in its place): the
// message says why, before any question about the project shown, and the entry leaves the
// menu and the profile.
#include "platform/profile.h"
#include "tests/gui/project_frame_test.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

class RecentFilesGuiTest : public ProjectFrameTest {
protected:
    // The numbered entries of the File menu, as the menu shows them when it opens.
    QList<QAction*> RecentEntries() {
        QMenu* fileMenu = frame.menuBar()->actions().front()->menu();
        QMetaObject::invokeMethod(fileMenu, "aboutToShow");
        QList<QAction*> entries;
        for (QAction* action : fileMenu->actions())
            if (action->property("recentFile").isValid())
                entries << action;
        return entries;
    }
    std::string RecentPath(QAction* entry) const {
        return entry->property("recentFile").toString().toStdString();
    }
};

TEST_F(RecentFilesGuiTest, AnEntryThatCannotBeOpenedSaysWhyAndLeavesTheList) {
    CopyFixture("layers.cut");
    CopyFixture("layers_polygon.txt");
    const std::string kept = folder.Text() + "layers.cut";
    struct Case {
        const char* name;
        bool folderInItsPlace;
        std::string reason;
    };
    for (const Case& c : {Case{"moved.cut", false, "No such file or directory"},
                          Case{"folder.cut", true, "it is a folder"}}) {
        SCOPED_TRACE(c.name);
        const std::string gone = folder.Text() + c.name;
        if (c.folderInItsPlace)
            std::filesystem::create_directory(gone);
        // File 1 and 2 open; File 3 is the one that cannot be.
        GetTessaryApp().AddToRecentFileList(gone);
        GetTessaryApp().AddToRecentFileList(folder.Text() + "other.cut");
        GetTessaryApp().AddToRecentFileList(kept);
        QList<QAction*> entries = RecentEntries();
        ASSERT_EQ(entries.size(), 3);
        ASSERT_EQ(RecentPath(entries[2]), gone);
        EXPECT_TRUE(entries[2]->text().startsWith("&3 "));
        // The project shown has an edit: the entry is said to be gone before any question
        // offers to save or discard it, and the edit stays.
        project.SetModifiedFlag();
        const std::size_t before = messages.Texts().size();
        entries[2]->trigger();
        ASSERT_EQ(messages.Texts().size(), before + 1);
        EXPECT_EQ(messages.Texts().back(),
                  "Failed to open document " + gone + ".\n" + gone + ": " + c.reason);
        EXPECT_TRUE(project.IsModified());
        project.SetModifiedFlag(false);
        const std::vector<std::string> left = {kept, folder.Text() + "other.cut"};
        EXPECT_EQ(GetTessaryApp().GetRecentFiles(), left);
        const platform::Profile profile(folder.Text() + "Tessary.ini");
        EXPECT_EQ(profile.GetString("Recent File List", "File3"), "");
        entries = RecentEntries();
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(RecentPath(entries[0]), kept);
        // An entry that opens stays.
        entries[0]->trigger();
        EXPECT_EQ(project.GetPathName(), kept);
        EXPECT_EQ(GetTessaryApp().GetRecentFiles().front(), kept);
    }
}

} // namespace
