// The cut-file sheet's pages without a window: loading from and storing into a cut file,
// change tracking, the Add Cut list and the Substrate page's position texts.
#include "app/editing/cut_sheet_rules.h"

#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/multiple_cuts.h"
#include "app/document/cutfile/number_text.h"
#include "app/geometry/drawing_primitives.h"
#include "app/model/program_constants.h"
#include "tests/document/document_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using Zentri::Command::CCommandBase;

namespace {

// The expected texts in these tests end in a space because Format writes one after the last value
// too, so a comparison without it fails.
std::string Text(CCommandBase& statement) {
    return statement.Format(false);
}

// A .cut file's substrate part, parsed the way the reader parses it.
CCutFile CutFileWithSubstrate() {
    CCutFile file;
    // The value x for vert_mesh is deliberately no number: loading must fall back to the default
    // count of 10 for it, while the 40 beside it is taken as it stands.
    file.SetSubstrate(
        CCommandBase("substrate hori_mesh=40 vert_mesh=x thick=2.5 mater=oxide", "="));
    // Only the horizontal ratio is set. The vertical one stays absent, so a load has to supply its
    // default, 0.3.
    file.SetHoriMeshRatio(CCommandBase("hori_mesh_ratio small_size=0.2", "="));
    CCutFile::StatementList designs;
    designs.push_back(std::make_unique<CCommandBase>("hori_mesh_design dense_loc=2", "="));
    // A design statement without dense_loc sits between two that have one. It gives no position,
    // so loading yields 2 and 3.5 only, and storing the page drops it.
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
    // The fixture has no usable vert_mesh, so a load that merely skipped the field would leave
    // this 99 standing. The check for 10 below proves that the default is written over it.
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
    // The page holds the switch as a number, 0 or 1, where the cut file has a bool.
    EXPECT_EQ(pages.others.taperConnect, 0);
    EXPECT_EQ(pages.others.maskThickness, 0.7f);
    EXPECT_EQ(pages.substrate.xCount, 40);
    EXPECT_EQ(pages.substrate.yCount, 10); // "x" is no count
    EXPECT_EQ(pages.substrate.thickness, 2.5);
    EXPECT_EQ(pages.substrate.material, "oxide");
    // The ratio is compared with the double 0.2, so the value must not pass through a float on its
    // way: 0.2f widened to double is a different number.
    EXPECT_EQ(pages.substrate.xRatio, 0.2);
    EXPECT_EQ(pages.substrate.yRatio, 0.3);
    // Each position ends in its own CR LF, the last one included, so the text fits a multi-line
    // field and no positions at all give an empty text.
    EXPECT_EQ(DensifyPositionText(pages.substrate.xDesigns), "2\r\n3.5\r\n");
    EXPECT_EQ(DensifyPositionText(pages.substrate.yDesigns), "");

    // The same pages object is loaded again from an empty cut file. Thickness 2.5, count 40 and
    // material oxide must all give way to the defaults, so nothing of the earlier file shows
    // through.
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
    // The later check expects the file to keep its own factor 2, which shows that saving leaves
    // this page value out.
    pages.others.unitFactor = 5; // shown only
    pages.others.taperConnect = 1;
    pages.substrate.xCount = 25;
    pages.substrate.thickness = 0.75;
    pages.substrate.yRatio = 0.45;
    // Blanks separate positions just as line breaks do. These two statements replace all three of
    // the original, so the size check of 2 also catches a save that appends.
    pages.substrate.xDesigns = DensifyStatements("2 3", "hori_mesh_design");
    pages.substrate.yDesigns = DensifyStatements("0\r\n0.5\r\n", "vert_mesh_design");

    // Saving starts from a copy of the loaded file, so a field that still has its old value
    // afterwards was left alone by the save and not merely lost.
    CCutFile target = original;
    // The first flag tells that the Add Cut page was shown, the second that there is a document.
    // With both true, direction and positions are stored; the test of the two flags further down
    // covers the other cases.
    SavePagesToProject(pages, target, true, true);
    EXPECT_EQ(target.GetMaskOutFile(), "chip_mask");
    EXPECT_EQ(target.GetCutDirection(), 'x');
    EXPECT_EQ(target.GetAddCuts().positions, std::vector<float>{7});
    EXPECT_EQ(target.GetUnitFactor(), 2);
    EXPECT_TRUE(target.GetTaperConnect());
    // Every value is written, also the count the file had no number for: left out, the
    // converter would use a default of its own instead of what the sheet showed.
    EXPECT_EQ(Text(target.GetSubstrate()),
              "substrate hori_mesh=25 vert_mesh=10 thick=0.75 mater=oxide ");
    EXPECT_EQ(Text(target.GetHoriMeshRatio()), "hori_mesh_ratio small_size=0.2 ");
    // The original had no vertical ratio statement, so the save has to create one and not just
    // change an existing value.
    EXPECT_EQ(Text(target.GetVertMeshRatio()), "vert_mesh_ratio small_size=0.45 ");
    ASSERT_EQ(target.GetHoriMeshDesigns().size(), 2u);
    EXPECT_EQ(Text(*target.GetHoriMeshDesigns()[1]), "hori_mesh_design dense_loc=3 ");
    ASSERT_EQ(target.GetVertMeshDesigns().size(), 2u);
    EXPECT_EQ(Text(*target.GetVertMeshDesigns()[1]), "vert_mesh_design dense_loc=0.5 ");

    // What Save stores reads back as given.
    CCutSheetPages reread;
    // A fresh pages object is used, so equal values can only come from the statements just saved
    // or from the defaults. Most of the values checked differ from the defaults for that reason.
    LoadPagesFromProject(target, reread);
    EXPECT_EQ(reread.substrate.xCount, 25);
    EXPECT_EQ(reread.substrate.yCount, 10);
    EXPECT_EQ(reread.substrate.thickness, 0.75);
    EXPECT_EQ(reread.substrate.material, "oxide");
    EXPECT_EQ(reread.substrate.yRatio, 0.45);
}

TEST(CutSheetPages, SubstrateValuesTheConverterCannotUseAreRefusedWithFieldAndReason) {
    using Field = SheetFieldProblem::Field;
    // The other values keep their defaults, which pass the check, so a refusal of such a case can
    // only come from a position text.
    const auto withDesigns = [](const std::string& x, const std::string& y) {
        CSubstratePageValues values;
        values.xDesigns = DensifyStatements(x, "hori_mesh_design");
        values.yDesigns = DensifyStatements(y, "vert_mesh_design");
        return values;
    };
    // An empty field means that the values must be accepted. An empty message beside a given field
    // means that only the refusal and its field are checked, not the wording.
    const struct {
        CSubstratePageValues values;
        std::optional<Field> field;
        std::string message;
    } cases[] = {
        {withDesigns("2 3.5 -1e3", "+0.5"), std::nullopt, ""},
        {[] {
             CSubstratePageValues v;
             v.thickness = 0;
             return v;
         }(),
         Field::Thickness,
         "Thickness(um) must be greater than 0, not 0: the substrate mesh spans the thickness."},
        {[] {
             CSubstratePageValues v;
             v.thickness = -2;
             return v;
         }(),
         Field::Thickness, ""},
        {[] {
             CSubstratePageValues v;
             v.xCount = -5;
             return v;
         }(),
         Field::XCount,
         "x-direction meshline number must be a whole number from 1 to 2147483647, not -5: the "
         "converter needs at least one mesh interval."},
        {[] {
             CSubstratePageValues v;
             v.yCount = 0;
             return v;
         }(),
         Field::YCount, ""},
        {[] {
             CSubstratePageValues v;
             v.xRatio = 0;
             return v;
         }(),
         Field::XRatio, ""},
        {[] {
             CSubstratePageValues v;
             // This is above zero but below the smallest normal double, about 2.2e-308. It is
             // refused all the same, so a plain test for greater than 0 would not be enough.
             v.yRatio = 1e-310;
             return v;
         }(),
         Field::YRatio, ""},
        {[] {
             CSubstratePageValues v;
             v.material.clear();
             return v;
         }(),
         Field::Material, ""},
        {[] {
             CSubstratePageValues v;
             // A blank separates the words of a statement and an equals sign separates name from
             // value, so either one inside a material would change how the substrate statement is
             // read back.
             v.material = "poly silicon";
             return v;
         }(),
         Field::Material, ""},
        {[] {
             CSubstratePageValues v;
             v.material = "a=b";
             return v;
         }(),
         Field::Material, ""},
        {[] {
             CSubstratePageValues v;
             // The length alone causes the refusal here, as the letters are otherwise acceptable.
             // The 70-character position text in the last case is likewise refused although its
             // value is simply 1.
             v.material = std::string(69, 'm');
             return v;
         }(),
         Field::Material, ""},
        {withDesigns("2 abc", ""), Field::XPositions,
         "x-position must be a number, not \"abc\": the converter reads each position as a "
         "number."},
        {withDesigns("", "nan"), Field::YPositions, ""},
        {withDesigns("1e999", ""), Field::XPositions, ""},
        {withDesigns("", "1." + std::string(68, '0')), Field::YPositions, ""},
    };
    for (const auto& c : cases) {
        const auto problem = SubstrateProblem(c.values);
        // The assertion ends the test on a mismatch, so the field compared below is only read from
        // cases that have one.
        ASSERT_EQ(problem.has_value(), c.field.has_value()) << (problem ? problem->message : "");
        if (!problem)
            continue;
        EXPECT_EQ(problem->field, *c.field) << problem->message;
        if (!c.message.empty())
            EXPECT_EQ(problem->message, c.message);
    }
    // virtual_zspace above 0 (at 0 the planes beside an edge fall together) and the global
    // mask thickness within the layer page's bound (the decks would deposit "thick=-2.").
    EXPECT_FALSE(OthersProblem(COthersPageValues{}));
    // One value is varied at a time while the other stays acceptable, so the expected field is
    // unambiguous. For the mask thickness 1e-9 still passes and 1e-10 does not: the bound itself
    // is already refused.
    const struct {
        float virtualZSpace, maskThickness;
        std::optional<Field> field;
    } others[] = {
        {0.001f, 1.0f, std::nullopt},           {1e-6f, 1e-9f, std::nullopt},
        {0.0f, 1.0f, Field::VirtualZSpace},     {-0.5f, 1.0f, Field::VirtualZSpace},
        {0.001f, 0.0f, Field::MaskThickness},   {0.001f, -2.0f, Field::MaskThickness},
        {0.001f, 1e-10f, Field::MaskThickness},
    };
    for (const auto& c : others) {
        COthersPageValues values;
        values.virtualZSpace = c.virtualZSpace;
        values.maskThickness = c.maskThickness;
        const auto problem = OthersProblem(values);
        ASSERT_EQ(problem.has_value(), c.field.has_value())
            << c.virtualZSpace << " " << c.maskThickness;
        if (problem) {
            EXPECT_EQ(problem->field, *c.field) << problem->message;
        }
    }
    COthersPageValues thin;
    thin.maskThickness = -2;
    EXPECT_EQ(OthersProblem(thin)->message,
              "global mask thickness(um) must be greater than 1e-10, not -2: a smaller one counts "
              "as not set, and the mask decks need a mask of some thickness.");
}

// A typed number that the project file keeps with other digits is refused with the value
// it keeps, in every field that writes one (the Add cut list, the area and Others pages).
TEST(CutSheetPages, NumbersTheProjectFileKeepsOtherwiseAreRefusedWithTheKeptValue) {
    // An empty message means that this check has no objection. In the case of 1e-40 the number is
    // tiny but still representable as a float, whereas 1e-100 lies below the smallest float, about
    // 1.4e-45, and would become 0.
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"7.65432", ""},
        {" -0.001 ", ""},
        {"0", ""},
        {"1e-40", ""},
        {"no number", ""}, // its field refuses it as no number
        {"7.6543219",
         "The project file would keep 7.6543219 as 7.65432 (it keeps 6 significant digits): "
         "please enter 7.65432 or another number of at most 6 significant digits."},
        {"1e-100",
         "The project file would keep 1e-100 as 0 (it keeps 6 significant digits): please "
         "enter 0 or another number of at most 6 significant digits."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeptNumberProblem(c.typed), c.message) << c.typed;
}

