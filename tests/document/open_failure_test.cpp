// Opening a project that cannot be read: the message gives the system's reason, and the
// path leaves the recent-file list while the other entries stay in order.
#include "document_fixture.h"

namespace {

TEST_F(DocumentTest, AnUnreadableProjectSaysWhyAndLeavesTheRecentFiles) {
    MakeTwoLayerProject();
    const std::string saved = Project("chip.cut");
    std::filesystem::create_directory(Project("folder.cut"));
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {{Project("moved.cut"), "No such file or directory"},
                 {Project("folder.cut"), "it is a folder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        GetTessaryApp().AddToRecentFileList(c.path);
        GetTessaryApp().AddToRecentFileList(saved);
        platform::ScriptedMessages messages;
        EXPECT_FALSE(document->OnOpenDocument(c.path));
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to open document " + c.path +
                                                             ".\n" + c.path + ": " + c.reason});
        EXPECT_EQ(GetTessaryApp().GetRecentFiles(), std::vector<std::string>{saved});
        // The open project stays as it was.
        EXPECT_EQ(document->GetPathName(), saved);
        EXPECT_EQ(document->editedLayout.layers.size(), 2u);
    }
}

} // namespace
