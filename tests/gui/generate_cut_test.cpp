// The cut-line generator on real .cut files: the block it writes, reads back and removes,
// its number checks, and the save, reopen and cut after a change with the view kept.
#include "app/editing/command_table.h"
#include "app/editing/generate_cut.h"
#include "tests/document/document_fixture.h"
#include "tests/gui/views_fakes.h"
#include "tests/support/folder_entries.h"
#include "tests/support/stopped_child.h"

#include <filesystem>
#include <functional>
#include <set>

using namespace command;
using namespace generatecut;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Written as the generator writes it, with six decimals, for the start point (1.5, -2) and the
// angle 90. It has no line end, so each test adds its own.
const std::string START = "topview_mixcoord start_left_xy=(1.500000 -2.000000) init_cut_angle=90";

// A straight and a cylindrical section.
const std::string TWO_SECTIONS = START + "\r\n"
                                         "straight_cut total_distance=4\r\n"
                                         " left_side from=0 to=0\r\n"
                                         " right_side from=2 to=2\r\n"
                                         "cut distance=1\r\n"
                                         "cut distance=2.5\r\n"
                                         "cylindrical_cut total_angle=90 shift_origin=1\r\n"
                                         " left_side from=0. to=0. straight=yes\r\n"
                                         " right_side from=1 to=-1 straight=yes\r\n"
                                         "cut angle=45\r\n"
                                         "end_topview_mixcoord\r\n";

class GenerateCutTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        views = std::make_unique<CTestViews>(*document, list, editor);
        WriteProgram("oltrane", "cat > /dev/null\necho 'z_structure 1' > zmesh.zst\n");
        MakeTwoLayerProject();
        cutPath = Project("chip.cut");
        original = ReadFile(cutPath);
    }
    void TearDown() override {
        // The views are members and live on until the fixture itself is destroyed, so the document
        // lets go of them before the base class tears down.
        document->SetViews(nullptr);
        DocumentTest::TearDown();
    }
    // The project's .cut file with `block` after its layer list.
    void WithBlock(const std::string& block) {
        // 11 is the length of "end_layer" with its two line-end characters. The original text must
        // hold that line with \r\n, or the block would land in the wrong place.
        const std::size_t at = original.find("end_layer\r\n") + 11;
        WriteFile(cutPath, original.substr(0, at) + block + original.substr(at));
    }
    // Returns the text from the start line up to, but without, the end line, or nothing if the
    // file has no block. Expected texts therefore leave out end_topview_mixcoord, or add it back
    // themselves.
    std::string Block() const {
        const std::string text = ReadFile(cutPath);
        const std::size_t start = text.find("topview_mixcoord");
        if (start == std::string::npos)
            return {};
        const std::size_t end = text.find("end_topview_mixcoord", start);
        return text.substr(start, end - start);
    }
    // The model comes back with Init already run. A test that has to call SetStartPoint or
    // SetViews before Init builds its model by hand instead.
    CGenerateCutModel Model(int block, int mode) {
        CGenerateCutModel model(document.get(), block, mode);
        model.Init();
        return model;
    }

    CTestLayerList list;
    CTestEditor editor;
    std::unique_ptr<CTestViews> views;
    std::string cutPath;
    std::string original;
};

} // namespace

TEST(GenerateCutText, ExtractValueFollowsKeysAndLineEnds) {
    const std::string text = "a from=1 to=2\r\nb to=3\nc";
    // The position is passed on from call to call: each search starts where the last one ended,
    // which is how the same key "to=" gives first 2 and then 3.
    std::size_t position = 0;
    EXPECT_EQ(ExtractValue(text, "from=", " ", position), "1");
    // The value is asked for up to \n, yet the \r before it is not part of the result.
    EXPECT_EQ(ExtractValue(text, "to=", "\n", position), "2");
    EXPECT_EQ(ExtractValue(text, "to=", "\n", position), "3");
    // A missing key gives nothing, and nothing after it either.
    EXPECT_EQ(ExtractValue(text, "shift=", " ", position), "");
    // Once the position is npos it stays there, so even "a", which the text does contain, is no
    // longer found.
    EXPECT_EQ(position, std::string::npos);
    EXPECT_EQ(ExtractValue(text, "a", "\n", position), "");
}

TEST(GenerateCutText, FindBlockNumbersTheSectionsOfTheFirstBlock) {
    // The extra line in front shifts the block, so the offsets checked below must count from the
    // start of the whole text and not from the block.
    const std::string text = "x\r\n" + TWO_SECTIONS;
    const FoundBlock first = FindBlock(text, 1);
    EXPECT_EQ(first.type, STRAIGHT);
    EXPECT_EQ(first.start, text.find("straight_cut"));
    // A section runs up to the start of the next one, and the last section up to the end line.
    EXPECT_EQ(first.end, text.find("cylindrical_cut"));
    const FoundBlock second = FindBlock(text, 2);
    EXPECT_EQ(second.type, CYLINDRICAL);
    EXPECT_EQ(second.end, text.find("end_topview_mixcoord"));
    // Sections count from 1, so with two of them 0, 3 and -1 all find nothing.
    for (int n : {0, 3, -1})
        EXPECT_FALSE(FindBlock(text, n).Found()) << n;
    // Sections of a second block, or of one without its end line, are not counted.
    EXPECT_FALSE(FindBlock(text + TWO_SECTIONS, 3).Found());
    EXPECT_FALSE(FindBlock(START + "\r\nstraight_cut total_distance=1\r\n", 1).Found());
}