TEST(CutSheetPages, AddCutsOutsideTheAreaOrBeyondTheConverterAreRefused) {
    using Field = SheetFieldProblem::Field;
    // The values are xMin, xMax, yMin and yMax. The two ranges differ in length so that the checks
    // below can tell which of them a position is held against.
    const CAreaPageValues area{0, 20, 0, 10};
    CAddCutPageValues addCut;
    addCut.direction = "x";
    // On the area's edges and inside: the converter cuts there.
    addCut.addCuts.positions = {0, 5, 10};
    EXPECT_FALSE(AddCutProblem(addCut, area));
    // Only the second position is out of range. The message must name 25 and not the first entry,
    // so the check has to go through the whole list.
    addCut.addCuts.positions = {5, 25};
    ASSERT_TRUE(AddCutProblem(addCut, area));
    EXPECT_EQ(AddCutProblem(addCut, area)->field, Field::AddCuts);
    EXPECT_EQ(AddCutProblem(addCut, area)->message,
              "The cut at 25 lies outside the simulation area: cuts along x must lie within "
              "its yrange 0 to 10, or they cut through nothing of it.");
    // Along y the positions are x values.
    addCut.direction = "y";
    // Both positions exceed the y maximum of 10 but lie within x 0 to 20. They pass only if the
    // direction really switches the range, and 20 again tests the edge.
    addCut.addCuts.positions = {15, 20};
    EXPECT_FALSE(AddCutProblem(addCut, area));
    addCut.addCuts.positions = {-0.5f};
    EXPECT_TRUE(AddCutProblem(addCut, area));
    // The position -0.5 from the step before is still in the list and still outside. Expecting
    // CutDirection shows that the direction is judged first, since without a valid one there is no
    // range to compare with.
    addCut.direction = "z";
    ASSERT_TRUE(AddCutProblem(addCut, area));
    EXPECT_EQ(AddCutProblem(addCut, area)->field, Field::CutDirection);
    addCut.direction = "x";
    // All the positions are 5, well inside the area, so the number of cuts is the only possible
    // reason for the refusal. Equal positions count separately: 9997 entries are one over the
    // limit of 9996.
    addCut.addCuts.positions.assign(std::size_t(CONVERTER_PLANE_LIMIT) + 1, 5.0f);
    ASSERT_TRUE(AddCutProblem(addCut, area));
    // Only the limit is looked up in the message, so its wording can change without breaking this
    // test.
    EXPECT_NE(AddCutProblem(addCut, area)->message.find(std::to_string(CONVERTER_PLANE_LIMIT)),
              std::string::npos);
}

