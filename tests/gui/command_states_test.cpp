// The frame's commands without a window: the texts of those no menu offers, the update
// rules for each document state, and the edit modes the tool commands set.
#include "app/editing/command_states.h"
#include "app/editing/command_table.h"
#include "tests/document/document_fixture.h"
#include "tests/gui/views_fakes.h"

using namespace command;

// Looks each command up by its numeric id and compares the entry's own id as well as its texts, so
// an entry that belongs to another command fails even where the texts agree.
TEST(FrameCommandTexts, CommandsNoMenuOffersKeepTheirPromptsAndTooltips) {
    struct Case {
        unsigned id;
        const char* prompt;
        const char* tooltip;
    };
    const Case cases[] = {
        {32896, "Zoom drawing with mouse", "Zoom mouse"},
        {32831, "Drag simulation area", " Simulation area"},
        {32909, "Please select the cut line!", "2D mask location"},
        {32907, "Please define the segmented mesh!", "Segmented mesh define"},
        {32910, "Customize z planes", " z planes"},
        {32786, "3D-Input", "3D-Input"},
        {32813, "Run halvex.exe/nHalvex", ""},
        {32849, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindCommandText(c.id).id, c.id);
        EXPECT_EQ(FindCommandText(c.id).prompt, c.prompt) << c.id;
        EXPECT_EQ(FindCommandText(c.id).tooltip, c.tooltip) << c.id;
    }
    // This command's prompt and tooltip are both empty, so its menu text is the one visible
    // wording the test can hold it to.
    EXPECT_EQ(FindCommandText(32849).menuText, "Fabrion Simulation");
}

namespace {

// Puts the fake views around the base fixture's document, so the update rules can be asked
// directly. The views are declared last and so are destroyed before the list and editor they were
// built from.
class CommandStatesTest : public DocumentTest {
protected:
    void SetUp() override {
        // The base class has to run first: the next line dereferences the document.
        DocumentTest::SetUp();
        views = std::make_unique<CTestViews>(*document, list, editor);
    }
    void TearDown() override {
        // The views are a member and outlive this method, so the document's pointer to them is
        // cleared before the base class tears down.
        document->SetViews(nullptr);
        DocumentTest::TearDown();
    }
    // Asks for the state afresh on each call, always with the fixture's editor; a check without a
    // layout view has to call GetCommandState itself.
    CommandState State(unsigned id, int appMode = 0) const {
        return GetCommandState(id, document.get(), &editor, appMode);
    }
    void AddCutLine() { document->cutPlanes.lines.emplace_back(); }

    CTestLayerList list;
    CTestEditor editor;
    std::unique_ptr<CTestViews> views;
};

} // namespace

// One document is taken through its states in order, and each block builds on what the previous
// one left, so the blocks can't be reordered.
TEST_F(CommandStatesTest, EnabledStatesFollowTheDocument) {
    const unsigned byLayers[] = {CUT_FILE_PROPERTIES, SIMULATION_AREA, SEGMENTED_MESH};
    const unsigned byCutLines[] = {MASK_LOCATION, CUSTOMIZE_Z_PLANES};
    // An empty, unsaved project.
    for (unsigned id : byLayers)
        EXPECT_FALSE(State(id).enabled) << id;
    for (unsigned id : byCutLines)
        EXPECT_FALSE(State(id).enabled) << id;
    for (unsigned id : {INPUT_3D, OPEN_FOLDER, VIEW_TEMPLATE, EDIT_UNDO, EDIT_REDO})
        EXPECT_FALSE(State(id).enabled) << id;
    for (unsigned id : {ZOOM_FACTOR, ZOOM_IN, CUT_INTO_PLANES, HALVEX, FABRION_SIMULATION,
                        VERITANE_VIEW, IMPORT_LAYER_FILE, GRID_PROPERTIES, GLOBAL_SETTINGS})
        EXPECT_TRUE(State(id).enabled) << id;

    MakeTwoLayerProject();
    for (unsigned id : byLayers)
        EXPECT_TRUE(State(id).enabled) << id;
    for (unsigned id : {INPUT_3D, OPEN_FOLDER, EDIT_UNDO})
        EXPECT_TRUE(State(id).enabled) << id;
    // Mode 1 has no cut-file properties and no simulation area.
    EXPECT_FALSE(State(CUT_FILE_PROPERTIES, 1).enabled);
    EXPECT_FALSE(State(SIMULATION_AREA, 1).enabled);
    EXPECT_TRUE(State(SEGMENTED_MESH, 1).enabled);

    // The save wrote the process deck.
    EXPECT_TRUE(State(VIEW_TEMPLATE).enabled);
    // The file is removed and rewritten behind the document's back, which shows that the rule
    // follows the file on disk and not a flag set by the save.
    std::filesystem::remove(Project("temp.in"));
    EXPECT_FALSE(State(VIEW_TEMPLATE).enabled);
    testsupport::WriteFile(Project("temp.in"), "init\r\n");
    EXPECT_TRUE(State(VIEW_TEMPLATE).enabled);

    // Asked again now that layers exist: layers alone must not enable these commands, so the
    // change after AddCutLine comes from the cut line.
    for (unsigned id : byCutLines)
        EXPECT_FALSE(State(id).enabled) << id;
    AddCutLine();
    for (unsigned id : byCutLines)
        EXPECT_TRUE(State(id).enabled) << id;
    // Without a layout view its commands have no target.
    EXPECT_FALSE(GetCommandState(MASK_LOCATION, document.get(), nullptr, 0).enabled);
}

