// New, open, save, save as and close of the project document.
#include "document_fixture.h"

#include "app/geometry/gds_writer.h"

#include <fstream>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// The last two names carry the range 0 to 1.5 of the mesh segment that the first test below
// builds. That test asserts that each file exists; the second one adds no mesh segment and only
// compares what it reads before and after a further save.
const char* const PROJECT_FILES[] = {
    "chip.cut",      "chip_polygon.txt",       "temp.in", "chip.gds", "zmesh.zms",
    "mesh0_1.5.tpl", "varnel2d_input0_1.5.txt"};

} // namespace

// Proves the round trip by comparing bytes: the files of one save are kept in memory, the project
// is opened in a second document, and that document's save over the same paths must reproduce
// them. Anything lost or reformatted on reading shows up as a difference in a named file.
TEST_F(DocumentTest, SaveOpenAndSaveAgainGiveTheSameFiles) {
    // The segment has to be in the document before MakeTwoLayerProject, because that helper also
    // saves the project; a segment added later would be missing from the files compared here.
    CMeshSegment segment;
    segment.block.from = 0.0;
    segment.block.to = 1.5;
    segment.block.meshName = "m1";
    segment.block.baseName = "b1";
    segment.block.inputFile = "varnel2d_input0_1.5.txt";
    segment.block.texts[CMeshBlock::MATERIAL] = "oxide";
    segment.block.texts[CMeshBlock::DENSIFY_X] = "0.5 1.0";
    segment.templateFile.SetPath(projectFolder + "mesh0_1.5.tpl");
    segment.templateFile.push_back(
        new Zentri::Command::CCommandBase("region silicon xlo=lft", "="));
    document->meshSegments.push_back(segment);
    MakeTwoLayerProject();

    // The second save overwrites these same paths, so the contents must be copied out now to have
    // something to compare with.
    std::map<std::string, std::string> first;
    for (const char* name : PROJECT_FILES) {
        ASSERT_TRUE(std::filesystem::exists(Project(name))) << name;
        first[name] = ReadProject(name);
    }
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->GetPathName(), projectFolder + "chip.cut");

    // A separate document starts without the layers and segments built above, so whatever it holds
    // after the open was read from disk. The application is pointed at it before the open.
    CKORVEXDoc reopened{GetTessaryApp()};
    GetTessaryApp().SetDocument(&reopened);
    ASSERT_TRUE(reopened.OnOpenDocument(projectFolder + "chip.cut"));
    // Layers are keyed by their layer number, not by position: the project has two layers, and the
    // one named "gate" is found under 3.
    EXPECT_EQ(reopened.editedLayout.layers.size(), 2u);
    EXPECT_EQ(reopened.editedLayout.layers.at(3).name, "gate");
    ASSERT_EQ(reopened.meshSegments.size(), 1u);
    EXPECT_EQ(reopened.meshSegments[0].block.meshName, "m1");
    EXPECT_EQ(reopened.meshSegments[0].block.baseName, "b1");
    EXPECT_EQ(reopened.meshSegments[0].block.texts[CMeshBlock::DENSIFY_X], "0.5 1.0");
    // Saved without touching the content, so the comparison that follows tests reading and writing
    // alone.
    ASSERT_TRUE(reopened.OnFileSave());
    for (const char* name : PROJECT_FILES)
        EXPECT_EQ(ReadProject(name), first[name]) << name;
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(GetTessaryApp().GetRecentFiles().front(), projectFolder + "chip.cut");
}

// Guards against a first save that differs from later ones, for example by writing one file before
// a value it depends on is settled. The same document saves twice, with no reopen in between.
TEST_F(DocumentTest, FirstSaveOfANewProjectWritesWhatTheNextSaveWrites) {
    MakeTwoLayerProject();
    std::map<std::string, std::string> first;
    for (const char* name : PROJECT_FILES)
        first[name] = ReadProject(name);
    // Only the flag is raised and no content changes, so a differing file could come only from the
    // save itself.
    document->SetModifiedFlag();
    ASSERT_TRUE(document->OnFileSave());
    for (const char* name : PROJECT_FILES)
        EXPECT_EQ(ReadProject(name), first[name]) << name;
}

