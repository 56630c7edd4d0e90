#include "document_fixture.h"

#include "app/document/import/reorganize_command.h"
#include "app/geometry/layer_map.h"
#include "platform/message_box.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

// A saved project: saving writes the polygon text, the cut is counted.
class FakeReorganizeHost : public IReorganizeHost {
public:
    explicit FakeReorganizeHost(const TempFolder& folder)
        : path((folder / "chip.cut").string()), text((folder / "chip.txt").string()) {}
    CLayerMap& EditedLayout() override { return edited; }
    bool IsModified() const override { return modified; }
    bool MaySaveUnsavedChanges() override { return mayUnsaved; }
    bool SaveDocument() override {
        ++saves;
        if (!saving)
            return false;
        WriteFile(text, edited.FormatGdsText());
        modified = false;
        return true;
    }
    void RecordChange() override {
        ++undoSteps;
        recordedPolygons = edited.layers.at(1).polygons.size();
    }
    std::string GetPathName() const override { return path; }
    std::string GetGdsTxtFile() const override { return "chip.txt"; }
    void SaveAndCut() override { ++cuts; }

    CLayerMap edited;
    std::string path, text;
    bool modified = false;
    bool saving = true;     // false: every Save is cancelled or fails
    bool mayUnsaved = true; // false: the user cancels the question before the first Save
    int saves = 0, undoSteps = 0, cuts = 0;
    std::size_t recordedPolygons = 0;
};

TEST(ReorganizeCommand, MergedLayoutIsBackedUpSavedAndCutOnce) {
    TempFolder folder;
    FakeReorganizeHost host(folder);
    host.edited.ReadGdsTextFrom("polygon, 4, 1\n0 0\n2 0\n2 2\n0 2\n\n"
                                "polygon, 4, 1\n1 1\n3 1\n3 3\n1 3\n\n"
                                "polygon, 4, 2\n0 0\n1 0\n1 1\n0 1\n\n");
    host.modified = true;
    OnReorganizeGdsData(host);
    EXPECT_EQ(host.saves, 2); // the unsaved changes first, then the result
    // One undo step, holding the merged layout, so that Undo takes the merge back.
    EXPECT_EQ(host.undoSteps, 1);
    EXPECT_EQ(host.recordedPolygons, 1u);
    EXPECT_EQ(host.cuts, 1);
    EXPECT_EQ(host.edited.layers.at(1).polygons.size(), 1u);
    // The backup holds the text as it was before the reorganisation.
    std::string backup = ReadFile(folder / "backup_chip.txt");
    EXPECT_NE(backup.find("polygon, 4, 1"), std::string::npos);
    EXPECT_NE(ReadFile(folder / "chip.txt").find("polygon, 8, 1"), std::string::npos);

    // A second run finds nothing: no backup, no save, no cut.
    std::filesystem::remove(folder / "backup_chip.txt");
    OnReorganizeGdsData(host);
    EXPECT_EQ(host.saves, 2);
    EXPECT_EQ(host.undoSteps, 1);
    EXPECT_EQ(host.cuts, 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "backup_chip.txt"));
}

// A backup that cannot be made is named with the reason; the reorganised layout is still
// saved and cut.
TEST(ReorganizeCommand, ABackupThatCannotBeMadeIsReportedAndTheResultSaved) {
    TempFolder folder;
    FakeReorganizeHost host(folder);
    host.edited.ReadGdsTextFrom("polygon, 4, 1\n0 0\n2 0\n2 2\n0 2\n\n"
                                "polygon, 4, 1\n1 1\n3 1\n3 3\n1 3\n\n");
    host.modified = true;
    std::filesystem::create_directory(folder / "backup_chip.txt");
    platform::ScriptedMessages messages;
    OnReorganizeGdsData(host);
    ASSERT_EQ(messages.Texts().size(), 1u);
    const std::string prefix =
        "Can not create file " + (folder / "backup_chip.txt").string() + ": ";
    EXPECT_TRUE(messages.Texts()[0].starts_with(prefix)) << messages.Texts()[0];
    EXPECT_GT(messages.Texts()[0].size(), prefix.size());
    EXPECT_EQ(host.saves, 2);
    EXPECT_EQ(host.cuts, 1);
    EXPECT_NE(ReadFile(folder / "chip.txt").find("polygon, 8, 1"), std::string::npos);
}

// A Save that did not save (the user cancelled it, or it failed and said so), or unsaved
// changes the user would not have saved, end the command: unsaved changes are not
// reorganised, and a reorganised layout that was not saved is not cut.
TEST(ReorganizeCommand, ASaveThatDidNotSaveEndsTheCommand) {
    const struct {
        bool modified;
        bool mayUnsaved; // the answer to whether the unsaved changes may be saved
        int saves;
        int undoSteps;
        std::size_t polygons;
    } cases[] = {
        {true, true, 1, 0, 2},   // the changes before it: nothing is reorganised
        {true, false, 0, 0, 2},  // the user keeps them unsaved: nothing is saved
        {false, false, 1, 1, 1}, // the reorganised layout: kept in the window, one Undo away
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modified << c.mayUnsaved);
        TempFolder folder;
        FakeReorganizeHost host(folder);
        host.edited.ReadGdsTextFrom("polygon, 4, 1\n0 0\n2 0\n2 2\n0 2\n\n"
                                    "polygon, 4, 1\n1 1\n3 1\n3 3\n1 3\n\n");
        host.modified = c.modified;
        host.mayUnsaved = c.mayUnsaved;
        host.saving = false;
        platform::ScriptedMessages messages;
        OnReorganizeGdsData(host);
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_EQ(host.saves, c.saves);
        EXPECT_EQ(host.undoSteps, c.undoSteps);
        EXPECT_EQ(host.edited.layers.at(1).polygons.size(), c.polygons);
        EXPECT_EQ(host.cuts, 0);
        EXPECT_FALSE(std::filesystem::exists(folder / "chip.txt"));
    }
}

} // namespace

// The window's Reorganize on a project never saved, whose Save As the user cancels: the
// layout is not reorganised, and nothing is written or converted.
TEST_F(DocumentTest, ReorganizeAfterACancelledSaveDoesNothing) {
    WriteProgram("oltrane", "echo run > \"$0.runs\"\n");
    CLayoutLayer& layer = document->editedLayout.layers[1];
    layer.SetLayerNumber(1);
    for (double shift : {0.0, 1.0}) {
        CPolyline square;
        for (auto [x, y] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}})
            square.emplace_back(x + shift, y + shift);
        layer.AddPolygon(square);
    }
    document->SetModifiedFlag();
    ScriptedFileChoices cancelled({std::nullopt});
    document->OnReorganizeGdsData();
    EXPECT_EQ(document->editedLayout.layers.at(1).polygons.size(), 2u);
    EXPECT_FALSE(document->CanUndo());
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(std::filesystem::is_empty(projectFolder));
    EXPECT_FALSE(std::filesystem::exists(programFolder + "oltrane.runs"));
    // Only the question whether the unsaved changes may be saved, answered OK.
    ASSERT_EQ(messages.Texts().size(), 1u) << testing::PrintToString(messages.Texts());
    EXPECT_EQ(messages.Texts()[0].rfind("\"Reorganize GDS Data\" saves the project", 0), 0u);
}