TEST(CutSheetPages, AddCutPageNotShownOrWithoutDocumentKeepsTheCuts) {
    const CCutFile original = CutFileWithSubstrate();
    CCutSheetPages pages;
    LoadPagesFromProject(original, pages);
    // Both values differ from the file's y and 1.5, 2.25, so each check below shows whether that
    // part was stored or kept.
    pages.addCut.direction = "x";
    pages.addCut.addCuts.positions = {9};

    CCutFile notShown = original;
    // With the page not shown, neither the direction nor the positions may reach the file.
    SavePagesToProject(pages, notShown, false, true);
    EXPECT_EQ(notShown.GetCutDirection(), 'y');
    EXPECT_EQ(notShown.GetAddCuts().positions, (std::vector<float>{1.5f, 2.25f}));

    CCutFile noDocument = original;
    // Without a document the direction is still stored, but the positions stay as the file had
    // them. The two parts therefore depend on different conditions.
    SavePagesToProject(pages, noDocument, true, false);
    EXPECT_EQ(noDocument.GetCutDirection(), 'x');
    EXPECT_EQ(noDocument.GetAddCuts().positions, (std::vector<float>{1.5f, 2.25f}));

    // Both flags are true in this save, so it is the empty text alone that keeps the file's
    // direction y.
    pages.addCut.direction.clear();
    CCutFile emptyDirection = original;
    SavePagesToProject(pages, emptyDirection, true, true);
    EXPECT_EQ(emptyDirection.GetCutDirection(), 'y');
}