TEST_F(CommandStatesTest, ChecksFollowTheFlagsAndTheEditMode) {
    // The grid's own flag stays 1 from here on, so only the ruler's flag can change the grid's
    // check mark.
    document->ruler.grid.shown = 1;
    document->ruler.shown = false;
    EXPECT_FALSE(State(SHOW_GRID).checked) << "the grid shows only with the ruler";
    document->ruler.shown = true;
    EXPECT_TRUE(State(SHOW_GRID).checked);
    EXPECT_TRUE(State(SHOW_RULER).checked);
    document->cutPlanes.visible = false;
    EXPECT_FALSE(State(DISPLAY_CUT_PLANES).checked);
    EXPECT_TRUE(State(DISPLAY_CUT_PLANES).checkable);
    // All three directions are compared at once, so a second check mark beside ZOOM_Y would fail
    // too.
    editor.SetZoomDirection(2);
    EXPECT_EQ(
        std::vector<bool>({State(ZOOM_X).checked, State(ZOOM_Y).checked, State(ZOOM_XY).checked}),
        std::vector<bool>({false, true, false}));

    struct Case {
        unsigned id;
        unsigned mode;
    };
    // Each tool command switched on from select mode, and the mode word it leaves.
    const Case cases[] = {
        {ZOOM_WINDOW, 0x8},      {ZOOM_MOUSE, 0x1000},   {DRAW_POLYGON, 0x100},
        {DRAW_RECTANGLE, 0x200}, {DRAW_CIRCLE, 0x400},   {DRAW_ARC, 0x800},
        {MASK_LOCATION, 0x2001}, {SIMULATION_AREA, 0x2}, {SELECT, 0x1},
    };
    for (const Case& c : cases) {
        // Every case starts from select mode, because a tool that is already on may toggle off,
        // and with something selected, so that a cleared selection can be noticed.
        editor.editMode = editmode::SELECT;
        editor.selection.emplace(1, 0);
        editor.OnToolCommand(c.id);
        // The whole mode word is compared, so a stray bit fails. MASK_LOCATION leaves 0x2001,
        // which is 0x2000 together with the 0x1 that SELECT leaves.
        EXPECT_EQ(editor.editMode, c.mode) << c.id;
        EXPECT_TRUE(State(c.id).checkable);
        EXPECT_TRUE(State(c.id).checked) << c.id;
        if (c.id == MASK_LOCATION) {
            EXPECT_TRUE(editor.selection.empty());
        }
    }
    // A toggle switches back to select; the simulation area does not toggle.
    for (unsigned id : {ZOOM_MOUSE, MASK_LOCATION}) {
        // The last case above left select mode, so ZOOM_MOUSE goes from 0x1 to 0x1000 and back,
        // which gives MASK_LOCATION the same start.
        editor.OnToolCommand(id);
        editor.OnToolCommand(id);
        EXPECT_EQ(editor.editMode, editmode::SELECT) << id;
    }
    editor.OnToolCommand(SIMULATION_AREA);
    editor.OnToolCommand(SIMULATION_AREA);
    EXPECT_EQ(editor.editMode, editmode::SIMULATION_AREA);
}
