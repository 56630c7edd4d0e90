/*
 * Runs the layout import command from start to finish against a fake host, a scripted import
 * dialog and scripted message answers, then checks the layers, undo steps, path and files that
 * result. The fixture's Command stands in for the file dialog, and dialog.change edits the import
 * dialog's answer before the import uses it. Host and dialog keep their state between commands, so
 * the order within a test matters: once the document holds layers, the merge question comes before
 * the file dialog. The last tests call the polygon text backup functions directly, without a host.
 */
#include "app/document/import/import_merge.h"
#include "app/document/import/polygon_text_backups.h"
#include "fake_import_host.h"
#include "platform/message_box.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

using platform::IDNO;
using platform::IDYES;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

// Each header gives the point count and then the layer number: one square of side 10 on layer 1
// and one of side 1000 on layer 2, so both the choice of layers and the scaling show in the
// result.
const std::string SQUARES = "polygon, 4, 1\n0 0\n10 0\n10 10\n0 10\n\n"
                            "polygon, 4, 2\n0 0\n1000 0\n1000 1000\n0 1000\n\n";
// Both squares are on layer 5 and overlap where x and y run from 5 to 10, which is what raises the
// crossing warning.
const std::string CROSSING = "polygon, 4, 5\n0 0\n10 0\n10 10\n0 10\n\n"
                             "polygon, 4, 5\n5 5\n15 5\n15 15\n5 15\n\n";
// The second and third squares lie wholly inside the first and apart from each other, so layer 3
// has two holes, neither of them labelled in the text.
const std::string TWO_HOLES = "polygon, 4, 3\n0 0\n100 0\n100 100\n0 100\n\n"
                              "polygon, 4, 3\n60 10\n80 10\n80 30\n60 30\n\n"
                              "polygon, 4, 3\n10 10\n40 10\n40 40\n10 40\n\n";

class LayoutImportTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        WriteFile(folder / name, text);
        return (folder / name).string();
    }
    // The import command with a file dialog that picks `path` (empty: Cancel).
    void Command(int id, const std::string& path) {
        // The filter is recorded when the command asks for a file, before the path is returned. A
        // command that ends earlier leaves `chosen` as it was, which the tests use to tell how far
        // it got.
        RunImportCommand(&host, dialog, id, [&](const ImportCommand& command) {
            chosen.push_back(command.filter);
            return path;
        });
    }
    TempFolder folder;
    FakeImportHost host;
    ScriptedImportDialog dialog;
    std::vector<std::string> chosen;
};

TEST_F(LayoutImportTest, MergesChosenLayersScaledAsOneUndoStep) {
    platform::ScriptedMessages messages;
    std::string path = Write("chip.txt", SQUARES);
    // Layer 2 alone is kept, and a factor of 0.001 brings its 1000 side down to 1.
    dialog.change = [](ImportDialogAnswer& answer) {
        answer.layers = {2};
        answer.unitFactor = 0.001;
    };
    Command(ID_IMPORT_GDS_TXT_DATA, path);
    EXPECT_TRUE(messages.Requests().empty());
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(dialog.requests[0].layers, (std::vector<int>{1, 2}));
    EXPECT_FALSE(dialog.requests[0].gdsiiImport);
    EXPECT_EQ(chosen, (std::vector<std::string>{"gds txt file(*.txt)|*.txt||"}));
    ASSERT_EQ(host.edited.layers.size(), 1u);
    EXPECT_EQ(host.edited.layers.at(2).polygons[0][2].x, 1.0); // 1000 x 0.001 exactly
    // The factor of 0.001 has gone into the coordinates; the cut file's own factor is 1, so the
    // polygons are not scaled twice.
    EXPECT_EQ(host.cutFile.GetUnitFactor(), 1.0f);
    EXPECT_EQ(host.cutFile.GetLayers().size(), 1u);
    EXPECT_EQ(host.undoSteps, 1);
    EXPECT_FALSE(host.importTarget);

    // A second import: the merge question first; its "no" ends everything.
    messages.Answer(IDNO);
    // The first import left layer 2 in the document, so this one has to ask. After "no" the file
    // callback is not reached, and `chosen` still holds the single filter of the first import.
    Command(ID_IMPORT_GDSII_DATA, path);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{MERGE_QUESTION}));
    EXPECT_EQ(chosen.size(), 1u);
    // Yes: the existing layer gets the polygons, a new number a whole layer.
    messages.Answer(IDYES);
    // With no change function the dialog's answer keeps both layers: layer 2 goes from one polygon
    // to two, and layer 1 arrives as new with one.
    dialog.change = {};
    Command(ID_IMPORT_GDSII_DATA, path);
    EXPECT_TRUE(dialog.requests.back().gdsiiImport);
    EXPECT_EQ(host.edited.layers.at(2).polygons.size(), 2u);
    EXPECT_EQ(host.edited.layers.at(1).polygons.size(), 1u);
    EXPECT_EQ(host.undoSteps, 2);
}