// The chosen name has no extension: "Chip2" becomes the project path "Chip2.cut", and the polygon
// text takes its name from the same stem.
TEST_F(DocumentTest, SaveAsNamesTheProjectAndWritesIntoItsFolder) {
    MakeTwoLayerProject();
    const std::string other = root.Text() + "other folder/";
    std::filesystem::create_directories(other);
    ScriptedFileChoices choice({other + "Chip2"});
    ASSERT_TRUE(document->OnFileSaveAs());
    EXPECT_EQ(document->GetPathName(), other + "Chip2.cut");
    // The copy has polygon text of its own, named after it.
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "Chip2_polygon.txt");
    EXPECT_TRUE(std::filesystem::exists(other + "Chip2.cut"));
    EXPECT_TRUE(std::filesystem::exists(other + "Chip2_polygon.txt"));
    // The skeleton deck goes to the new folder.
    EXPECT_TRUE(std::filesystem::exists(other + "temp.in"));
    EXPECT_EQ(choice.Requests().at(0).filter, "Cut Files(*.cut)|*.cut||");
}

// The target folder does not exist, so the save fails after a path was chosen. A failed Save As
// must not move the document to the new path: path, modified flag and the bytes of the old project
// file all stay, and the one message names the file that could not be written.
TEST_F(DocumentTest, FailedSaveIsReportedAndKeepsTheDocumentModified) {
    MakeTwoLayerProject();
    // Read before the attempt, to show that the failure does not touch the project already on
    // disk.
    const std::string before = ReadProject("chip.cut");
    document->SetModifiedFlag();
    ScriptedFileChoices choice({root.Text() + "missing folder/new.cut"});
    EXPECT_FALSE(document->OnFileSaveAs());
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetPathName(), projectFolder + "chip.cut");
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("missing folder/new.cut"), std::string::npos);
    EXPECT_EQ(ReadProject("chip.cut"), before);
}

// SaveModified returns true when the caller may go on and drop the document, false when it must
// stop. The blocks share one document and depend on their order: the refused attempts leave it
// modified and without a path, so the next block is asked again and a Yes again needs a file name.
TEST_F(DocumentTest, ClosingStopsWhenTheWantedSaveDoesNotHappen) {
    document->editedLayout.layers[1].SetLayerNumber(1);
    document->SetModifiedFlag();
    {
        // Yes, then Save As cancelled.
        platform::ScriptedMessages answers({platform::IDYES});
        // With no scripted choice the file dialog acts as cancelled.
        ScriptedFileChoices cancelled;
        EXPECT_FALSE(document->SaveModified());
        EXPECT_EQ(answers.Texts(), std::vector<std::string>{"Do you want to save your modify?"});
    }
    {
        // Yes, then a save that fails.
        platform::ScriptedMessages answers({platform::IDYES});
        // A path is chosen this time, but its folder is missing, so the write fails. The result is
        // the same false as for a cancelled dialog, and the changes stay marked as unsaved.
        ScriptedFileChoices choice({root.Text() + "no such folder/a.cut"});
        EXPECT_FALSE(document->SaveModified());
        EXPECT_TRUE(document->IsModified());
    }
    {
        // Cancel: the project stays as it is, modified.
        platform::ScriptedMessages answers({platform::IDCANCEL});
        // Present only to record requests: Cancel must end the matter before a file name is asked
        // for.
        ScriptedFileChoices none;
        EXPECT_FALSE(document->SaveModified());
        EXPECT_TRUE(document->IsModified());
        EXPECT_TRUE(none.Requests().empty());
    }
    {
        // No lets the caller go on without saving, so the document still has no path afterwards.
        platform::ScriptedMessages answers({platform::IDNO});
        EXPECT_TRUE(document->SaveModified());
        EXPECT_TRUE(document->GetPathName().empty());
    }
    // An unmodified document may be dropped straight away; no answer is scripted here because no
    // question is due.
    document->SetModifiedFlag(false);
    EXPECT_TRUE(document->SaveModified());
}