// Blanks around a number are allowed, but anything else left over refuses it. nan, inf and 0x10
// are in the list because the C library's own number parsing would take them.
TEST(GenerateCutText, NumbersMustBeWholeAndFinite) {
    double value = 0;
    for (const char* good : {"1", " -1 ", "2.5e3", "0.", "+.5"})
        EXPECT_TRUE(ReadNumber(good, value)) << good;
    for (const char* bad : {"", "1a", "nan", "inf", "-inf", "0x10", "1 2", "abc"})
        EXPECT_FALSE(ReadNumber(bad, value)) << bad;
}

TEST_F(GenerateCutTest, AStartPointGoesRightAfterTheLayerListOnce) {
    document->cutFile.SetYRange(-2, 2.5); // the start lies on the area's edge
    // Runs once on the file with \r\n and once with \n alone, since the end of the layer list must
    // be found in both.
    for (const std::string lineEnd : {"\r\n", "\n"}) {
        std::string text = original;
        if (lineEnd == "\n")
            std::erase(text, '\r');
        WriteFile(cutPath, text);
        // Built by hand because the start point has to be set before Init fills the fields from
        // it.
        CGenerateCutModel model(document.get(), 1, AddStartPoint);
        model.SetStartPoint(1.5, -2);
        model.Init();
        EXPECT_TRUE(model.startFieldsEnabled);
        EXPECT_FALSE(model.blockFieldsEnabled);
        model.fields.initAngle = "90";
        EXPECT_EQ(model.OnOK(), CGenerateCutModel::OkResult::Close);
        // 9 is the length of "end_layer"; the block belongs directly behind that line, whichever
        // line end it has.
        const std::size_t at = text.find("end_layer" + lineEnd) + 9 + lineEnd.size();
        // The new lines end in \r\n even in a file that uses \n, and the rest of the text stays
        // byte for byte the same.
        EXPECT_EQ(ReadFile(cutPath),
                  text.substr(0, at) + START + "\r\nend_topview_mixcoord\r\n" + text.substr(at));
        double x, y;
        document->cutFile.GetMixCoordStart(x, y);
        EXPECT_EQ(x, 1.5);
        EXPECT_EQ(y, -2);

        // A second start point finds the block and changes nothing.
        const std::string once = ReadFile(cutPath);
        CGenerateCutModel again = Model(1, AddStartPoint);
        EXPECT_FALSE(again.startFieldsEnabled) << "the start line is read back";
        EXPECT_EQ(again.fields.startX, "1.5");
        EXPECT_EQ(again.fields.initAngle, "90");
        EXPECT_EQ(again.OnOK(), CGenerateCutModel::OkResult::Close);
        EXPECT_EQ(ReadFile(cutPath), once);
    }
}

// The path starts within the simulation area, its edges included, as every cut lies within
// it; a start beside it is refused with the reason and nothing is written.
TEST_F(GenerateCutTest, AStartPointOutsideTheSimulationAreaIsRefused) {
    // Ranges that differ in their lower end, so the message shows whether x and y were each held
    // against their own range.
    document->cutFile.SetXRange(0, 10);
    document->cutFile.SetYRange(-1, 10);
    const struct {
        double x, y;
        std::string message; // empty: taken
    } cases[] = {
        {25, 5,
         "The start point (25, 5) lies outside the simulation area: it must lie within its "
         "xrange 0 to 10 and yrange -1 to 10, or the cuts start beside it.\nField: start_left_xy"},
        {5, -1.5,
         "The start point (5, -1.5) lies outside the simulation area: it must lie within its "
         "xrange 0 to 10 and yrange -1 to 10, or the cuts start beside it.\nField: start_left_xy"},
        {0, 10, ""},
        {10, -1, ""},
    };
    for (const auto& c : cases) {
        // Each case starts from the untouched file and a start of (0, 0), so a leftover of the
        // case before cannot pass for a result of this one.
        WriteFile(cutPath, original);
        document->cutFile.SetMixCoordStart(0, 0);
        document->SetModifiedFlag(false);
        // Lives for one pass of the loop and so collects the messages of this case alone.
        platform::ScriptedMessages seen;
        CGenerateCutModel model(document.get(), 1, AddStartPoint);
        model.SetStartPoint(c.x, c.y);
        model.Init();
        const auto result = model.OnOK();
        double x = 0, y = 0;
        document->cutFile.GetMixCoordStart(x, y);
        // An empty message marks a start on the edge, which must be taken without a word.
        if (c.message.empty()) {
            EXPECT_EQ(result, CGenerateCutModel::OkResult::Close) << c.x << " " << c.y;
            EXPECT_NE(Block(), "");
            EXPECT_EQ(x, c.x);
            EXPECT_TRUE(seen.Texts().empty());
            continue;
        }
        EXPECT_EQ(result, CGenerateCutModel::OkResult::Stay) << c.message;
        EXPECT_EQ(ReadFile(cutPath), original);
        // Still the 0 set above: a refused start does not reach the document either.
        EXPECT_EQ(x, 0);
        EXPECT_EQ(seen.Texts(), std::vector<std::string>{c.message});
    }
}