TEST_F(LayoutImportTest, CancelledFileDialogOrImportDialogChangesNothing) {
    platform::ScriptedMessages messages;
    Command(ID_IMPORT_GDSII_DATA, "");
    EXPECT_FALSE(host.importTarget);
    // The import kind is set on the host even though the file dialog was cancelled.
    EXPECT_TRUE(host.gdsiiImport);
    dialog.change = [](ImportDialogAnswer& answer) { answer.import = false; };
    Command(ID_IMPORT_GDS_TXT_DATA, Write("chip.txt", SQUARES));
    EXPECT_TRUE(host.edited.layers.empty());
    EXPECT_EQ(host.undoSteps, 0);
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(LayoutImportTest, CrossingWarningNoRestoresTheDocumentYesKeepsTheMerge) {
    {
        // Each block scripts its own messages, so its answers and recorded requests are separate
        // from those of the block before.
        platform::ScriptedMessages messages({IDNO});
        Command(ID_IMPORT_GDS_TXT_DATA, Write("cross.txt", CROSSING));
        ASSERT_EQ(messages.Requests().size(), 1u);
        const auto& warning = messages.Requests()[0];
        EXPECT_EQ(warning.caption,
                  "When importing data file containing polygons that crosses each other");
        EXPECT_EQ(warning.icon, platform::MessageIcon::Warning);
        EXPECT_EQ(warning.kind, platform::MessageKind::YesNo);
        // Polygons are numbered from 0 within the layer in the warning text.
        EXPECT_NE(warning.text.find("Layer number 5: polygon number 0, polygon number 1.\n"),
                  std::string::npos);
        EXPECT_EQ(host.resets, 1); // the document was empty
    }
    // A document with layers goes back to them, not to an empty project.
    host.edited.layers[9].layerNumber = 9;
    // One layer with an empty polyline is enough for the document to count as holding layers.
    host.edited.layers[9].AddPolygon(CPolyline{});
    // An unmodified state and a known path are set here so that the checks below can show both
    // come back after the "no".
    host.modified = false;
    host.pathName = "/p/project.cut";
    {
        // The first answer goes to the merge question, the second to the crossing warning. The
        // reset count stays at 1, from the block above, because a document with layers is restored
        // and not reset.
        platform::ScriptedMessages messages({IDYES, IDNO});
        Command(ID_IMPORT_GDS_TXT_DATA, (folder / "cross.txt").string());
        EXPECT_EQ(host.resets, 1);
        EXPECT_EQ(host.edited.layers.size(), 1u);
        EXPECT_EQ(host.undoSteps, 0);
        EXPECT_FALSE(host.modified);
        EXPECT_EQ(host.pathName, "/p/project.cut");
    }
    {
        platform::ScriptedMessages messages({IDYES, IDYES});
        Command(ID_IMPORT_GDS_TXT_DATA, (folder / "cross.txt").string());
        EXPECT_EQ(host.edited.layers.at(5).polygons.size(), 2u);
    }
}

TEST_F(LayoutImportTest, UnlabelledHolesRewriteTheDataFileWithANumberedBackup) {
    platform::ScriptedMessages messages;
    // Backups 1 and 2 exist: the new one is number 3.
    Write("backup1_layout_polygon.txt", "one");
    Write("backup2_layout_polygon.txt", "two");
    std::string data = Write("layout_polygon.txt", TWO_HOLES);
    constexpr auto PRIVATE =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    // Owner-only permissions differ from what a newly created file usually gets, so the check
    // below would catch a backup or rewrite that did not carry them over.
    std::filesystem::permissions(data, PRIVATE);
    // The data file's name is the imported file's name without its extension, followed by this
    // text: "layout" and "_polygon.txt" give "layout_polygon.txt".
    host.cutFile.SetGdsTxtFile("_polygon.txt");
    Command(ID_IMPORT_GDS_TXT_DATA, Write("layout.txt", TWO_HOLES));
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].caption,
              "when importing data file containing hole which is not already labeled.");
    EXPECT_EQ(messages.Requests()[0].text,
              "Warning: polygon data contain unlabeled holes. Your data file willbe modified "
              "to label the holes and your original data file will be saved to a file named "
              "backup3_layout_polygon.txt");
    // The backup must hold the text from before the rewrite, so it has to be made before the
    // labels are written.
    EXPECT_EQ(ReadFile(folder / "backup3_layout_polygon.txt"), TWO_HOLES);
    std::string rewritten = ReadFile(data);
    // The private data file's backup and rewrite are as private as it was.
    for (const char* name : {"backup3_layout_polygon.txt", "layout_polygon.txt"})
        EXPECT_EQ(std::filesystem::status(folder / name).permissions(), PRIVATE) << name;
    EXPECT_NE(rewritten.find("#1 -hole"), std::string::npos);
    EXPECT_NE(rewritten.find("#2 -hole"), std::string::npos);
    // The document had no path, so it takes that of the imported file, unlike the merge into a
    // project further down.
    EXPECT_EQ(host.pathName, (folder / "layout.txt").string());
}

