// The cut-file sheet's pages without a window: loading from and storing into a cut file,
// change tracking, the Add Cut list and the Substrate page's position texts.
#include "app/editing/cut_sheet_rules.h"

#include "app/document/cutfile/cut_file.h"
#include "app/geometry/drawing_primitives.h"
#include "app/model/program_constants.h"
#include "tests/document/document_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using Zentri::Command::CCommandBase;

namespace {

std::string Text(CCommandBase& statement) {
    return statement.Format(false);
}

// A .cut file's substrate part, parsed the way the reader parses it.
CCutFile CutFileWithSubstrate() {
    CCutFile file;
    file.SetSubstrate(
        CCommandBase("substrate hori_mesh=40 vert_mesh=x thick=2.5 mater=oxide", "="));
    file.SetHoriMeshRatio(CCommandBase("hori_mesh_ratio small_size=0.2", "="));
    CCutFile::StatementList designs;
    designs.push_back(std::make_unique<CCommandBase>("hori_mesh_design dense_loc=2", "="));
    designs.push_back(std::make_unique<CCommandBase>("hori_mesh_design other=1", "="));
    designs.push_back(std::make_unique<CCommandBase>("hori_mesh_design dense_loc=3.5", "="));
    file.SetHoriMeshDesigns(designs);
    file.SetGdsTxtFile("nmos.gds.txt");
    file.SetMaskOutFile("nmos_mask");
    file.SetCutDirection('y');
    file.GetAddCuts().positions = {1.5f, 2.25f};
    file.SetXRange(-1, 4);
    file.SetYRange(0.5f, 3);
    file.SetVirtualZSpace(0.002f);
    file.SetTaperConnect(false);
    file.SetMaskThickness(0.7f);
    file.SetUnitFactor(2);
    return file;
}

} // namespace

TEST(CutSheetPages, LoadTakesEveryPageValueWithTheSubstrateDefaultsForWhatIsMissing) {
    CCutSheetPages pages;
    pages.substrate.yCount = 99; // a value of an earlier load
    LoadPagesFromProject(CutFileWithSubstrate(), pages);
    EXPECT_EQ(pages.files.drawingFile, "nmos.gds.txt");
    EXPECT_EQ(pages.files.maskFile, "nmos_mask");
    EXPECT_EQ(pages.addCut.direction, "y");
    EXPECT_EQ(pages.addCut.addCuts.positions, (std::vector<float>{1.5f, 2.25f}));
    EXPECT_EQ(pages.area.xMin, -1);
    EXPECT_EQ(pages.area.yMax, 3);
    EXPECT_EQ(pages.others.unitFactor, 2);
    EXPECT_EQ(pages.others.virtualZSpace, 0.002f);
    EXPECT_EQ(pages.others.taperConnect, 0);
    EXPECT_EQ(pages.others.maskThickness, 0.7f);
    EXPECT_EQ(pages.substrate.xCount, 40);
    EXPECT_EQ(pages.substrate.yCount, 10); // "x" is no count
    EXPECT_EQ(pages.substrate.thickness, 2.5);
    EXPECT_EQ(pages.substrate.material, "oxide");
    EXPECT_EQ(pages.substrate.xRatio, 0.2);
    EXPECT_EQ(pages.substrate.yRatio, 0.3);
    EXPECT_EQ(DensifyPositionText(pages.substrate.xDesigns), "2\r\n3.5\r\n");
    EXPECT_EQ(DensifyPositionText(pages.substrate.yDesigns), "");

    CCutFile bare;
    LoadPagesFromProject(bare, pages);
    EXPECT_EQ(pages.substrate.thickness, 1.0);
    EXPECT_EQ(pages.substrate.xCount, 10);
    EXPECT_EQ(pages.substrate.material, "silicon");
}