TEST(CutSheetPages, DensifyTextsOfBlanksOnlyGiveNoStatements) {
    // Runs of blanks and line ends must not produce statements with an empty dense_loc.
    EXPECT_TRUE(DensifyStatements(" \r\n \n", "hori_mesh_design").empty());
    // Splitting accepts the word abc as a position. Refusing it is left to SubstrateProblem, which
    // can then name the field and quote the text.
    auto statements = DensifyStatements("2 abc", "hori_mesh_design");
    ASSERT_EQ(statements.size(), 2u); // words are not checked for numbers
    EXPECT_EQ(Text(statements[1]), "hori_mesh_design dense_loc=abc ");
    // Commas and brackets separate, as the converter reads a list.
    statements = DensifyStatements("[1, 2.5]\r\n3", "hori_mesh_design");
    // The comma and the blank after it act as one separator, and the brackets add nothing: the
    // text gives exactly 1, 2.5 and 3.
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(Text(statements[1]), "hori_mesh_design dense_loc=2.5 ");
}

TEST(ChangeTracker, BaselineAtFirstInputThenModifiedExactlyWhileTheTextDiffers) {
    const std::uint32_t before = PageFingerprint({"chip_mask", "true"});
    const std::uint32_t typed = PageFingerprint({"chip_mask2", "true"});
    // With no texts the fingerprint is just its start value, which makes this a fixed point to
    // test against.
    EXPECT_EQ(PageFingerprint({}), 0xAAAAAAAAu);
    // The texts are run together as one, so only their joined characters count and not where one
    // ends and the next begins.
    EXPECT_EQ(PageFingerprint({"chip", "_mask", "true"}), before);

    CChangeTracker tracker;
    EXPECT_FALSE(tracker.IsModified(typed)); // a change before the baseline never counts
    // The first input after construction or Reset sets the baseline to the fingerprint passed in,
    // so the page counts as unmodified right after it.
    tracker.OnUserInput(typed);
    EXPECT_FALSE(tracker.IsModified(typed));
    tracker.OnUserInput(before); // later input keeps the first baseline
    EXPECT_TRUE(tracker.IsModified(before));
    EXPECT_FALSE(tracker.IsModified(typed)); // the old text typed back
    tracker.Reset();
    EXPECT_FALSE(tracker.HasBaseline());
    // After Reset the roles are swapped: the baseline is now the value that counted as modified
    // before, and the former baseline counts as the change.
    tracker.OnUserInput(before);
    EXPECT_TRUE(tracker.IsModified(typed));
}