TEST_F(LayoutImportTest, HoleRewriteWithoutADataFileMakesNoBackup) {
    platform::ScriptedMessages messages;
    host.cutFile.SetGdsTxtFile("_polygon.txt");
    // No "holes_polygon.txt" exists yet, so there is nothing to back up and no warning to show;
    // the labelled text is simply written as a new file.
    Command(ID_IMPORT_GDS_TXT_DATA, Write("holes.txt", TWO_HOLES));
    EXPECT_TRUE(messages.Requests().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "backup1_holes_polygon.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder / "holes_polygon.txt"));
    EXPECT_EQ(host.pathName, (folder / "holes.txt").string());
}

// A merge into a project marks the holes in the project, which Save writes: nothing is
// written into the folder of the imported file, and the project keeps its path.
TEST_F(LayoutImportTest, AMergeWithUnlabelledHolesWritesNothingBesideTheImportedFile) {
    platform::ScriptedMessages messages;
    // The project has a path but no layers, so the merge question is not asked, yet the path still
    // counts and is kept.
    host.pathName = "/p/project.cut";
    host.cutFile.SetGdsTxtFile("project_polygon.txt");
    // This is the name a rewrite would have used, "holes" followed by "project_polygon.txt". It
    // already belongs to someone else's data, so an unwanted write would show.
    const std::string data = Write("holesproject_polygon.txt", "another project's text");
    Command(ID_IMPORT_GDS_TXT_DATA, Write("holes.txt", TWO_HOLES));
    EXPECT_TRUE(messages.Requests().empty());
    EXPECT_EQ(ReadFile(data), "another project's text");
    EXPECT_FALSE(std::filesystem::exists(folder / "backup1_holesproject_polygon.txt"));
    EXPECT_EQ(host.edited.layers.at(3).polygons[2].isHole, 1);
    EXPECT_EQ(host.pathName, "/p/project.cut");
}

TEST(PolygonTextBackups, ReorganiseBackupCopiesTheWholeFile) {
    TempFolder folder;
    // The text is large enough that a copy stopping after one small buffer would come out short.
    std::string big(100000, 'x');
    WriteFile(folder / "chip.txt", big);
    // A text closed to the group's writing and to others is copied as closed.
    const auto closed = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                        std::filesystem::perms::group_read;
    std::filesystem::permissions(folder / "chip.txt", closed);
    // The folder comes from the project path, and "chip.cut" itself need not exist. The backup
    // takes the text's name with "backup_" in front and no number.
    EXPECT_TRUE(BackupPolygonText((folder / "chip.cut").string(), "chip.txt"));
    EXPECT_EQ(ReadFile(folder / "backup_chip.txt"), big);
    EXPECT_EQ(std::filesystem::status(folder / "backup_chip.txt").permissions(), closed);
    EXPECT_FALSE(BackupPolygonText((folder / "chip.cut").string(), "missing.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.txt"));
    EXPECT_FALSE(BackupPolygonText((folder / "chip.cut").string(), "../chip.txt"));
    EXPECT_FALSE(BackupPolygonText("", "chip.txt"));

    // Nothing to copy is no failure; a copy that cannot be made names the backup and why,
    // and a folder in its place stays.
    std::string why;
    EXPECT_FALSE(BackupPolygonText((folder / "chip.cut").string(), "missing.txt", &why));
    EXPECT_EQ(why, "");
    std::filesystem::remove(folder / "backup_chip.txt");
    std::filesystem::create_directory(folder / "backup_chip.txt");
    EXPECT_FALSE(BackupPolygonText((folder / "chip.cut").string(), "chip.txt", &why));
    // The reason has the form of the backup's path, a colon and a blank, then the cause. The size
    // check below adds 2 for ": ", so it fails if no cause follows.
    EXPECT_TRUE(why.starts_with((folder / "backup_chip.txt").string() + ": ")) << why;
    EXPECT_GT(why.size(), (folder / "backup_chip.txt").string().size() + 2);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "backup_chip.txt"));
}

// Backups are made fresh: a link planted under the backup's name is replaced, never written
// through; a numbered backup passes by every name taken, a dangling link's too.
TEST(PolygonTextBackups, ALinkUnderABackupNameIsNeverWrittenThrough) {
    TempFolder folder;
    TempFolder outside;
    const std::string thesis = outside.Text() + "thesis.tex";
    WriteFile(thesis, "my thesis\n");
    WriteFile(folder / "chip.txt", "polygon, 3, 1\n0 0\n1 0\n0 1\n");
    std::filesystem::create_symlink(thesis, folder / "backup_chip.txt");
    EXPECT_TRUE(BackupPolygonText((folder / "chip.cut").string(), "chip.txt"));
    EXPECT_EQ(ReadFile(thesis), "my thesis\n");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "backup_chip.txt"));
    EXPECT_EQ(ReadFile(folder / "backup_chip.txt"), ReadFile(folder / "chip.txt"));

    // The link's target does not exist, so a check that follows links would report the name as
    // free. It still counts as taken, and number 2 is the next one.
    std::filesystem::create_symlink(outside.Text() + "gone.txt", folder / "backup1_chip.txt");
    EXPECT_EQ(NextNumberedBackup(folder.Text(), "chip.txt"), folder.Text() + "backup2_chip.txt");
}

} // namespace