// The count includes both ends of the section, which need no line of their own. For a total of 4
// and a count of 5 the spacing is 4 / (5 - 1) = 1, so lines appear at 1, 2 and 3; a count of 2 is
// just the two ends and adds none.
TEST_F(GenerateCutTest, AddLinesFillsTheInnerPositions) {
    struct Case {
        std::string total, count;
        int listed;
        std::vector<std::string> added;
    };
    const Case cases[] = {
        {"4",
         "5",
         0,
         {" cut distance=1.000000", " cut distance=2.000000", " cut distance=3.000000"}},
        {"4", "2", 0, {}},
        {"4", "5", 5, {}},
        {"4", "1000000000", 0, {}}, // beyond what the converter reads: refused
        {"4", "x", 0, {}},
    };
    for (const Case& c : cases) {
        CGenerateCutModel model = Model(0, AddBlock);
        // Fills the list beforehand; in the case with 5 lines listed for a count of 5, nothing
        // more may be added.
        model.entries.assign(c.listed, " cut distance=9");
        model.fields.total = c.total;
        model.fields.cutCount = c.count;
        model.AddLines();
        // Compares only what lies behind the lines listed beforehand, so it sees exactly what
        // AddLines added.
        EXPECT_EQ(std::vector<std::string>(model.entries.begin() + c.listed, model.entries.end()),
                  c.added)
            << c.count;
    }
}

TEST_F(GenerateCutTest, AddLineAndDeleteLineKeepTheEntriesInStep) {
    WithBlock(START + "\r\nend_topview_mixcoord\r\n");
    CGenerateCutModel model = Model(0, AddBlock);
    model.fields.total = "4";
    // The value 1 is entered twice on purpose: duplicates are kept, and the delete below has to
    // choose between them.
    for (const char* step : {"1", "2.5", "1"}) {
        model.fields.step = step;
        EXPECT_TRUE(model.AddLine());
    }
    model.fields.step = "two";
    EXPECT_FALSE(model.AddLine());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Enter a Number"});
    model.fields.step = "1";
    // The line is matched without regard to case or to blanks around it, and only the first match
    // goes: from 1, 2.5, 1 the entries become 2.5, 1.
    model.DeleteLine("CUT DISTANCE=1 ");
    EXPECT_EQ(model.entries, (std::vector<std::string>{" cut distance=2.5", " cut distance=1"}));
    // A line that is not in the list removes nothing.
    model.DeleteLine("cut distance=7");
    EXPECT_EQ(model.entries.size(), 2u);
    document->SetModifiedFlag(false);
    EXPECT_EQ(model.OnOK(), CGenerateCutModel::OkResult::Close);
    // The entries keep their order and lose their leading blank in the file, and side values left
    // alone are written as 0.
    EXPECT_EQ(Block(), START + "\r\nstraight_cut total_distance=4\r\n"
                               " left_side from=0 to=0\r\n"
                               " right_side from=0 to=0\r\n"
                               "cut distance=2.5\r\ncut distance=1\r\n");
}

TEST_F(GenerateCutTest, ModifyReadsBothSectionKindsAndWritesThemBack) {
    WithBlock(TWO_SECTIONS);
    // Both models read the file before either writes, so the second section is numbered in the
    // unchanged text.
    CGenerateCutModel straight = Model(1, ModifyBlock);
    EXPECT_EQ(straight.fields.cutType, STRAIGHT);
    EXPECT_EQ(straight.fields.total, "4");
    EXPECT_EQ(straight.fields.rightFrom, "2");
    EXPECT_EQ(straight.entries, (std::vector<std::string>{"cut distance=1", "cut distance=2.5"}));

    CGenerateCutModel round = Model(2, ModifyBlock);
    EXPECT_EQ(round.fields.cutType, CYLINDRICAL);
    EXPECT_EQ(round.fields.total, "90");
    EXPECT_EQ(round.fields.shiftOrigin, "1");
    // The file says "0." and the field shows 0: values are read as numbers and formatted again, so
    // the rewritten line differs from the original text though not in value.
    EXPECT_EQ(round.fields.leftFrom, "0");
    EXPECT_EQ(round.fields.leftTo, "0");
    EXPECT_TRUE(round.fields.leftStraight);
    // A signed value is a number: the straight setting of its line is read too.
    EXPECT_EQ(round.fields.rightTo, "-1");
    EXPECT_TRUE(round.fields.rightStraight);
    EXPECT_EQ(round.entries, std::vector<std::string>{"cut angle=45"});

    // Only the cylindrical model is confirmed; the checks below look at its own lines and then at
    // the border to the straight section in front of it.
    EXPECT_EQ(round.OnOK(), CGenerateCutModel::OkResult::Close);
    EXPECT_NE(Block().find(" left_side from=0 to=0 straight=yes\r\n"
                           " right_side from=1 to=-1 straight=yes\r\n"
                           "cut angle=45\r\n"),
              std::string::npos)
        << Block();
    // The straight section before it is untouched.
    EXPECT_NE(Block().find("cut distance=2.5\r\ncylindrical_cut total_angle=90 shift_origin=1\r\n"),
              std::string::npos);
    EXPECT_TRUE(document->IsModified());
}