TEST(AddCutList, LinesEndInThePromptAndOnlyNumbersAreStored) {
    CAddCuts cuts;
    // A third has no finite decimal text. The list shows it with six significant digits, so
    // reading that line back gives 0.333333 and not the original float.
    cuts.positions = {0.5f, 1.0f / 3.0f};
    const std::vector<std::string> lines = AddCutListLines(cuts);
    EXPECT_EQ(lines, (std::vector<std::string>{"0.5", "0.333333", NEW_ROW_PROMPT}));

    std::vector<std::string> edited = {"2",    "",      "abc", "1.5e1", "2",   " 3",
                                       "12ab", "1e400", "nan", "-0",    "+4 ", NEW_ROW_PROMPT};
    // Dropped are the empty line, the words, 12ab with its trailing letters, 1e400 as too large,
    // nan and the prompt. The rest keep their order, and the second 2 stays because reading does
    // not remove duplicates.
    const std::vector<float> read = PositionsFromListLines(edited);
    EXPECT_EQ(read, (std::vector<float>{2, 15, 2, 3, 0, 4}));
    // The comparison above cannot see the sign, as -0 equals 0, so it is tested on its own.
    EXPECT_FALSE(std::signbit(read[4])); // -0 is written as 0
    EXPECT_EQ(ReadCutPosition(" \t"), std::nullopt);
    EXPECT_EQ(ReadCutPosition("inf"), std::nullopt);
    EXPECT_EQ(ReadCutPosition("-2.5e-3"), -0.0025f);
    // Ten thousand added cuts make a list and come back whole.
    CAddCuts many;
    // Quarters up to 2499.75 are exact as floats and need at most six significant digits, so the
    // way through text loses nothing and the lists can be compared for equality. The count is
    // above the converter's limit on purpose of size only: the list itself sets no bound,
    // AddCutProblem does.
    for (int k = 0; k < 10000; ++k)
        many.positions.push_back(float(k) / 4);
    const std::vector<std::string> manyLines = AddCutListLines(many);
    EXPECT_EQ(manyLines.size(), 10001u);
    EXPECT_EQ(PositionsFromListLines(manyLines), many.positions);

    std::vector<std::string> none;
    // The second call must find the prompt already at the end and add no other, so callers may
    // repeat it after each edit.
    EnsureNewRowPrompt(none);
    EnsureNewRowPrompt(none);
    EXPECT_EQ(none, std::vector<std::string>{NEW_ROW_PROMPT});
}

TEST(SimulationArea, RangesTheConverterRefusesAreNamed) {
    // The area lists xMin, xMax, yMin and yMax. The range the cut lines run along needs a real
    // length, while the other may shrink to a point: 3 to 3 in y is accepted for direction x and
    // refused for y.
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
    // A cut along x is placed by its y value, so the click at 3, 4 adds 4. The next click has
    // another x but the same y, which names the same cut and adds nothing.
    EXPECT_TRUE(AddCutAtPosition('x', 3, 4, cuts));
    EXPECT_FALSE(AddCutAtPosition('x', 8, 4, cuts));
    EXPECT_TRUE(AddCutAtPosition('y', 3, 4, cuts));
    // An unknown direction has no cross coordinate, so the click is turned down and the list stays
    // unchanged.
    EXPECT_FALSE(AddCutAtPosition('z', 5, 5, cuts));
    EXPECT_EQ(cuts.positions, (std::vector<float>{4, 3}));
}