TEST(CutSheetPages, SaveBuildsTheSubstrateStatementsAndKeepsWhatThePagesDoNotOwn) {
    const CCutFile original = CutFileWithSubstrate();
    CCutSheetPages pages;
    LoadPagesFromProject(original, pages);
    pages.files.maskFile = "chip_mask";
    pages.addCut.direction = "x";
    pages.addCut.addCuts.positions = {7};
    pages.others.unitFactor = 5; // shown only
    pages.others.taperConnect = 1;
    pages.substrate.xCount = 0;
    pages.substrate.thickness = 0;
    pages.substrate.xRatio = 0;
    pages.substrate.yRatio = 0.45;
    pages.substrate.xDesigns = DensifyStatements("2 3", "hori_mesh_design");
    pages.substrate.yDesigns = DensifyStatements("0\r\n0.5\r\n", "vert_mesh_design");

    CCutFile target = original;
    SavePagesToProject(pages, target, true, true);
    EXPECT_EQ(target.GetMaskOutFile(), "chip_mask");
    EXPECT_EQ(target.GetCutDirection(), 'x');
    EXPECT_EQ(target.GetAddCuts().positions, std::vector<float>{7});
    EXPECT_EQ(target.GetUnitFactor(), 2);
    EXPECT_TRUE(target.GetTaperConnect());
    EXPECT_EQ(Text(target.GetSubstrate()), "substrate vert_mesh=10 mater=oxide ");
    EXPECT_EQ(Text(target.GetHoriMeshRatio()), "hori_mesh_ratio small_size=0.2"); // kept
    EXPECT_EQ(Text(target.GetVertMeshRatio()), "vert_mesh_ratio small_size=0.45 ");
    ASSERT_EQ(target.GetHoriMeshDesigns().size(), 2u);
    EXPECT_EQ(Text(*target.GetHoriMeshDesigns()[1]), "hori_mesh_design dense_loc=3 ");
    ASSERT_EQ(target.GetVertMeshDesigns().size(), 2u);
    EXPECT_EQ(Text(*target.GetVertMeshDesigns()[1]), "vert_mesh_design dense_loc=0.5 ");

    // Nothing at all: the substrate statement is still replaced, by one without parameters.
    pages.substrate.xCount = pages.substrate.yCount = 0;
    pages.substrate.material.clear();
    SavePagesToProject(pages, target, true, true);
    EXPECT_EQ(target.GetSubstrate().GetParameterCount(), 0u);
    EXPECT_EQ(target.GetSubstrate().GetName(), "substrate");
}

TEST(CutSheetPages, AddCutPageNotShownOrWithoutDocumentKeepsTheCuts) {
    const CCutFile original = CutFileWithSubstrate();
    CCutSheetPages pages;
    LoadPagesFromProject(original, pages);
    pages.addCut.direction = "x";
    pages.addCut.addCuts.positions = {9};

    CCutFile notShown = original;
    SavePagesToProject(pages, notShown, false, true);
    EXPECT_EQ(notShown.GetCutDirection(), 'y');
    EXPECT_EQ(notShown.GetAddCuts().positions, (std::vector<float>{1.5f, 2.25f}));

    CCutFile noDocument = original;
    SavePagesToProject(pages, noDocument, true, false);
    EXPECT_EQ(noDocument.GetCutDirection(), 'x');
    EXPECT_EQ(noDocument.GetAddCuts().positions, (std::vector<float>{1.5f, 2.25f}));

    pages.addCut.direction.clear();
    CCutFile emptyDirection = original;
    SavePagesToProject(pages, emptyDirection, true, true);
    EXPECT_EQ(emptyDirection.GetCutDirection(), 'y');
}

TEST(CutSheetPages, DensifyTextsOfBlanksOnlyGiveNoStatements) {
    EXPECT_TRUE(DensifyStatements(" \r\n \n", "hori_mesh_design").empty());
    auto statements = DensifyStatements("2 abc", "hori_mesh_design");
    ASSERT_EQ(statements.size(), 2u); // words are not checked for numbers
    EXPECT_EQ(Text(statements[1]), "hori_mesh_design dense_loc=abc ");
}

TEST(ChangeTracker, BaselineAtFirstInputThenModifiedExactlyWhileTheTextDiffers) {
    const std::uint32_t before = PageFingerprint({"chip_mask", "true"});
    const std::uint32_t typed = PageFingerprint({"chip_mask2", "true"});
    EXPECT_EQ(PageFingerprint({}), 0xAAAAAAAAu);
    EXPECT_EQ(PageFingerprint({"chip", "_mask", "true"}), before);

    CChangeTracker tracker;
    EXPECT_FALSE(tracker.IsModified(typed)); // a change before the baseline never counts
    tracker.OnUserInput(typed);
    EXPECT_FALSE(tracker.IsModified(typed));
    tracker.OnUserInput(before); // later input keeps the first baseline
    EXPECT_TRUE(tracker.IsModified(before));
    EXPECT_FALSE(tracker.IsModified(typed)); // the old text typed back
    tracker.Reset();
    EXPECT_FALSE(tracker.HasBaseline());
    tracker.OnUserInput(before);
    EXPECT_TRUE(tracker.IsModified(typed));
}

