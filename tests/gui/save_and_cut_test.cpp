// The layer list's save and cut without a window, with a stand-in converter (and the real
// one where the result matters), and the grid's store on a real save.
#include "app/document/save_and_cut_2d.h"
#include "app/editing/command_table.h"
#include "app/editing/cut_sheet_rules.h"
#include "tests/document/document_fixture.h"
#include "tests/gui/views_fakes.h"

#include <filesystem>

using testsupport::ReadFile;

namespace {

class SaveAndCutTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        views = std::make_unique<CTestViews>(*document, list, editor);
        // The stand-in converter counts its runs and writes what a run must leave.
        WriteProgram("oltrane", "echo run >> \"$0.runs\"\ncat > /dev/null\n"
                                "echo 'z_structure 1' > zmesh.zst\n");
    }
    void TearDown() override {
        document->SetViews(nullptr);
        DocumentTest::TearDown();
    }
    int ConverterRuns() const {
        const std::string runs = ReadFile(programFolder + "oltrane.runs");
        return int(std::count(runs.begin(), runs.end(), '\n'));
    }

    CTestLayerList list;
    CTestEditor editor;
    std::unique_ptr<CTestViews> views;
};

} // namespace

TEST_F(SaveAndCutTest, AnUnsavedProjectIsOnlyAskedToBeSaved) {
    AddLayer(*document, 1, {Rectangle(0, 0, 4, 4)});
    document->SetModifiedFlag();
    editor.selection.emplace(1, 0);
    const int fits = views->fits;
    list.SaveAndCut(0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Save the project first!"});
    EXPECT_EQ(ConverterRuns(), 0);
    EXPECT_TRUE(document->IsModified());
    // The closing steps run all the same.
    EXPECT_GT(views->fits, fits);
    EXPECT_TRUE(editor.selection.empty());
}

TEST_F(SaveAndCutTest, AModifiedProjectIsSavedThenCut) {
    MakeTwoLayerProject();
    list.RefreshLayerGrid();
    list.fakeGrid.SetItemText(2, ILayerGrid::LABEL, "metal");
    list.ApplyCellEdit(2, ILayerGrid::LABEL);
    ASSERT_TRUE(document->IsModified());
    editor.selection.emplace(1, 0);

    list.SaveAndCut(0);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_FALSE(document->IsModified());
    EXPECT_NE(ReadProject("chip_polygon.txt").find("metal"), std::string::npos);
    EXPECT_EQ(ConverterRuns(), 1);
    EXPECT_EQ(document->cutFile.GetCutRunRequested(), 1);
    EXPECT_TRUE(editor.selection.empty());
    // Other modes than the generating one do nothing.
    list.SaveAndCut(1);
    EXPECT_EQ(ConverterRuns(), 1);
}

TEST_F(SaveAndCutTest, AnInvalidCutFileStopsBeforeTheRunAndTheClosingSteps) {
    MakeTwoLayerProject();
    document->cutFile.SetMaskOutFile("");
    editor.selection.emplace(1, 0);
    const int fits = views->fits;
    list.SaveAndCut(0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Cut file is not valid!"});
    EXPECT_EQ(ConverterRuns(), 0);
    EXPECT_EQ(views->fits, fits);
    EXPECT_FALSE(editor.selection.empty());
}

TEST_F(SaveAndCutTest, ReorganizeMergesSavesAndCutsOnce) {
    MakeTwoLayerProject();
    // Two overlapping squares of layer 1 become one polygon.
    document->editedLayout.layers.at(1).AddPolygon(Rectangle(3, 0, 6, 2.5));
    document->SetModifiedFlag();
    document->OnReorganizeGdsData();
    EXPECT_EQ(document->editedLayout.layers.at(1).polygons.size(), 1u);
    EXPECT_EQ(ConverterRuns(), 1);
    EXPECT_FALSE(document->IsModified());
    const std::string text = ReadProject("chip_polygon.txt");
    std::size_t headers = 0;
    for (std::size_t at = text.find("polygon"); at != std::string::npos;
         at = text.find("polygon", at + 1))
        ++headers;
    EXPECT_EQ(headers, 2u) << text;
}

// Layer names of any text survive a save and a reopen, and the real converter still cuts.
TEST_F(SaveAndCutTest, LabelsOfAnyTextAreKeptAndTheProjectStillCuts) {
    GetTessaryApp().SetExeDir(testsupport::BinFolder());
    MakeTwoLayerProject();
    const std::vector<std::string> labels = {"  two  blanks ",
                                             "say \"hi\"",
                                             "a && b",
                                             "#not a comment",
                                             "-hole",
                                             "x -hole y",
                                             std::string(10000, 'w'),
                                             "\xC3\xA9tch \xE2\x9C\x93"};
    for (const std::string& label : labels) {
        list.RefreshLayerGrid();
        list.fakeGrid.SetItemText(2, ILayerGrid::LABEL, label);
        list.ApplyCellEdit(2, ILayerGrid::LABEL);
        list.SaveAndCut(0);
        EXPECT_TRUE(messages.Texts().empty()) << label << ": " << messages.Texts().front();
        EXPECT_TRUE(std::filesystem::exists(Project("zmesh.zst"))) << label;
        const std::string path = document->GetPathName();
        ASSERT_TRUE(document->OnOpenDocument(path));
        EXPECT_EQ(document->editedLayout.layers.at(3).name, label);
        EXPECT_EQ(document->editedLayout.layers.at(3).polygons[0].isHole, 0) << label;
        EXPECT_EQ(document->editedLayout.layers.at(1).polygons.size(), 1u) << label;
    }
}

// The Substrate 2D mesh page as a user goes through it: a thickness of 0 and a negative
// meshline count are refused; what is taken is saved, reads back as entered after a reopen,
// and the real converter's geometry deck is built from it.
TEST_F(SaveAndCutTest, SubstrateValuesAreRefusedOrKeptThroughSaveReopenAndTheConverter) {
    GetTessaryApp().SetExeDir(testsupport::BinFolder());
    MakeTwoLayerProject();
    CCutSheetPages pages;
    LoadPagesFromProject(document->cutFile, pages);
    pages.substrate.thickness = 0;
    EXPECT_EQ(SubstrateProblem(pages.substrate)->field, SheetFieldProblem::Field::Thickness);
    pages.substrate.thickness = 0.75;
    pages.substrate.xCount = -4;
    EXPECT_EQ(SubstrateProblem(pages.substrate)->field, SheetFieldProblem::Field::XCount);
    pages.substrate.xCount = 7;
    pages.substrate.yCount = 3;
    pages.substrate.material = "gaas";
    pages.substrate.yRatio = 0.5;
    ASSERT_FALSE(SubstrateProblem(pages.substrate));
    SavePagesToProject(pages, document->cutFile, true, true);
    document->RecordChange();
    ASSERT_TRUE(document->OnFileSave());
    ASSERT_TRUE(document->OnOpenDocument(document->GetPathName()));

    CCutSheetPages reread;
    LoadPagesFromProject(document->cutFile, reread);
    EXPECT_EQ(reread.substrate.thickness, 0.75);
    EXPECT_EQ(reread.substrate.xCount, 7);
    EXPECT_EQ(reread.substrate.yCount, 3);
    EXPECT_EQ(reread.substrate.material, "gaas");
    EXPECT_EQ(reread.substrate.yRatio, 0.5);

    list.SaveAndCut(0);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    const std::string deck = ReadFile(Project("geoX.in"));
    // The substrate reaches from y 0 to the thickness in 3 intervals, the width of 10 has 7,
    // of the material entered.
    EXPECT_NE(deck.find("line y loc=  0.750000     spacing=  0.250000     tag=bot"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("line x loc=   10.0000     spacing=   1.42857     tag=rht"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("region gaas "), std::string::npos) << deck;
}

// On the real converter a 2D cut on the layout's edge or along an edge of a polygon
// gives a section; one outside the simulation area is refused before anything runs.
TEST_F(SaveAndCutTest, A2DCutOnAnEdgeCutsAndOneOutsideTheAreaIsRefused) {
    GetTessaryApp().SetExeDir(testsupport::BinFolder());
    MakeTwoLayerProject();
    float y0 = 0, y1 = 0;
    document->cutFile.GetYRange(y0, y1);
    for (float location : {y0, 1.0f, 2.5f}) {
        EXPECT_TRUE(RunSaveAndCut2D(*document, Cut2DRequest{"x", location})) << location;
        EXPECT_TRUE(messages.Texts().empty()) << location << ": " << messages.Texts().front();
        EXPECT_TRUE(std::filesystem::exists(Project("main_2d.in"))) << location;
    }
    std::filesystem::remove(Project("main_2d.in"));
    EXPECT_FALSE(RunSaveAndCut2D(*document, Cut2DRequest{"x", y1 + 15}));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("lies outside the simulation area"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Project("main_2d.in")));
}

// On the real converter and skellan: a location with more digits than the project file
// keeps is cut where the file says, and then lies in no segment; the dialog refuses it
// and names the location that the file keeps, which cuts.
TEST_F(SaveAndCutTest, A2DCutAtMoreDigitsThanTheFileKeepsIsRefusedAndItsProposalCuts) {
    GetTessaryApp().SetExeDir(testsupport::BinFolder());
    MakeTwoLayerProject();
    EXPECT_FALSE(RunSaveAndCut2D(*document, Cut2DRequest{"x", 1.2345678f}));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("instead of one"), std::string::npos) << messages.Texts()[0];
    EXPECT_FALSE(std::filesystem::exists(Project("main_2d.in")));

    const std::string refusal = Cut2DLocationProblem("1.2345678");
    EXPECT_NE(refusal.find("please enter 1.23457 "), std::string::npos) << refusal;
    EXPECT_EQ(Cut2DLocationProblem("1.23457"), "");
    EXPECT_TRUE(RunSaveAndCut2D(*document, Cut2DRequest{"x", 1.23457f}));
    EXPECT_EQ(messages.Texts().size(), 1u) << messages.Texts().back();
    EXPECT_TRUE(std::filesystem::exists(Project("main_2d.in")));
}

namespace {

// The project folder's entries, a file replaced by one of the same bytes told apart.
testsupport::Entries FolderFiles(const std::string& folder) {
    return testsupport::EntriesIn(folder, {.inodes = true});
}

} // namespace

// virtual_zspace taken at its bound, then a move of a polygon that brings two mask edges
// closer: "3D save and cut" and "2D save and cut" refuse it with the bound the layout
// allows now, before anything is written, and show the sheet's page where it is set. The
// bound named is taken, and the real converter then puts every plane inside the area.
TEST_F(SaveAndCutTest, AValueTheLayoutNoLongerAllowsIsRefusedBeforeAnythingIsWritten) {
    GetTessaryApp().SetExeDir(testsupport::BinFolder());
    MakeTwoLayerProject();
    document->ShowLayers({1, 3});
    list.RefreshLayerGrid();
    list.StoreLayersInDocument();
    const auto problem = [&] {
        const auto found = FindConversionValueProblem(document->cutFile, document->editedLayout);
        return found ? found->message : std::string();
    };
    // Across the cut lines (cut_dir x) the edges lie at y=1 (the triangle's base) and y=2.5
    // (the rectangle's top) inside the area 0..10: their planes stay apart below 1.5/2.001.
    document->cutFile.SetVirtualZSpace(1.0f);
    ASSERT_NE(problem().find("virtual_zspace must be at most 0.749625, not 1:"), std::string::npos)
        << problem();
    document->cutFile.SetVirtualZSpace(0.749625f);
    ASSERT_EQ(problem(), "");
    ASSERT_TRUE(document->OnFileSave());

    // Move shapes: the triangle one up, its base to y=2, half a unit below the top edge.
    editor.selection.Replace({{3, 0}});
    views->dialogs.moveAnswers = {MoveShapesAnswer{0, 1}};
    editor.RunCommand(command::MOVE_SHAPES);
    ASSERT_TRUE(document->IsModified());
    const auto before = FolderFiles(projectFolder);

    list.SaveAndCut(0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    const std::string refusal = messages.Texts()[0];
    EXPECT_NE(refusal.find("virtual_zspace must be at most 0.249875, not 0.749625: "),
              std::string::npos)
        << refusal;
    EXPECT_NE(refusal.find("the edges at y=2 and y=2.5 must stay apart"), std::string::npos);
    EXPECT_EQ(FolderFiles(projectFolder), before);
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(views->dialogs.sheet.shown);
    EXPECT_EQ(views->dialogs.sheet.activePage, ICutFileSheet::PAGE_OTHERS);

    EXPECT_FALSE(RunSaveAndCut2D(*document, Cut2DRequest{"x", 5}));
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_NE(messages.Texts()[1].find("at most 0.249875, not 0.749625: "), std::string::npos);
    EXPECT_EQ(FolderFiles(projectFolder), before);

    // The bound named, entered, is taken: the save and the conversion go ahead.
    document->cutFile.SetVirtualZSpace(0.249875f);
    list.SaveAndCut(0);
    ASSERT_EQ(messages.Texts().size(), 2u) << messages.Texts().back();
    EXPECT_FALSE(document->IsModified());
    CCutLineSet::PlaneMap planes;
    document->cutPlanes.MapPlanesByPosition(planes);
    ASSERT_FALSE(planes.empty());
    for (const auto& [plane, entry] : planes) {
        EXPECT_GE(entry.first, 0) << plane;
        EXPECT_LE(entry.first, 10) << plane;
    }
}

// "Default area" narrows the area the stored values were judged with: an added cut now
// outside it is refused, on the page where cuts are added.
TEST_F(SaveAndCutTest, AnAddedCutOutsideTheAreaDefaultAreaSetIsRefused) {
    MakeTwoLayerProject();
    document->cutFile.GetAddCuts().positions = {7};
    ASSERT_TRUE(document->OnFileSave());
    // As "Default area" sets it: the layout spans y 0 to 2.5.
    document->cutFile.SetYRange(0, 2.5f);
    document->RecordChange();
    const auto before = FolderFiles(projectFolder);
    list.SaveAndCut(0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("The cut at 7 lies outside the simulation area"),
              std::string::npos)
        << messages.Texts()[0];
    EXPECT_EQ(ConverterRuns(), 0);
    EXPECT_EQ(FolderFiles(projectFolder), before);
    EXPECT_EQ(views->dialogs.sheet.activePage, ICutFileSheet::PAGE_ADD_CUT);
}

// In a folder the user may not write, "Cut into planes" says that the folder is read-only as
// its one message, before any question or word about the folder's lock, and nothing is
// saved, run or made there.
TEST_F(SaveAndCutTest, CutIntoPlanesInAReadOnlyFolderSaysSoFirst) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user is needed";
    MakeTwoLayerProject();
    std::filesystem::permissions(root.Path(), std::filesystem::perms(0755));
    std::filesystem::remove(Project(platform::kFolderLockFileName));
    const auto before = testsupport::EntriesIn(projectFolder);
    const std::vector<std::string> readOnly = {
        "The folder \"" + projectFolder +
        "\" is read-only for you: nothing can be saved or converted here."};
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "modified" : "saved");
        const auto cut = ActAs(65534, 65534, [&] {
            if (modified)
                ChangeLayout();
            list.CutIntoPlanes();
            return true;
        });
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->messages, readOnly);
    }
    EXPECT_EQ(ConverterRuns(), 0);
    EXPECT_EQ(testsupport::EntriesIn(projectFolder), before);
    EXPECT_FALSE(std::filesystem::exists(Project(platform::kFolderLockFileName)));
}