// pelmora runs in a private folder: the project folder gets none of its files.
TEST_F(DocumentTest, MultipleCutPositionsComeFromPelmoraInAPrivateFolder) {
    // A small shell script stands in for the program. It records its input and working folder
    // beside itself through $0, as its working folder is not known in advance, and writes a mesh
    // file whose first line is the number of positions that follow.
    WriteProgram("pelmora", "cat > \"$0.stdin\"\npwd > \"$0.pwd\"\n"
                            "printf '3\\n0.25\\n0.5\\n0.75\\n' > tmp1dmesh.txt\n");
    CMultipleCut entry;
    entry.meshCount = "4";
    EXPECT_TRUE(GeneratedCutPositions(nullptr, entry).empty());
    EXPECT_TRUE(GeneratedCutPositions(document.get(), entry).empty()); // no project yet
    MakeTwoLayerProject();
    // The leading 3 of the mesh file is its count and must not turn up as a cut. The positions
    // come from that file and not from the mesh count of 4 that was sent.
    EXPECT_EQ(GeneratedCutPositions(document.get(), entry),
              (std::vector<float>{0.25f, 0.5f, 0.75f}));
    // The entry's mesh count goes out as the second line of input. The program reads its answers
    // in sequence, so their order, the CR LF ends and the two closing empty lines all matter.
    EXPECT_EQ(testsupport::ReadFile(programFolder + "pelmora.stdin"),
              "0 1\r\n4\r\n1\r\n0\r\n\r\n\r\n");
    EXPECT_NE(testsupport::ReadFile(programFolder + "pelmora.pwd").find("/tessary-pelmora-"),
              std::string::npos);
    // Files left here would mix with the user's project, so both the mesh file the script writes
    // and the others named must be absent.
    for (const char* name : {"tmp1dmesh.txt", "mesh_ratio.txt", "pelmora.log"})
        EXPECT_FALSE(std::filesystem::exists(projectFolder + name)) << name;
}

TEST_F(DocumentTest, AMultipleCutOfMorePointsThanTheConverterPlansIsRefusedBeforePelmoraRuns) {
    // The marker file is written as soon as the script starts, so its absence at the end proves
    // that no case got as far as running it.
    WriteProgram("pelmora", "touch \"$0.ran\"\nprintf '0\\n' > tmp1dmesh.txt\n");
    MakeTwoLayerProject();
    const struct {
        std::string meshCount, ratio;
        std::string problem;
    } cases[] = {
        {"100000000", "1",
         "number of mesh points must be a whole number from 1 to 9996, not 100000000: each point "
         "becomes a cut plane, and the converter plans at most 9996."},
        {"9997", "1", ""},
        // Read as a count it would be 1: only digits make a whole number.
        {"1e3", "1",
         "number of mesh points must be a whole number from 1 to 9996, not \"1e3\": each point "
         "becomes a cut plane, and the converter plans at most 9996."},
        {"0", "1", ""},
        {"2.5", "1", ""},
        {"", "1", ""},
        {"-3", "1", ""},
        {"10", "nan", "ratio must be a number, not \"nan\"."},
    };
    for (const auto& c : cases) {
        CMultipleCut entry;
        entry.meshCount = c.meshCount;
        entry.ratio = c.ratio;
        const std::string problem = MultipleCutProblem(entry);
        EXPECT_FALSE(problem.empty()) << c.meshCount;
        if (!c.problem.empty())
            EXPECT_EQ(problem, c.problem);
        // The generating function has to apply the same check itself and give no positions, so a
        // caller that skips MultipleCutProblem still does not start the program.
        EXPECT_TRUE(GeneratedCutPositions(document.get(), entry).empty());
    }
    const auto texts = messages.Texts();
    // An empty result alone would not tell the user why, so the reason must also arrive among the
    // messages, with the same text that MultipleCutProblem returns.
    EXPECT_NE(std::find(texts.begin(), texts.end(), cases[0].problem), texts.end());
    EXPECT_FALSE(std::filesystem::exists(programFolder + "pelmora.ran"));
    EXPECT_FALSE(std::filesystem::exists(projectFolder + "tmp1dmesh.txt"));
    CMultipleCut bound;
    // The limit itself, 9996, is accepted and 9997 above is refused, which pins the bound from
    // both sides.
    bound.meshCount = std::to_string(CONVERTER_PLANE_LIMIT);
    EXPECT_EQ(MultipleCutProblem(bound), "");
}