TEST(AddCutList, LinesEndInThePromptAndOnlyNumbersAreStored) {
    CAddCuts cuts;
    cuts.positions = {0.5f, 1.0f / 3.0f};
    const std::vector<std::string> lines = AddCutListLines(cuts);
    EXPECT_EQ(lines, (std::vector<std::string>{"0.5", "0.333333", NEW_ROW_PROMPT}));

    std::vector<std::string> edited = {"2",    "",      "abc", "1.5e1", "2",   " 3",
                                       "12ab", "1e400", "nan", "-0",    "+4 ", NEW_ROW_PROMPT};
    const std::vector<float> read = PositionsFromListLines(edited);
    EXPECT_EQ(read, (std::vector<float>{2, 15, 2, 3, 0, 4}));
    EXPECT_FALSE(std::signbit(read[4])); // -0 is written as 0
    EXPECT_EQ(ReadCutPosition(" \t"), std::nullopt);
    EXPECT_EQ(ReadCutPosition("inf"), std::nullopt);
    EXPECT_EQ(ReadCutPosition("-2.5e-3"), -0.0025f);
    // Ten thousand added cuts make a list and come back whole.
    CAddCuts many;
    for (int k = 0; k < 10000; ++k)
        many.positions.push_back(float(k) / 4);
    const std::vector<std::string> manyLines = AddCutListLines(many);
    EXPECT_EQ(manyLines.size(), 10001u);
    EXPECT_EQ(PositionsFromListLines(manyLines), many.positions);

    std::vector<std::string> none;
    EnsureNewRowPrompt(none);
    EnsureNewRowPrompt(none);
    EXPECT_EQ(none, std::vector<std::string>{NEW_ROW_PROMPT});
}

TEST(SimulationArea, RangesTheConverterRefusesAreNamed) {
    const struct {
        CAreaPageValues area;
        char direction;
        std::string problem;
    } cases[] = {
        {{0, 100, -10, 70}, 'x', ""},
        {{30, 5, 0, 10},
         'x',
         "The xrange minimum must be smaller than its maximum: the cut "
         "lines run along it."},
        {{5, 5, 0, 10},
         'x',
         "The xrange minimum must be smaller than its maximum: the cut "
         "lines run along it."},
        {{0, 10, 3, 3}, 'x', ""},
        {{0, 10, 7, 3}, 'x', "The yrange minimum must not exceed its maximum."},
        {{5, 5, 0, 10}, 'y', ""},
        {{30, 5, 0, 10}, 'y', "The xrange minimum must not exceed its maximum."},
        {{0, 10, 3, 3},
         'y',
         "The yrange minimum must be smaller than its maximum: the cut "
         "lines run along it."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AreaRangeProblem(c.area, c.direction), c.problem)
            << c.area.xMin << " " << c.area.xMax << " " << c.area.yMin << " " << c.area.yMax << " "
            << c.direction;
}

TEST(AddCutList, AClickAddsTheCrossCoordinateOnce) {
    CAddCuts cuts;
    EXPECT_TRUE(AddCutAtPosition('x', 3, 4, cuts));
    EXPECT_FALSE(AddCutAtPosition('x', 8, 4, cuts));
    EXPECT_TRUE(AddCutAtPosition('y', 3, 4, cuts));
    EXPECT_FALSE(AddCutAtPosition('z', 5, 5, cuts));
    EXPECT_EQ(cuts.positions, (std::vector<float>{4, 3}));
}

TEST_F(DocumentTest, MultipleCutPositionsComeFromPelmoraInTheProjectFolder) {
    WriteProgram("pelmora", "cat > \"$0.stdin\"\npwd > \"$0.pwd\"\n"
                            "printf '3\\n0.25\\n0.5\\n0.75\\n' > tmp1dmesh.txt\n");
    CMultipleCut entry;
    entry.meshCount = "4";
    EXPECT_TRUE(GeneratedCutPositions(nullptr, entry).empty());
    EXPECT_TRUE(GeneratedCutPositions(document.get(), entry).empty()); // no project yet
    MakeTwoLayerProject();
    EXPECT_EQ(GeneratedCutPositions(document.get(), entry),
              (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(testsupport::ReadFile(programFolder + "pelmora.stdin"),
              "0 1\r\n4\r\n1\r\n0\r\n\r\n\r\n");
    EXPECT_EQ(testsupport::ReadFile(programFolder + "pelmora.pwd"),
              projectFolder.substr(0, projectFolder.size() - 1) + "\n");
}
