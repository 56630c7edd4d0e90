// Whatever replaces or empties the project first tells its windows, while the project is
// still there, so that they close and stop its runs; an open that fails once the project
// file was read leaves the recent-file list, and one refused before leaves the windows be.
#include "document_fixture.h"

#include <functional>

using testsupport::WriteFile;

namespace {

// The windows' side: records the project's path each time the project's windows are told
// to end.
class CEndRecorder : public IDocumentViews {
public:
    void StoreLayersInDocument() override {}
    void RefreshLayerGrid() override {}
    std::set<int> GetAllMaskLayers() override { return {}; }
    void ResetLayoutView() override {}
    void InvalidateLayoutView(bool) override {}
    void SetDrawingExtents(double, double, double, double, double, double) override {}
    void ClearProcessPanel() override {}
    void SetConverterMode(bool) override {}
    void EndProjectWindows() override { endedOn.push_back(document->GetPathName()); }

    const CKORVEXDoc* document = nullptr;
    std::vector<std::string> endedOn;
};

class ProjectEndTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        MakeTwoLayerProject();
        recorder.document = document.get();
        document->SetViews(&recorder);
    }
    void TearDown() override {
        document->SetViews(nullptr);
        DocumentTest::TearDown();
    }
    CEndRecorder recorder;
};

} // namespace

TEST_F(ProjectEndTest, NewAndOpenEndTheWindowsOfTheProjectTheyReplace) {
    const std::string chip = Project("chip.cut");
    platform::ScriptedMessages messages;
    ASSERT_TRUE(document->OnOpenDocument(chip));
    EXPECT_EQ(recorder.endedOn, std::vector<std::string>{chip});
    ASSERT_TRUE(document->OnNewDocument());
    EXPECT_EQ(recorder.endedOn, (std::vector<std::string>{chip, chip}));
    EXPECT_TRUE(messages.Texts().empty());
}

// Opens refused before anything is replaced leave the project and its windows as they are.
TEST_F(ProjectEndTest, AnOpenRefusedBeforeReplacingLeavesTheWindows) {
    WriteFile(Project("layout.txt"), "polygon, 4, 1\n0 0\n1 0\n1 1\n0 1\n\n");
    for (const std::string& path :
         {Project("missing.cut"), Project("layout.txt"), Project("chip.cut")}) {
        SCOPED_TRACE(path);
        platform::ScriptedMessages messages({platform::IDNO});
        // The last: the user keeps the modified project.
        document->SetModifiedFlag(path == Project("chip.cut"));
        EXPECT_FALSE(document->OnOpenDocument(path));
        EXPECT_TRUE(recorder.endedOn.empty());
        EXPECT_EQ(document->GetPathName(), Project("chip.cut"));
    }
}

// A project whose .cut opens but whose polygon text is missing, a folder or refused says
// why and leaves the recent-file list, as one whose .cut cannot be read does; the other
// entries stay in order.
TEST_F(ProjectEndTest, AProjectWhosePolygonTextCannotBeReadSaysWhyAndLeavesTheRecentFiles) {
    const std::string chip = Project("chip.cut");
    const std::string polygonText = Project("chip_polygon.txt");
    const std::string other = Project("other.cut");
    const struct {
        std::string name;
        std::function<void()> damage;
        std::string message;
    } cases[] = {
        {"missing", [&]() { std::filesystem::remove(polygonText); },
         "Can't open the Tessary file!\n" + polygonText + ": No such file or directory"},
        {"folder", [&]() { std::filesystem::create_directory(polygonText); },
         "Can't open the Tessary file!\n" + polygonText + ": it is a folder"},
        {"refused",
         [&]() { WriteFile(polygonText, "polygon, 4, 1\n0 0\n1 0\n1 1\n0 1\n\npolygon 3\n0 0\n"); },
         "Line 7 of " + polygonText +
             ": the polygon header gives no layer number; nothing of this file is read!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(polygonText);
        c.damage();
        GetTessaryApp().AddToRecentFileList(other);
        GetTessaryApp().AddToRecentFileList(chip);
        platform::ScriptedMessages messages;
        EXPECT_FALSE(document->OnOpenDocument(chip));
        ASSERT_FALSE(messages.Texts().empty());
        EXPECT_EQ(messages.Texts().back(), c.message);
        EXPECT_EQ(GetTessaryApp().GetRecentFiles(), std::vector<std::string>{other});
        // The half-read project is gone: an empty one takes its place.
        EXPECT_TRUE(document->GetPathName().empty());
        EXPECT_TRUE(document->editedLayout.layers.empty());
    }
}