// Imports a GDSII file that has the very name the project's own GDSII output gets, chip.gds for
// chip.cut. Saving would destroy the user's source, so the test answers the question first with No
// and then with Yes.
TEST_F(DocumentTest, SaveAsksBeforeReplacingTheImportedGdsFile) {
    // A stand-in GDSII converter that writes one polygon as polygon text.
    WriteProgram("trovik", "printf 'polygon 4 2\\n0 0\\n1 0\\n1 1\\n0 1\\n\\n' > \"$3\"\n");
    const std::string source = Project("chip.gds");
    WriteFile(source, "original GDSII bytes");
    // With the flag off the imported polygons go to the edited layout, which is the one checked
    // for layer 2 below.
    document->importTarget = false;
    ASSERT_EQ(document->ImportLayoutFile(source), 1);
    ASSERT_EQ(document->editedLayout.layers.count(2), 1u);
    // The import was called directly on the document, so the test itself makes sure that layer 2
    // has an entry in the cut file before saving.
    document->cutFile.AddMissingLayers({2});
    document->SetModifiedFlag();

    {
        // No refuses only the GDSII file: OnFileSave still returns true and the source keeps its
        // bytes.
        platform::ScriptedMessages answers({platform::IDNO});
        ScriptedFileChoices choice({projectFolder + "chip.cut"});
        ASSERT_TRUE(document->OnFileSave());
        ASSERT_EQ(answers.Texts().size(), 1u);
        EXPECT_NE(answers.Texts()[0].find("chip.gds"), std::string::npos);
        EXPECT_EQ(ReadFile(source), "original GDSII bytes");
    }
    // The project has a path by now, so no file choice is scripted. The question comes a second
    // time because the earlier No did not make chip.gds the project's own file.
    platform::ScriptedMessages answers({platform::IDYES});
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_EQ(answers.Texts().size(), 1u);
    EXPECT_NE(ReadFile(source), "original GDSII bytes");
}