TEST_F(GenerateCutTest, ModifyOfAMissingSectionLeavesTheFileAlone) {
    WithBlock(TWO_SECTIONS);
    const std::string before = ReadFile(cutPath);
    // There are only two sections, so Init finds nothing for number 5 and leaves the fields empty.
    // OK then closes without writing, rather than adding a section or changing another one.
    CGenerateCutModel model = Model(5, ModifyBlock);
    EXPECT_TRUE(model.fields.total.empty());
    EXPECT_TRUE(model.entries.empty());
    EXPECT_EQ(model.OnOK(), CGenerateCutModel::OkResult::Close);
    EXPECT_EQ(ReadFile(cutPath), before);
}

TEST_F(GenerateCutTest, SectionNumbersAreCheckedBeforeAnythingIsWritten) {
    // The block is in place, so a section could be added and a refusal can only come from the
    // numbers.
    WithBlock(START + "\r\nend_topview_mixcoord\r\n");
    const std::string before = ReadFile(cutPath);
    struct Case {
        int type;
        std::string total, shift, leftFrom;
        std::string message;
    };
    // Each case spoils one number. A cylindrical section needs its shift origin; a straight one
    // does not, as the last case gets past its empty shift to the side values. There 1e999 has the
    // form of a number but is too large for a double, and the message names the field.
    const Case cases[] = {
        {CYLINDRICAL, "90", "", "0", "Enter a Number"},
        {CYLINDRICAL, "90", "one", "0", "Enter a Number"},
        {STRAIGHT, "four", "", "0", "Enter a Number"},
        {STRAIGHT, "nan", "", "0", "Enter a Number"},
        {STRAIGHT, "4", "", "1e999", "Please enter a number.\nField: left_side from"},
    };
    for (const Case& c : cases) {
        platform::ScriptedMessages seen;
        CGenerateCutModel model = Model(0, AddBlock);
        model.fields.cutType = c.type;
        model.fields.total = c.total;
        model.fields.shiftOrigin = c.shift;
        model.fields.leftFrom = c.leftFrom;
        // Stay keeps the dialog open, so the user can correct the number without typing the rest
        // again.
        EXPECT_EQ(model.OnOK(), CGenerateCutModel::OkResult::Stay) << c.total << c.shift;
        EXPECT_EQ(seen.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(ReadFile(cutPath), before);
    }
}

// Each OK takes one step off the end: first the cylindrical section, then the straight one, and
// last the start and end lines themselves.
TEST_F(GenerateCutTest, DeletingTheLastBlockThreeTimesEmptiesThePath) {
    WithBlock(TWO_SECTIONS);
    // Set by hand because the block went straight into the file. Without it the check for false at
    // the end would prove nothing.
    document->cutFile.SetMixCoord(true);
    CGenerateCutModel first = Model(1, DeleteLastBlock);
    EXPECT_FALSE(first.startFieldsEnabled || first.blockFieldsEnabled);
    first.OnOK();
    // The model was given block 1, yet section 2 is the one gone: this mode goes by the last
    // section, not by the number.
    EXPECT_EQ(FindBlock(ReadFile(cutPath), 2).Found(), false);
    EXPECT_EQ(FindBlock(ReadFile(cutPath), 1).type, STRAIGHT);
    Model(1, DeleteLastBlock).OnOK();
    EXPECT_EQ(Block(), START + "\r\n");
    CGenerateCutModel last = Model(1, DeleteLastBlock);
    last.OnOK();
    // The model changes its own mode once no section is left and the whole block is removed.
    EXPECT_EQ(last.mode, BlockDeleted);
    EXPECT_EQ(ReadFile(cutPath), original);
    EXPECT_FALSE(document->cutFile.HasMixCoord());
    // Start values other than 0, so that the zeros below must come from the document.
    double x = 1, y = 1;
    document->cutFile.GetMixCoordStart(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(GenerateCutTest, AChangeSavesReopensAndCutsWithTheViewKept) {
    WithBlock(START + "\r\nend_topview_mixcoord\r\n");
    ASSERT_TRUE(document->OnOpenDocument(cutPath));
    editor.SetZoomDirection(1);
    editor.ZoomBy(2);
    editor.SetStretch(3, 0.5);
    // A copy, as the editor's own transform may change while the project is opened again.
    CViewTransform kept = editor.Transform();
    // These ranges are set in the document after the file was opened; they have to come through
    // the save and the reopening.
    document->cutFile.SetXRange(-7, 7);
    document->cutFile.SetYRange(-1, 2);

    CGenerateCutModel model(document.get(), 0, AddBlock);
    // The views are given before Init. With them OK does more than write the block: it also saves,
    // opens and cuts the project again.
    model.SetViews(&editor, &list);
    model.Init();
    model.fields.total = "4";
    // A count of 3 over a total of 4 gives one inner line, at 2.
    model.fields.cutCount = "3";
    model.AddLines();
    const int redraws = editor.redraws;
    EXPECT_EQ(model.OnOK(), CGenerateCutModel::OkResult::Close);
    EXPECT_NE(ReadFile(cutPath).find("straight_cut total_distance=4\r\n"), std::string::npos);
    EXPECT_EQ(document->cutFile.GetCutRunRequested(), 1) << "cut again";
    EXPECT_TRUE(document->cutFile.HasMixCoord());
    const CViewTransform& now = editor.Transform();
    EXPECT_EQ(now.zoomX, kept.zoomX);
    EXPECT_EQ(now.zoomY, kept.zoomY);
    EXPECT_EQ(now.stretchX, 3);
    EXPECT_EQ(now.stretchY, 0.5);
    EXPECT_EQ(now.panX, kept.panX);
    float x0, x1, y0, y1;
    document->cutFile.GetXRange(x0, x1);
    document->cutFile.GetYRange(y0, y1);
    // The exact comparison of floats is sound here because -7, 7, -1 and 2 have no rounding in
    // binary.
    EXPECT_EQ(std::vector<float>({x0, x1, y0, y1}), std::vector<float>({-7, 7, -1, 2}));
    EXPECT_GT(editor.redraws, redraws);
}

// A path of a straight, a cylindrical and a straight section, cut by the real converter:
// a click inside a section's band finds that section, "Modify block" shows its values and
// cut lines, and OK writes the changed section; a click outside every band finds none.
TEST_F(GenerateCutTest, ModifyBlockFindsTheSectionOfTheClickFromTheConverterCuts) {
    GetTessaryApp().SetExeDir(testsupport::BinFolder());
    // Heading +x from (0, 2.5) with the right side 2 below the path; then a quarter turn
    // about (2, 2.5) to heading +y; then 1.5 upwards.
    const std::string path = "topview_mixcoord start_left_xy=(0.000000 2.500000) "
                             "init_cut_angle=-90\r\n"
                             "straight_cut total_distance=2\r\n"
                             " left_side from=0 to=0\r\n"
                             " right_side from=2 to=2\r\n"
                             "cut distance=1\r\n"
                             "cylindrical_cut total_angle=90 shift_origin=0\r\n"
                             " left_side from=0 to=0 straight=no\r\n"
                             " right_side from=2 to=2 straight=no\r\n"
                             "cut angle=45\r\n"
                             "straight_cut total_distance=1.5\r\n"
                             " left_side from=0 to=0\r\n"
                             " right_side from=2 to=2\r\n"
                             "end_topview_mixcoord\r\n";
    WithBlock(path);
    ASSERT_TRUE(document->OnOpenDocument(cutPath));
    list.SaveAndCut(0);
    // Without this file there are no bands to click, so the test stops here instead of failing at
    // every case.
    ASSERT_TRUE(std::filesystem::exists(Project("cut_zsegment.txt"))) << messages.Texts().size();
    // Six cuts with two ends each.
    ASSERT_EQ(document->cutFile.GetCutSegmentEnds().size(), 2u * 6u);

    struct Case {
        double x, y;
        int section;
        std::string total;
        std::vector<std::string> entries;
    };
    // The first point lies under the path, where the band covers y from 0.5 to 2.5. The second is
    // about 1.28 from the turning point (2, 2.5), within the radius of 2. The third lies right of
    // the upward stretch, where the band covers x from 2 to 4, and the last is beside all of them.
    const Case cases[] = {{1.5, 1.0, 1, "2", {"cut distance=1"}},
                          {2.8, 1.5, 2, "90", {"cut angle=45"}},
                          {3.0, 3.2, 3, "1.5", {}},
                          {-5.0, -5.0, 0, "", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        EXPECT_EQ(editor.HitTestBlocks(c.x, c.y), c.section);
        if (c.section == 0)
            continue;
        // The hit test above also sets currentBlock, and this is how the clicked section reaches
        // the model.
        CGenerateCutModel model = Model(editor.currentBlock, ModifyBlock);
        EXPECT_EQ(model.fields.cutType, c.section == 2 ? CYLINDRICAL : STRAIGHT);
        EXPECT_EQ(model.fields.total, c.total);
        EXPECT_EQ(model.fields.rightFrom, "2");
        EXPECT_EQ(model.entries, c.entries);
    }

    // OK after a new total changes that section alone and cuts the project again.
    editor.HitTestBlocks(1.5, 1.0);
    CGenerateCutModel model(document.get(), editor.currentBlock, ModifyBlock);
    model.SetViews(&editor, &list);
    model.Init();
    model.fields.total = "3";
    EXPECT_EQ(model.OnOK(), CGenerateCutModel::OkResult::Close);
    std::string expected = path;
    // 16 is the length of "total_distance=2", and the first match is the line of the first
    // section; the rest of the path is expected unchanged.
    expected.replace(expected.find("total_distance=2"), 16, "total_distance=3");
    EXPECT_EQ(Block() + "end_topview_mixcoord\r\n", expected);
    // Before the change this point lay in the quarter turn, about 1.58 from (2, 2.5). With a total
    // of 3 the first section reaches x = 3 and covers it, which shows that the project was cut
    // again.
    EXPECT_EQ(editor.HitTestBlocks(2.5, 1.0), 1); // the longer first section
}

TEST_F(GenerateCutTest, HostileFilesGiveNoCrashAndNoChange) {
    const std::string longLine(100000, 'x');
    // Texts that break off in the middle of a line, hold numbers out of range, lack values or line
    // ends, carry very long lines, repeat the block or have only its end.
    const std::string texts[] = {
        "",
        "topview_mixcoord start_left_xy=(",
        "topview_mixcoord start_left_xy=(1e999 nan) init_cut_angle=99999999999999\r\n",
        START + "\nstraight_cut total_distance=\ncylindrical_cut\r\n",
        START + "\r\n" + longLine + "\r\nstraight_cut left_side from=" + longLine,
        TWO_SECTIONS + TWO_SECTIONS,
        "end_topview_mixcoord\r\n",
    };
    // Every text meets every mode. The results are not compared: it is enough that each OK
    // returns.
    for (const std::string& text : texts) {
        for (int mode : {AddStartPoint, AddBlock, ModifyBlock, DeleteLastBlock}) {
            WriteFile(cutPath, text);
            platform::ScriptedMessages seen;
            // The file is not restored between these three, so the later numbers run on whatever
            // the earlier ones left behind.
            for (int block : {1, 2, 3}) {
                Model(block, mode).OnOK();
            }
        }
    }
    // Nothing to add to: the text stays as it was.
    WriteFile(cutPath, original);
    // Without a start line there is no block to add a section to; OK closes and leaves the file as
    // it is.
    CGenerateCutModel model = Model(0, AddBlock);
    model.fields.total = "1";
    EXPECT_EQ(model.OnOK(), CGenerateCutModel::OkResult::Close);
    EXPECT_EQ(ReadFile(cutPath), original);
}

TEST_F(GenerateCutTest, TheConverterReadsAWrittenBlockWithoutAFatalStop) {
    WithBlock(START + "\r\nend_topview_mixcoord\r\n");
    CGenerateCutModel model = Model(0, AddBlock);
    model.fields.cutType = CYLINDRICAL;
    model.fields.total = "90";
    model.fields.shiftOrigin = "1";
    model.fields.leftTo = "0";
    model.fields.rightFrom = "2";
    model.fields.rightTo = "2";
    // Four cuts over 90 degrees with both ends counted leave inner lines at 30 and 60.
    model.fields.cutCount = "4";
    model.AddLines();
    ASSERT_EQ(model.OnOK(), CGenerateCutModel::OkResult::Close);
    // The converter takes its answers from standard input: the first line names the project file.
    const auto run = testsupport::RunProgram("oltrane", {}, projectFolder, "chip.cut\nv\n\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // A clean exit code is not enough: the output is searched too, so a message of failure is
    // noticed even if the program ends with 0.
    for (const char* fatal : {"STOP", "error", "Error", "Sorry"})
        EXPECT_EQ(run.output.find(fatal), std::string::npos) << fatal << "\n" << run.output;
}

// The dialog's write is the window's own: the next Save asks nothing and writes. A project
// file another program changed before the dialog's write is still named by the next Save,
// and No keeps what is on disk.
TEST_F(GenerateCutTest, TheNextSaveAsksOnlyAboutAnotherProgramsChange) {
    ASSERT_TRUE(document->OnOpenDocument(cutPath));
    document->cutFile.SetYRange(-2, 2.5);
    CGenerateCutModel start(document.get(), 1, AddStartPoint);
    start.SetStartPoint(1.5, -2);
    start.Init();
    start.fields.initAngle = "90";
    ASSERT_EQ(start.OnOK(), CGenerateCutModel::OkResult::Close);
    ASSERT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    // Taken after the dialog's write, so that the Save can be shown to have written the file again
    // and not just returned true.
    const FileStamp written = StampOf(cutPath);
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    EXPECT_FALSE(StampOf(cutPath) == written) << "the Save wrote";
    const std::string saved = ReadFile(cutPath);
    EXPECT_NE(saved.find(START), std::string::npos) << saved;

    // A console run rewrote the project file before the dialog's OK.
    const std::string changed = saved + "# a console run's line\r\n";
    WriteFile(cutPath, changed);
    // Init reads the file with the console run's line already in it, so the delete keeps that
    // line.
    CGenerateCutModel remove = Model(1, DeleteLastBlock);
    ASSERT_EQ(remove.OnOK(), CGenerateCutModel::OkResult::Close);
    EXPECT_NE(ReadFile(cutPath).find("# a console run's line"), std::string::npos);
    EXPECT_EQ(ReadFile(cutPath).find("topview_mixcoord"), std::string::npos);
    const std::string removed = ReadFile(cutPath);
    // The answer is queued before the Save that asks for it. The dialog's own write must not make
    // the earlier change count as known, or the Save would overwrite it without asking.
    messages.Answer(platform::IDNO);
    EXPECT_FALSE(document->OnFileSave());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("another window or program has changed:\n" + cutPath),
              std::string::npos)
        << messages.Texts()[0];
    // No leaves the file exactly as the dialog wrote it, with the other program's line and without
    // the block.
    EXPECT_EQ(ReadFile(cutPath), removed);
}

// A project file that another writer changed after the dialog read it is not written over,
// and nothing of the write is left in the folder.
TEST_F(GenerateCutTest, AFileChangedAfterItWasReadIsNotWrittenOver) {
    // The stamp stands for the moment the dialog read the file. The write below it makes the stamp
    // out of date, and ReplaceProjectFile has to notice that before it puts anything in place.
    const FileStamp read = StampOf(cutPath);
    WriteFile(cutPath, original + "# another program's line\r\n");
    std::string failure;
    EXPECT_FALSE(document->ReplaceProjectFile(cutPath, "edited\r\n", read, failure));
    EXPECT_EQ(failure, "Another window or program changed " + cutPath +
                           " while it was edited here. Nothing was written: please try again.");
    EXPECT_EQ(ReadFile(cutPath), original + "# another program's line\r\n");
    // The new text is prepared under a name with .tessary-save in it; a refused write must not
    // leave such a file behind.
    for (const auto& entry : std::filesystem::directory_iterator(projectFolder))
        EXPECT_EQ(entry.path().filename().string().find(".tessary-save"), std::string::npos)
            << entry.path();
}

// The project folder moved away, and a new one made at its name, once the write holds its
// lock: the file is judged in the folder held, so that the new folder's file neither passes
// for a change of another writer nor is written over.
TEST_F(GenerateCutTest, AFileWhoseFolderIsMovedIsJudgedInTheFolderHeld) {
    const FileStamp read = StampOf(cutPath);
    // projectFolder ends in a slash, which is cut off so that the moved folder's name can be
    // formed from it.
    const std::string folder = projectFolder.substr(0, projectFolder.size() - 1);
    const std::string moved = folder + "-moved/";
    std::string failure;
    // The first function is held at the named point in the middle of its write; the second then
    // moves the folder and makes the new one before the write goes on.
    const int status = testsupport::RunStoppedAt(
        "TESSARY_TEST_STOP_AT_PROJECT_FILE_CHECK", 1,
        [&] {
            const bool written = document->ReplaceProjectFile(cutPath, "edited\r\n", read, failure);
            // The message is passed on through a file, as the write runs in a process of its own
            // whose variables do not come back. It lies in root, outside the folder that is moved.
            WriteFile(root / "failure.txt", failure);
            return written;
        },
        [&] {
            std::filesystem::rename(folder, moved);
            std::filesystem::create_directory(folder);
            WriteFile(cutPath, "the new folder's");
        });
    const std::string said = ReadFile(root / "failure.txt");
    EXPECT_EQ(said.find("Another window or program changed"), std::string::npos) << said;
    // Two outcomes are right: the write succeeds in the moved folder, or it is refused with a
    // message that speaks of the move.
    EXPECT_TRUE(status == 0 || said.find("moved") != std::string::npos) << status << said;
    EXPECT_EQ(ReadFile(cutPath), "the new folder's");
    // Nothing of the write may turn up in the new folder, not even a temporary file.
    EXPECT_EQ(testsupport::NamesIn(projectFolder), std::set<std::string>{"chip.cut"});
    // The moved file has to match the outcome: edited after a success, untouched after a refusal.
    EXPECT_EQ(ReadFile(moved + "chip.cut"), status == 0 ? "edited\r\n" : original);
}

TEST_F(GenerateCutTest, AFileThatCannotBeWrittenKeepsTheDialogOpen) {
    // A folder stands in the place of the file.
    for (int mode : {AddStartPoint, DeleteLastBlock}) {
        WithBlock(mode == AddStartPoint ? "" : TWO_SECTIONS);
        std::filesystem::remove(cutPath);
        std::filesystem::create_directories(cutPath);
        // Stay leaves the dialog open with its fields, so the input is not lost with the failed
        // write.
        EXPECT_EQ(Model(1, mode).OnOK(), CGenerateCutModel::OkResult::Stay) << mode;
        EXPECT_TRUE(std::filesystem::is_empty(cutPath));
        // Takes the folder away again, so that WithBlock can write a file at this path on the next
        // pass.
        std::filesystem::remove(cutPath);
    }
}

namespace {

// The project folder's entries, a file replaced by one of the same bytes told apart.
testsupport::Entries FolderFiles(const std::string& folder) {
    return testsupport::EntriesIn(folder, {.inodes = true});
}

} // namespace

// "Add start point" and the block commands save the project as a step of their own: after
// an unsaved Move shapes they ask first, and Cancel leaves every file as it was; OK saves
// the moved shape with the start point.
TEST_F(GenerateCutTest, ACommandThatSavesAsksFirstAndCancelWritesNothing) {
    // Gives the fake dialogs what they need to build the generator when an editor command opens
    // it.
    views->dialogs.generator = {document.get(), &editor, &list};
    document->ShowLayers({1, 3});
    list.RefreshLayerGrid();
    // Selects polygon 0 of layer 1, the shape that the queued answer then moves by 1 in x.
    editor.selection.Replace({{1, 0}});
    views->dialogs.moveAnswers = {MoveShapesAnswer{1, 0}};
    editor.RunCommand(MOVE_SHAPES);
    ASSERT_TRUE(document->IsModified());
    // Taken after the move, which changes only the document; from here on each file must stay the
    // same until OK.
    const auto before = FolderFiles(projectFolder);

    // The start point is taken from the place of the right click, which is why the block written
    // at the end reads (1.500000 2.000000).
    editor.rightClickX = 1.5;
    editor.rightClickY = 2;
    for (unsigned command : {ADD_START_POINT, ADD_NEW_BLOCK}) {
        // The messages add up over the whole test, so each command is measured against the count
        // before it.
        const std::size_t shown = messages.Texts().size();
        messages.Answer(platform::IDCANCEL);
        editor.RunCommand(command);
        ASSERT_EQ(messages.Texts().size(), shown + 1) << command;
        const std::string question = messages.Texts().back();
        EXPECT_EQ(messages.Requests().back().kind, platform::MessageKind::OkCancel);
        EXPECT_NE(question.find(command == ADD_START_POINT ? "\"Add start point\" saves"
                                                           : "\"Add new block\" saves"),
                  std::string::npos)
            << question;
        EXPECT_NE(question.find("chip.cut, chip_polygon.txt and its GDSII file"), std::string::npos)
            << question;
        EXPECT_EQ(FolderFiles(projectFolder), before) << command;
        // After Cancel the move is still there and still unsaved, so the next command has to ask
        // again.
        EXPECT_TRUE(document->IsModified());
        EXPECT_FALSE(document->cutFile.HasMixCoord());
    }

    messages.Answer(platform::IDOK);
    editor.RunCommand(ADD_START_POINT);
    // Two questions were cancelled and this is the third; the save itself brings up no further
    // message.
    ASSERT_EQ(messages.Texts().size(), 3u) << messages.Texts().back();
    EXPECT_FALSE(document->IsModified());
    EXPECT_NE(Block().find("start_left_xy=(1.500000 2.000000)"), std::string::npos) << Block();
    CLayerMap saved;
    // Read back from disk into a map of its own, so that the document's copy in memory cannot
    // stand in for the saved one.
    ASSERT_TRUE(saved.ReadGdsText(Project("chip_polygon.txt")));
    EXPECT_EQ(saved.layers.at(1).polygons[0][0].x, 1) << "the moved shape is saved";
    // With nothing unsaved nothing is asked.
    editor.RunCommand(ADD_START_POINT);
    EXPECT_EQ(messages.Texts().size(), 3u) << messages.Texts().back();
}

// "Cut into planes", Preview and "Reorganize GDS Data" save as a step of their own too.
TEST_F(GenerateCutTest, CutIntoPlanesAndPreviewAskBeforeTheySave) {
    // The Preview's simulator is where it is looked for, above the program folder.
    testsupport::WriteStandInProgram(root.Text() + "fabrion", "exit 0\n");
    // Changes a corner directly and sets the flag by hand, which is all these commands need to see
    // unsaved work.
    document->editedLayout.layers.at(1).polygons[0][1].x = 5;
    document->SetModifiedFlag();
    const auto before = FolderFiles(projectFolder);
    // Each name is both the label of the case and the text that the question must quote. Cancel at
    // the question also makes PreparePreview return false.
    for (const auto& [name, command] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"Cut into planes", [&] { list.CutIntoPlanes(); }},
             {"Preview", [&] { EXPECT_FALSE(editor.PreparePreview()); }},
             {"Reorganize GDS Data", [&] { document->OnReorganizeGdsData(); }}}) {
        const std::size_t shown = messages.Texts().size();
        // Queued before the command runs, because the question comes up and is answered within the
        // call.
        messages.Answer(platform::IDCANCEL);
        command();
        ASSERT_EQ(messages.Texts().size(), shown + 1) << name;
        EXPECT_NE(messages.Texts().back().find("\"" + name + "\" saves the project"),
                  std::string::npos)
            << messages.Texts().back();
        EXPECT_EQ(FolderFiles(projectFolder), before) << name;
        EXPECT_TRUE(document->IsModified());
    }
}

// A Preview without its simulator says so, and where it looks for it, before it asks, saves,
// converts or copies anything.
TEST_F(GenerateCutTest, APreviewWithoutItsSimulatorSaysWhereItLooksBeforeAnythingElse) {
    document->editedLayout.layers.at(1).polygons[0][1].x = 5;
    document->SetModifiedFlag();
    const auto before = FolderFiles(projectFolder);
    EXPECT_FALSE(editor.PreparePreview());
    // The whole list is compared: with unsaved changes present, a single message shows that the
    // question about saving was never reached.
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "The process simulator fabrion was not found: a Preview runs " + root.Text() +
                  "fabrion, in the folder above the program folder " + programFolder +
                  ", and looks nowhere else.\n\nNothing was saved, converted or copied: please "
                  "install the simulator there, then start the Preview again."});
    EXPECT_EQ(FolderFiles(projectFolder), before);
    EXPECT_TRUE(document->IsModified());
}