// Each refused file must give exactly one message, keep its bytes on disk and leave the document
// empty and unnamed. The cases run one after another on the same document, so a refusal must also
// leave it fit for the next open.
TEST_F(DocumentTest, OpenRefusesBadInputAndLeavesItsFilesAlone) {
    struct Case {
        std::string name;
        std::string content;
        std::string message;
    };
    // The explicit length 14 covers two control bytes, a space, eight letters, CR, LF and the byte
    // FF. The first two cases share a message since neither text names a polygon file, while
    // lost.cut names one that does not exist. The layout files are refused by extension, and
    // "layout.TXT" shows that case does not matter.
    const std::vector<Case> cases = {
        {"garbage.cut", std::string("\x01\x02 nonsense\r\n\xFF", 14),
         "gdstxt_file is empty in " + projectFolder + "garbage.cut,please check it!"},
        {"empty.cut", "",
         "gdstxt_file is empty in " + projectFolder + "empty.cut,please check it!"},
        {"lost.cut", "gdstxt_file lost_polygon.txt\r\nmask_outfile lost_mask\r\n",
         "Can't open the Tessary file!\n" + projectFolder +
             "lost_polygon.txt: No such file or directory"},
        {"layout.TXT", "polygon 4 1\n", "Please import *.gds or *.txt file instead of opening"},
        {"layout.gds", "", "Please import *.gds or *.txt file instead of opening"},
    };
    for (const Case& c : cases) {
        WriteFile(Project(c.name), c.content);
        platform::ScriptedMessages answers;
        EXPECT_FALSE(document->OnOpenDocument(Project(c.name))) << c.name;
        EXPECT_EQ(answers.Texts(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(ReadProject(c.name), c.content) << c.name;
        // The document is an empty new project: a save cannot overwrite the bad file.
        EXPECT_TRUE(document->GetPathName().empty()) << c.name;
        EXPECT_TRUE(document->IsLayoutEmpty()) << c.name;
        // Only a project that opened joins the recent-file list.
        EXPECT_TRUE(GetTessaryApp().GetRecentFiles().empty()) << c.name;
    }
    // A missing project gives one message as well; its wording is left unchecked because only the
    // count matters here.
    platform::ScriptedMessages answers;
    EXPECT_FALSE(document->OnOpenDocument(Project("missing.cut")));
    EXPECT_EQ(answers.Texts().size(), 1u);
    // An extension that is neither a project nor a layout is not refused: the open succeeds and
    // simply leaves an empty layout.
    WriteFile(Project("notes.dat"), "x");
    EXPECT_TRUE(document->OnOpenDocument(Project("notes.dat")));
    EXPECT_TRUE(document->IsLayoutEmpty());
}

// The crossing warning is the first message of an open: its check runs beside the import
// of a readable polygon text, and before the import of a file the import refuses.
TEST_F(DocumentTest, OpeningWarnsOfCrossingPolygonsBeforeAnyOtherMessage) {
    // Saves a sound project first, so that only the polygon text replaced below can cause the
    // messages.
    MakeTwoLayerProject();
    // Both squares are on layer 3. One spans 0 to 4 and the other 2 to 6 in x and y, so they
    // overlap between 2 and 4 and the warning must name layer 3.
    WriteFile(Project("chip_polygon.txt"), "polygon, 4, 3\n0 0\n4 0\n4 4\n0 4\n\n"
                                           "polygon, 4, 3\n2 2\n6 2\n6 6\n2 6\n\n");
    const std::string warning = "Warning! two or more polygons on the same layer touches or "
                                "crosses each other.\nPlease modify the polygon data (using "
                                "graphic tools) to remove the touching parts and to merge the "
                                "polygons.\nPolygons touches each other at layer 3\n";
    {
        // The warning does not stop the open: it is the only message, and both polygons are loaded
        // unmerged.
        platform::ScriptedMessages answers;
        ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
        EXPECT_EQ(answers.Texts(), std::vector<std::string>{warning});
        EXPECT_EQ(document->editedLayout.layers.at(3).polygons.size(), 2u);
    }
    // A polygon text in the folder's place: the check finds nothing, the import refuses.
    std::filesystem::remove(Project("chip_polygon.txt"));
    // The path exists but cannot be read as a file. The exact comparison below also proves that
    // the crossing check adds no message of its own in this case.
    std::filesystem::create_directory(Project("chip_polygon.txt"));
    platform::ScriptedMessages answers;
    EXPECT_FALSE(document->OnOpenDocument(Project("chip.cut")));
    EXPECT_EQ(answers.Texts(),
              std::vector<std::string>{"Can't open the Tessary file!\n" +
                                       Project("chip_polygon.txt") + ": it is a folder"});
}

// Starts from an empty document whose import flag was left on. Opening has to clear the flag
// before the layout is read, or the two layers would land in the imported layout and the edited
// one would stay empty.
TEST_F(DocumentTest, OpeningAfterAnImportShowsTheOpenedProject) {
    MakeTwoLayerProject();
    document->OnNewDocument();
    document->importTarget = true;
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    EXPECT_FALSE(document->importTarget);
    EXPECT_EQ(document->editedLayout.layers.size(), 2u);
    EXPECT_TRUE(document->importedLayout.layers.empty());
}

// Answering No refuses the open and keeps the modified flag, so the pending changes still count as
// unsaved.
TEST_F(DocumentTest, OpeningAModifiedDocumentAsksFirst) {
    MakeTwoLayerProject();
    document->SetModifiedFlag();
    platform::ScriptedMessages answers({platform::IDNO});
    EXPECT_FALSE(document->OnOpenDocument(Project("chip.cut")));
    EXPECT_EQ(answers.Texts(), std::vector<std::string>{
                                   "warning: polygon mask-layer data will be cleared.  Continue?"});
    EXPECT_TRUE(document->IsModified());
}

// A snapshot holds the state after an edit, and Undo goes to the one before it. The open must
// therefore store a base snapshot itself, or the first edit would have nothing to return to.
TEST_F(DocumentTest, UndoGoesBackOneSnapshotAtATimeAndStopsAtTheOpenedProject) {
    MakeTwoLayerProject();
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    // The opened project is the base of the history: nothing to undo or redo.
    EXPECT_FALSE(document->CanUndo());
    EXPECT_FALSE(document->CanRedo());
    // Undo at the base must do nothing, which the unchanged count of two layers confirms.
    document->Undo();
    EXPECT_EQ(document->editedLayout.layers.size(), 2u);

    // One removal and one addition share a single snapshot, so one Undo has to reverse both.
    document->editedLayout.layers.erase(3);
    document->editedLayout.layers[7].SetLayerNumber(7);
    document->SetModifiedFlag();
    // Taken after the edit: this is the state that Redo restores further down.
    document->SaveUndoSnapshot();
    document->Undo();
    // Layer 3 is back and the added layer 7 is gone.
    EXPECT_EQ(document->editedLayout.layers.count(3), 1u);
    EXPECT_EQ(document->editedLayout.layers.count(7), 0u);
    EXPECT_FALSE(document->CanUndo());
    // A second Undo finds only the base and must leave the two layers alone.
    document->Undo();
    EXPECT_EQ(document->editedLayout.layers.size(), 2u);
    // Redo brings back exactly the step undone.
    ASSERT_TRUE(document->CanRedo());
    document->Redo();
    EXPECT_EQ(document->editedLayout.layers.count(3), 0u);
    EXPECT_EQ(document->editedLayout.layers.count(7), 1u);
    EXPECT_FALSE(document->CanRedo());
}

// Layout layers and cut file entries are separate lists that have to move together through Undo
// and Redo. The test follows both the order of the entries and the full composed text, because a
// restored layer could come back in the wrong row or with old settings.
TEST_F(DocumentTest, UndoOfALayerDeleteBringsBackItsEntryAsItWasAtTheDelete) {
    MakeTwoLayerProject();
    const auto entryOrder = [this]() {
        std::vector<int> numbers;
        document->cutFile.GetLayerNumbers(numbers);
        return numbers;
    };
    // Changes that record no undo step of their own (a purpose set in a sheet, a row
    // move) are part of what the Delete's Undo brings back.
    CMaskLayer& third = *document->cutFile.FindLayer(3);
    third.ParseLayerLine("3 p etch  oxide ");
    third.used = true;
    // The fixture's order 1, 3 becomes 3, 1. With entry 8 added below it is 3, 1, 8, the order
    // that Undo has to restore.
    std::swap(document->cutFile.GetLayers()[0], document->cutFile.GetLayers()[1]);
    CMaskLayer orphan; // an entry without a layout layer stays through Undo and Redo
    orphan.layerNumber = 8;
    document->cutFile.AddOrUpdateLayer(orphan, false);
    // The whole composed project text is the reference, so a lost purpose, flag or row position
    // shows up even where no single field is checked.
    const std::string before = document->cutFile.Compose(document.get());

    // No snapshot is taken by the test between the changes above and this call, so DeleteLayers
    // has to keep the state before the delete itself.
    document->DeleteLayers({3});
    EXPECT_EQ(entryOrder(), (std::vector<int>{1, 8}));
    document->Undo();
    EXPECT_EQ(entryOrder(), (std::vector<int>{3, 1, 8}));
    EXPECT_EQ(document->editedLayout.layers.at(3).name, "gate");
    EXPECT_EQ(document->cutFile.Compose(document.get()), before);
    document->Redo();
    EXPECT_EQ(entryOrder(), (std::vector<int>{1, 8}));
    EXPECT_EQ(document->editedLayout.layers.count(3), 0u);
    document->Undo();
    EXPECT_EQ(document->cutFile.Compose(document.get()), before);

    // Undo of an edit that added a layer removes the layer's entry with it.
    document->editedLayout.layers[5].SetLayerNumber(5);
    // Here the entry is added together with its layer and before the snapshot, so both belong to
    // one step. Undo drops entry 5 but keeps entry 8, which has no layout layer either but was
    // there before the edit.
    document->cutFile.AddMissingLayers({5});
    document->SaveUndoSnapshot();
    document->Undo();
    EXPECT_EQ(entryOrder(), (std::vector<int>{3, 1, 8}));
    document->Redo();
    EXPECT_EQ(entryOrder(), (std::vector<int>{3, 1, 8, 5}));
}

// Records three separate steps, a range, a process step and a mesh segment, then saves under a new
// name and undoes them in reverse order. Content goes back, while the path and the polygon file
// name stay those of the copy; otherwise the next save would write into the original project.
TEST_F(DocumentTest, UndoTakesBackSettingsAndStepsAndKeepsTheNamesOfTheProjectFiles) {
    MakeTwoLayerProject();
    const std::string original = ReadProject("chip.cut");
    const auto xRange = [this]() {
        float from = 0, to = 0;
        document->cutFile.GetXRange(from, to);
        return std::pair{from, to};
    };
    // Taken before the first change, as the value the third Undo must reach.
    const auto before = xRange();
    document->cutFile.SetXRange(-5, 25);
    document->RecordChange();
    document->steps.steps.push_back(Zentri::Command::Create3DInput("diffuse time=20 temp=800"));
    document->RecordChange();
    document->meshSegments.emplace_back();
    document->RecordChange();
    // Saved as a copy: the copy has files of its own, and Undo does not give it the
    // names of the project it came from.
    const std::string other = root.Text() + "copy/";
    std::filesystem::create_directories(other);
    ScriptedFileChoices choice({other + "Chip2"});
    ASSERT_TRUE(document->OnFileSaveAs());
    // Counted after the save, so the check below needs only the difference of one and not the
    // number of steps the project began with.
    const std::size_t stepsSaved = document->steps.steps.size();

    document->Undo();
    EXPECT_TRUE(document->meshSegments.empty());
    // The copy was just saved, but after an Undo the content no longer matches its files, so the
    // document counts as modified again.
    EXPECT_TRUE(document->IsModified());
    document->Undo();
    EXPECT_EQ(document->steps.steps.size(), stepsSaved - 1);
    document->Undo();
    EXPECT_EQ(xRange(), before);
    EXPECT_EQ(document->GetPathName(), other + "Chip2.cut");
    EXPECT_EQ(document->cutFile.GetPathName(), other + "Chip2.cut");
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "Chip2_polygon.txt");
    // This save runs with the old content restored, when a wrongly restored name would do harm.
    // The unchanged original proves that the copy was written instead.
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_EQ(ReadProject("chip.cut"), original);
    // A save does not cut off the history: the first of the three undone changes can still be
    // redone, and the copy's file name stays.
    document->Redo();
    EXPECT_EQ(xRange(), (std::pair{-5.0f, 25.0f}));
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "Chip2_polygon.txt");
}

TEST_F(DocumentTest, NothingOfAnEarlierProjectComesBackThroughUndoOrRedo) {
    MakeTwoLayerProject();
    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    // Makes one undoable edit: a unit square shifted right by the layer number, so layer 5 covers
    // x from 5 to 6, followed by the snapshot of the result.
    const auto edit = [this](int layerNumber) {
        CLayoutLayer& layer = document->editedLayout.layers[layerNumber];
        layer.SetLayerNumber(layerNumber);
        CPolyline square;
        for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
            square.emplace_back(x + layerNumber, y);
        layer.AddPolygon(square);
        document->SetModifiedFlag();
        document->SaveUndoSnapshot();
    };
    const auto layerNumbers = [this]() {
        std::set<int> numbers;
        document->editedLayout.GetLayerNumbers(numbers, false);
        return numbers;
    };
    edit(5);
    {
        // No discards layer 5 on purpose. Its snapshot is what must not turn up again in the new
        // document.
        platform::ScriptedMessages answers({platform::IDNO});
        ASSERT_TRUE(document->SaveModified());
    }
    // A new document starts a history of its own, so neither direction may lead back to the opened
    // project.
    document->OnNewDocument();
    EXPECT_FALSE(document->CanUndo());
    EXPECT_FALSE(document->CanRedo());
    edit(9);
    // Undo of the first edit must reach the empty new document, not the two layers or layer 5 of
    // the project before it.
    document->Undo();
    EXPECT_TRUE(document->IsLayoutEmpty());
    EXPECT_FALSE(document->CanUndo());
    document->Redo();
    EXPECT_EQ(layerNumbers(), std::set<int>{9});
    // Nothing is left to redo, so the second call must change nothing.
    document->Redo();
    EXPECT_EQ(layerNumbers(), std::set<int>{9});

    // Four edits S1..S4, Undo twice, Redo three times: the state after the fourth edit.
    for (int layer : {11, 12, 13, 14})
        edit(layer);
    // Two steps back from layers 9, 11, 12, 13, 14 take away 14 and then 13.
    document->Undo();
    document->Undo();
    EXPECT_EQ(layerNumbers(), (std::set<int>{9, 11, 12}));
    document->Redo();
    EXPECT_EQ(layerNumbers(), (std::set<int>{9, 11, 12, 13}));
    // The first of these calls brings back 14; the second is one too many and must be ignored.
    document->Redo();
    document->Redo();
    EXPECT_EQ(layerNumbers(), (std::set<int>{9, 11, 12, 13, 14}));

    // A new edit after an Undo drops what could have been redone.
    document->Undo();
    // Layer 14 has just been undone, so this edit starts from 9, 11, 12, 13. Adding 20 replaces
    // the redo step that held 14.
    edit(20);
    EXPECT_FALSE(document->CanRedo());
    EXPECT_EQ(layerNumbers(), (std::set<int>{9, 11, 12, 13, 20}));
}

// Layer 42 is not in the layout, so each call hands out the next colour of the pool, even for the
// same number. A layer with a colour of its own gives that colour at every call.
TEST_F(DocumentTest, LayerColoursComeFromTheLayerOrInTurnFromThePool) {
    EXPECT_EQ(document->GetLayerColor(42), 0xE7BFC8u);
    EXPECT_EQ(document->GetLayerColor(42), 0x8B7FFFu);
    // Two colours are already taken. The loop takes 134 more, which uses up all 136, and the next
    // call starts again at the first.
    for (int i = 2; i < 136; ++i)
        document->GetLayerColor(42);
    EXPECT_EQ(document->GetLayerColor(42), 0xE7BFC8u);
    EXPECT_EQ(document->colourPool.size(), 136u);
    MakeTwoLayerProject();
    EXPECT_EQ(document->GetLayerColor(3), 0x00FF00u);
    EXPECT_EQ(document->GetLayerColor(3), 0x00FF00u);
}

TEST_F(DocumentTest, PathPartsAndTheCutFilePath) {
    struct Case {
        std::string path, folder, name, extension;
    };
    // Only a dot after the last separator starts an extension, so the dot in "a.b" is ignored.
    // With several dots the last one counts: "archive.tar.gz" gives "archive.tar" and "gz". Both
    // slash and backslash end a folder.
    const std::vector<Case> cases = {
        {"/a.b/file", "/a.b/", "file", ""},
        {"/work/chip.cut", "/work/", "chip", "cut"},
        {"C:\\a.b\\file.txt", "C:\\a.b\\", "file", "txt"},
        {"/p/archive.tar.gz", "/p/", "archive.tar", "gz"},
    };
    for (const Case& c : cases) {
        std::string folder = "?", name = "?", extension = "?";
        SplitPathName(c.path, folder, name, extension);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
    // Without a separator only the extension is set; folder and name keep what the caller passed
    // in. Joined, the three strings read "kept", "kept" and "cut".
    std::string folder = "kept", name = "kept", extension;
    SplitPathName("chip.cut", folder, name, extension);
    EXPECT_EQ(folder + name + extension, "keptkeptcut");

    // A .cut path is kept as written, in whatever case. For .txt the extension is replaced, for
    // .gds it is kept and .cut added, and .dat gives an empty path.
    const std::vector<std::pair<std::string, std::string>> cutPaths = {
        {"/P/Chip.Cut", "/P/Chip.Cut"},
        {"/p/a.txt", "/p/a.cut"},
        {"/p/a.gds", "/p/a.gds.cut"},
        {"/p/a.dat", ""}};
    for (const auto& [path, cutPath] : cutPaths) {
        document->SetPathName(path, false);
        EXPECT_EQ(document->GetCutFilePath(), cutPath) << path;
    }
}
