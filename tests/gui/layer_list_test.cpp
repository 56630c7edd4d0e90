// The layer list without a window: rows in cut-file order, clicks, edits, menu 162, keys,
// row moves, the buttons and the store of the grid into the document.
#include "app/editing/command_table.h"
#include "tests/document/document_fixture.h"
#include "tests/gui/views_fakes.h"

using namespace command;

namespace {

// Drives the layer list through its handlers and compares what three places then hold: the fake
// grid's cells, the document's `editedLayout.layers` (a map by layer number) and its `cutFile`
// entries, whose order the rows follow. Document, list and editor are joined by the views object
// built in SetUp, so changes made by one, such as an Undo, show up in the others. Rows count from
// 1 and are not layer numbers: a test with entries 3, 1, 2 finds layer 2 in row 3.
class LayerListTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Needs the document, so it comes after the base SetUp.
        views = std::make_unique<CTestViews>(*document, list, editor);
    }
    void TearDown() override {
        // The views are a member of this class and are destroyed before the members of the base,
        // so the document must let go of them first.
        document->SetViews(nullptr);
        DocumentTest::TearDown();
    }

    // Layout layers with one square each and cut-file entries in `entryOrder`.
    void MakeLayers(const std::vector<int>& entryOrder) {
        // Entries are added in the order of the calls, which becomes the row order; the layout's
        // map would sort them by number. The number also goes into the shape, so layer 3 gets
        // Rectangle(3, 0, 3.5, 1) and no two layers share one.
        for (int number : entryOrder)
            AddLayer(*document, number, {Rectangle(number, 0, number + 0.5, 1)});
        // The rows are built from the entries here, so a test can address them as soon as the
        // helper returns.
        list.RefreshLayerGrid();
    }
    std::vector<int> EntryOrder() const {
        std::vector<int> numbers;
        document->cutFile.GetLayerNumbers(numbers);
        return numbers;
    }
    // Clears first, so the selection is exactly `rows`, whatever an earlier step left selected.
    void SelectRows(const std::set<int>& rows) {
        grid.ClearSelection();
        for (int row : rows)
            grid.SelectRow(row);
    }
    // Tests take this count before an action and compare the difference, so the size of the
    // history at the start does not matter.
    std::size_t UndoSteps() const { return document->undoHistory.Size(); }
    // Opens a copy of the fixture project `name` (with its polygon text).
    void OpenFixtureProject(const std::string& name) {
        // `copy_file` without options fails if the target exists, so a fixture project can be
        // copied only once into the same project folder.
        for (const std::string& file : {name + ".cut", name + "_polygon.txt"})
            std::filesystem::copy_file(testsupport::FixtureFolder() + "gui/fixtures/" + file,
                                       Project(file));
        // A failing ASSERT leaves only this helper, not the test that called it; the caller has to
        // check the opened state itself.
        ASSERT_TRUE(document->OnOpenDocument(Project(name + ".cut")));
    }

    CTestLayerList list;
    // A reference into `list`, so `list` must stay declared above it.
    CFakeGrid& grid = list.fakeGrid;
    CTestEditor editor;
    // Declared last and therefore destroyed first, while the list and editor it was given still
    // exist.
    std::unique_ptr<CTestViews> views;
};

} // namespace

TEST_F(LayerListTest, RowsFollowTheCutFileEntriesThatHaveALayoutLayer) {
    // The order differs from the sorted one, so rows taken from the layout's map (1, 2, 3) would
    // fail the test.
    MakeLayers({3, 1, 2});
    AddLayer(*document, 4, {Rectangle(0, 0, 1, 1)}, false); // a layer without an entry
    CMaskLayer rowless;
    rowless.layerNumber = 7; // an entry without a layer
    document->cutFile.AddOrUpdateLayer(rowless, false);
    // Layer 2 is the third entry, so its settings are expected in row 3 below.
    CLayoutLayer& second = document->editedLayout.layers.at(2);
    second.name = "gate";
    second.fillMode = 1;
    second.SetVisible(false);
    document->cutFile.FindLayer(2)->polarity = 'p';
    document->cutFile.FindLayer(2)->SetInsert(true);
    list.RefreshLayerGrid();

    EXPECT_EQ(grid.RowLayers(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(grid.GetItemText(3, ILayerGrid::NUMBER), "2");
    EXPECT_EQ(grid.GetItemText(3, ILayerGrid::LABEL), "gate");
    EXPECT_EQ(grid.GetItemBackground(3, ILayerGrid::COLOUR), RGB(0, 0, 255));
    // The tick in the number column stands for "visible", which was switched off for layer 2 only;
    // row 1 stays ticked.
    EXPECT_FALSE(grid.GetCheck(3, ILayerGrid::NUMBER));
    EXPECT_TRUE(grid.GetCheck(3, ILayerGrid::FILL));
    EXPECT_EQ(grid.GetItemText(3, ILayerGrid::PURPOSE), "general");
    EXPECT_EQ(grid.GetItemText(3, ILayerGrid::POLARITY), "p");
    // The bend box mirrors the entry's insert step, not a setting of the layout layer.
    EXPECT_TRUE(grid.GetCheck(3, ILayerGrid::BEND));
    EXPECT_TRUE(grid.GetCheck(1, ILayerGrid::NUMBER));

    std::set<int> ticked, bent;
    ASSERT_TRUE(list.GetAllMaskLayers(ticked));
    ASSERT_TRUE(list.GetBendLayers(bent));
    EXPECT_EQ(ticked, (std::set<int>{3, 1}));
    EXPECT_EQ(bent, std::set<int>{2});
    // Rows 1 and 2 hold layers 3 and 1: the list answers with layer numbers, not rows.
    SelectRows({1, 2});
    EXPECT_EQ(list.GetSelectedMaskLayers(), (std::set<int>{1, 3}));
    // Row 0 and the row after the last give 0, which stands for "no layer".
    EXPECT_EQ(list.GetRowLayerNumber(0), 0);
    EXPECT_EQ(list.GetRowLayerNumber(4), 0);

    grid.window = false;
    // 99 is a marker: without a grid window the call must fail and leave the caller's set as it
    // was.
    ticked = {99};
    EXPECT_FALSE(list.GetAllMaskLayers(ticked));
    EXPECT_EQ(ticked, std::set<int>{99});
}

TEST_F(LayerListTest, ClicksShowHideFillAndBendTheLayer) {
    MakeLayers({1, 2});
    const std::size_t steps = UndoSteps();
    document->SetModifiedFlag(false);

    // The "No." cell: any click hides the shown layer and unticks the box.
    grid.selected.insert({1, ILayerGrid::NUMBER});
    // The box is not toggled beforehand, unlike in the fill and bend cases: here the list itself
    // changes the tick.
    list.OnGridClick(1, ILayerGrid::NUMBER);
    EXPECT_FALSE(document->editedLayout.layers.at(1).visible);
    EXPECT_FALSE(grid.GetCheck(1, ILayerGrid::NUMBER));
    EXPECT_EQ(grid.SelectedRows(), std::set<int>{1});
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(UndoSteps(), steps + 1);
    // The second click is a step of its own, which is why the fill change below ends at steps + 3.
    list.OnGridClick(1, ILayerGrid::NUMBER);
    EXPECT_TRUE(document->editedLayout.layers.at(1).visible);

    // "Fill": a click on the box changes the fill and records it; beside it, nothing.
    grid.Toggle(2, ILayerGrid::FILL);
    list.OnGridClick(2, ILayerGrid::FILL);
    EXPECT_EQ(document->editedLayout.layers.at(2).fillMode, 1);
    EXPECT_EQ(UndoSteps(), steps + 3);
    // No toggle comes before this click, so the box still agrees with the layer's fill mode; the
    // list must take that as no change and add no step.
    list.OnGridClick(2, ILayerGrid::FILL);
    EXPECT_EQ(document->editedLayout.layers.at(2).fillMode, 1);
    EXPECT_EQ(UndoSteps(), steps + 3);

    // "Bend" switches the entry's insert step.
    grid.Toggle(2, ILayerGrid::BEND);
    list.OnGridClick(2, ILayerGrid::BEND);
    EXPECT_TRUE(document->cutFile.FindLayer(2)->HasInsert());
    grid.Toggle(2, ILayerGrid::BEND);
    list.OnGridClick(2, ILayerGrid::BEND);
    EXPECT_FALSE(document->cutFile.FindLayer(2)->HasInsert());
}

TEST_F(LayerListTest, LabelAndPolarityEdits) {
    MakeLayers({1});
    // The cases build on each other and their order matters: the empty text keeps the 'p' of the
    // case before it, and "nx" shows that only the first character counts.
    const struct {
        std::string polarity;
        char expected;
    } cases[] = {{"p", 'p'}, {"", 'p'}, {"nx", 'n'}, {"p", 'p'}};
    for (const auto& [typed, expected] : cases) {
        grid.SetItemText(1, ILayerGrid::POLARITY, typed);
        list.ApplyCellEdit(1, ILayerGrid::POLARITY);
        // The polarity is held twice, in the layout layer and in the cut-file entry, and an edit
        // must change both.
        EXPECT_EQ(document->editedLayout.layers.at(1).polarity, expected) << typed;
        EXPECT_EQ(document->cutFile.FindLayer(1)->polarity, expected) << typed;
    }
    const std::size_t steps = UndoSteps();
    // Quotes, ampersands, a hash and text that looks like an option must all reach the layer name
    // unchanged.
    grid.SetItemText(1, ILayerGrid::LABEL, "metal \"1\" && #x -hole");
    list.ApplyCellEdit(1, ILayerGrid::LABEL);
    EXPECT_EQ(document->editedLayout.layers.at(1).name, "metal \"1\" && #x -hole");
    EXPECT_EQ(UndoSteps(), steps + 1);
    // An edit that ends with the text the layer has is no step: Undo would take nothing back.
    list.ApplyCellEdit(1, ILayerGrid::LABEL);
    EXPECT_EQ(UndoSteps(), steps + 1);
    // A row whose layer is gone changes nothing and creates no layer.
    document->editedLayout.layers.erase(1);
    // The row is still in the grid while its layer is gone. Looking the layer up with the map's
    // `[]` would create it again, which the count below would show.
    list.ApplyCellEdit(1, ILayerGrid::LABEL);
    EXPECT_EQ(document->editedLayout.layers.count(1), 0u);
}

TEST_F(LayerListTest, ColourCellOpensTheColourDialog) {
    MakeLayers({1});
    const std::size_t steps = UndoSteps();
    // The answers are used in order: the first double click is cancelled, the second picks a
    // colour.
    views->dialogs.colourAnswers = {std::nullopt, RGB(10, 20, 30)};
    list.OnGridDoubleClick(1, ILayerGrid::COLOUR);
    // The dialog is opened with the layer's present colour.
    EXPECT_EQ(views->dialogs.colourRequests, std::vector<COLORREF>{RGB(0, 0, 255)});
    EXPECT_EQ(document->editedLayout.layers.at(1).GetColor(), RGB(0, 0, 255));
    EXPECT_EQ(UndoSteps(), steps);
    list.OnGridDoubleClick(1, ILayerGrid::COLOUR);
    EXPECT_EQ(document->editedLayout.layers.at(1).GetColor(), RGB(10, 20, 30));
    EXPECT_EQ(grid.GetItemBackground(1, ILayerGrid::COLOUR), RGB(10, 20, 30));
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(LayerListTest, MovesReorderTheEntriesAndAreOneUndoStepEach) {
    // Each case starts with layer n in row n, so `rows` can be read as layer numbers too. Moving
    // {2, 4} to the top keeps their relative order and gives 2, 4, 1, 3, 5; moving {2, 4} down
    // swaps 2 with 3 and 4 with 5, giving 1, 3, 2, 5, 4. If a selected row is already at the edge,
    // the whole move is dropped: {1, 2} up changes nothing.
    const struct {
        const char* name;
        unsigned command; // 0: a drag
        std::set<int> rows;
        // Signed distance in rows from the selected one: row 5 with -3 lands in row 2.
        int drag;
        std::vector<int> order;
        // The selection travels with the moved layers; it is checked only for cases that move
        // something.
        std::set<int> selectedAfter;
    } cases[] = {
        {"top", MOVE_HIGHLIGHT_TOP, {2, 4}, 0, {2, 4, 1, 3, 5}, {1, 2}},
        {"bottom", MOVE_HIGHLIGHT_BOTTOM, {1, 3}, 0, {2, 4, 5, 1, 3}, {4, 5}},
        {"up", MOVE_HIGHLIGHT_UP, {2, 3}, 0, {2, 3, 1, 4, 5}, {1, 2}},
        {"down", MOVE_HIGHLIGHT_DOWN, {2, 4}, 0, {1, 3, 2, 5, 4}, {3, 5}},
        {"up with row 1", MOVE_HIGHLIGHT_UP, {1, 2}, 0, {1, 2, 3, 4, 5}, {1, 2}},
        {"down with the last row", MOVE_HIGHLIGHT_DOWN, {5}, 0, {1, 2, 3, 4, 5}, {5}},
        {"drag 5 to 2", 0, {5}, -3, {1, 5, 2, 3, 4}, {2}},
        {"drag 1 to 3", 0, {1}, 2, {2, 3, 1, 4, 5}, {3}},
    };
    for (const auto& c : cases) {
        // Layers and entries are separate stores, so both must be emptied before the next case
        // fills them again.
        document->editedLayout.layers.clear();
        document->cutFile.ClearLayers();
        MakeLayers({1, 2, 3, 4, 5});
        // Restarted after the layers are made, so that the single Undo below returns to 1, 2, 3,
        // 4, 5 and not to a state from before.
        document->StartFreshHistory();
        document->SetModifiedFlag(false);
        const std::size_t steps = UndoSteps();
        SelectRows(c.rows);
        if (c.command != 0)
            EXPECT_TRUE(list.RunCommand(c.command));
        else
            list.OnGridRowDragged(c.drag);
        EXPECT_EQ(EntryOrder(), c.order) << c.name;
        EXPECT_EQ(grid.RowLayers(), c.order) << c.name;
        // A move that leaves the order as it was must neither mark the document as changed nor add
        // a step.
        const bool moved = c.order != std::vector<int>{1, 2, 3, 4, 5};
        EXPECT_EQ(document->IsModified(), moved) << c.name;
        EXPECT_EQ(UndoSteps(), steps + (moved ? 1 : 0)) << c.name;
        if (moved) {
            EXPECT_EQ(grid.SelectedRows(), c.selectedAfter) << c.name;
            // The order is part of the project: Undo puts the rows back.
            document->Undo();
            EXPECT_EQ(EntryOrder(), (std::vector<int>{1, 2, 3, 4, 5})) << c.name;
            EXPECT_EQ(grid.RowLayers(), (std::vector<int>{1, 2, 3, 4, 5})) << c.name;
        }
    }
}

// MakeLayers is not used here because entry 9, which has no row, has to stand between entries 1
// and 2: the entries start as 1, 9, 2, 3 and the rows as 1, 2, 3.
TEST_F(LayerListTest, AMoveLeavesEntriesWithoutARowInTheirPlaces) {
    AddLayer(*document, 1, {Rectangle(0, 0, 1, 1)});
    CMaskLayer rowless;
    rowless.layerNumber = 9;
    document->cutFile.AddOrUpdateLayer(rowless, false);
    AddLayer(*document, 2, {Rectangle(0, 0, 1, 1)});
    AddLayer(*document, 3, {Rectangle(0, 0, 1, 1)});
    list.RefreshLayerGrid();
    ASSERT_EQ(grid.RowLayers(), (std::vector<int>{1, 2, 3}));

    SelectRows({3});
    // The rows become 3, 1, 2 and are dealt out to the places that belong to rows, the first,
    // third and fourth. Entry 9 keeps the second place, which gives 3, 9, 1, 2.
    list.RunCommand(MOVE_HIGHLIGHT_TOP);
    EXPECT_EQ(EntryOrder(), (std::vector<int>{3, 9, 1, 2}));
    EXPECT_EQ(grid.RowLayers(), (std::vector<int>{3, 1, 2}));
    // Row 2 now holds layer 1, so moving it down swaps layers 1 and 2 across the last two places.
    SelectRows({2});
    list.RunCommand(MOVE_HIGHLIGHT_DOWN);
    EXPECT_EQ(EntryOrder(), (std::vector<int>{3, 9, 2, 1}));
}

TEST_F(LayerListTest, GridKeys) {
    MakeLayers({1, 2, 3});
    SelectRows({2});
    // Without the second argument an arrow key is not handled: false is returned and the order
    // stays.
    EXPECT_FALSE(list.OnGridKeyDown(GridKey::Up, false));
    EXPECT_EQ(EntryOrder(), (std::vector<int>{1, 2, 3}));
    // The presses follow one another with layer 2 selected throughout. It goes from row 2 to 1,
    // back to 2, then to 3, and Left takes it from row 3 to row 1 in one press.
    const struct {
        GridKey key;
        std::vector<int> order;
    } moves[] = {{GridKey::Up, {2, 1, 3}},
                 {GridKey::Down, {1, 2, 3}},
                 {GridKey::Right, {1, 3, 2}},
                 {GridKey::Left, {2, 1, 3}}};
    for (const auto& [key, order] : moves) {
        EXPECT_TRUE(list.OnGridKeyDown(key, true));
        EXPECT_EQ(EntryOrder(), order);
    }
    EXPECT_TRUE(list.OnGridKeyDown(GridKey::Escape, false));
    EXPECT_TRUE(grid.selected.empty());
    // Escape has just emptied the selection, so Delete only shows the message, yet the key still
    // counts as handled.
    EXPECT_TRUE(list.OnGridKeyDown(GridKey::Delete, true));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please select one layer at least!"});
    EXPECT_FALSE(list.OnGridKeyDown(GridKey::Other, true));
}

TEST_F(LayerListTest, DeleteAsksAndRemovesLayersAndEntries) {
    MakeLayers({1, 2, 3});
    const std::size_t steps = UndoSteps();
    // An entry in the editor's selection, which must be gone once the layers are deleted.
    editor.selection.emplace(1, 0);
    SelectRows({1, 2});
    // Cancels the first request only; no answer is queued for the second delete, which goes
    // through.
    messages.Answer(platform::IDCANCEL);
    list.RunCommand(DELETE_LAYERS);
    EXPECT_EQ(messages.Texts().back(), "The selected layer will be deleted!");
    EXPECT_EQ(messages.Requests().back().kind, platform::MessageKind::OkCancel);
    EXPECT_EQ(document->editedLayout.layers.size(), 3u);

    SelectRows({1, 2});
    list.RunCommand(DELETE_LAYERS);
    // The counts add up to 0 only if both layers are gone.
    EXPECT_EQ(document->editedLayout.layers.count(1) + document->editedLayout.layers.count(2), 0u);
    EXPECT_EQ(EntryOrder(), std::vector<int>{3});
    EXPECT_EQ(grid.RowLayers(), std::vector<int>{3});
    EXPECT_TRUE(editor.selection.empty());
    EXPECT_TRUE(document->IsModified());
    // Two layers deleted together make one step, and the cancelled attempt made none.
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(LayerListTest, UndoOfADeleteBringsTheLayersBackAsSaved) {
    OpenFixtureProject("undo_layers");
    // Also stops the test if the fixture project did not open.
    ASSERT_EQ(grid.RowLayers(), (std::vector<int>{1, 2, 3, 4}));
    // Layer 3 carries every setting: purpose, polarity, a step, controls, a label, its
    // colour and a hidden state.
    list.OnGridClick(3, ILayerGrid::NUMBER);
    grid.SetItemText(3, ILayerGrid::LABEL, "gate");
    list.ApplyCellEdit(3, ILayerGrid::LABEL);
    ASSERT_TRUE(document->OnFileSave());
    // The project as it opens and saves from then on (a hidden layer's line comes first).
    ASSERT_TRUE(document->OnOpenDocument(Project("undo_layers.cut")));
    // The order after reopening is read from the grid, not assumed, because the hidden layer 3 may
    // have changed its place.
    const std::vector<int> rows = grid.RowLayers();
    ASSERT_EQ(std::set<int>(rows.begin(), rows.end()), (std::set<int>{1, 2, 3, 4}));
    // Turns the index into a row that counts from 1: if layer 3 comes first, its index is 0 and
    // its row is 1. The check above guarantees that it is found.
    const int third = int(std::find(rows.begin(), rows.end(), 3) - rows.begin()) + 1;
    document->SetModifiedFlag();
    ASSERT_TRUE(document->OnFileSave());
    // The reference texts come from the program's own save, so the later comparisons set one save
    // against another and not against the fixture's formatting.
    const std::string cut = ReadProject("undo_layers.cut");
    const std::string polygons = ReadProject("undo_layers_polygon.txt");
    // Makes sure the reference really holds layer 3's control and step lines; if both texts lacked
    // them, the comparison would prove nothing.
    ASSERT_NE(cut.find("etch_control layer=3 mater=oxide depth=0.2"), std::string::npos);
    ASSERT_NE(cut.find("#fabrion_cmd_layer3 deposit"), std::string::npos);

    struct Case {
        std::set<int> rows;
        // Each string ends with U, so every case finishes with all four layers restored. Deleting
        // two rows and running "URU" shows 4, 2 and 4 rows.
        std::string moves; // U: Undo, R: Redo
    };
    // Layer 3 alone; two rows; every row at once.
    for (const Case& c : {Case{{third}, "U"}, Case{{2, 3}, "URU"}, Case{{1, 2, 3, 4}, "URURU"}}) {
        SCOPED_TRACE(c.moves);
        SelectRows(c.rows);
        list.RunCommand(DELETE_LAYERS);
        ASSERT_EQ(grid.RowLayers().size(), 4 - c.rows.size());
        for (char move : c.moves) {
            move == 'U' ? document->Undo() : document->Redo();
            const std::vector<int> shown = grid.RowLayers();
            // Entries and rows must agree after every move, not just at the end.
            EXPECT_EQ(EntryOrder(), shown);
            EXPECT_EQ(shown.size(), move == 'U' ? 4 : 4 - c.rows.size());
        }
        EXPECT_EQ(grid.RowLayers(), rows);
        ASSERT_TRUE(document->OnFileSave());
        // The whole file must match, so a lost setting or a changed order of lines is noticed even
        // if the grid looks right.
        EXPECT_EQ(ReadProject("undo_layers.cut"), cut);
        EXPECT_EQ(ReadProject("undo_layers_polygon.txt"), polygons);

        // Reopening shows that the restored settings survive the file, and gives the next case the
        // saved project to start from. The row order is asserted because `third` is used again.
        ASSERT_TRUE(document->OnOpenDocument(Project("undo_layers.cut")));
        ASSERT_EQ(grid.RowLayers(), rows);
        EXPECT_EQ(grid.GetItemText(third, ILayerGrid::LABEL), "gate");
        EXPECT_EQ(grid.GetItemText(third, ILayerGrid::PURPOSE), "etch");
        EXPECT_EQ(grid.GetItemText(third, ILayerGrid::POLARITY), "p");
        EXPECT_FALSE(grid.GetCheck(third, ILayerGrid::NUMBER));
        // In a COLORREF blue is the high byte of the three: 255 * 65536 = 16711680, the same as
        // RGB(0, 0, 255).
        EXPECT_EQ(grid.GetItemBackground(third, ILayerGrid::COLOUR), COLORREF(16711680));
    }
}

TEST_F(LayerListTest, MenuPropertyInsertAndExport) {
    MakeLayers({4, 6});
    // A click outside the cells with nothing selected: the delete item is disabled in addition to
    // the removed items.
    list.OnGridRightClick(-1, -1);
    ASSERT_EQ(list.menuDisabled.size(), 1u);
    std::set<unsigned> disabled(RemovedLayerMenuItems().begin(), RemovedLayerMenuItems().end());
    disabled.insert(DELETE_LAYERS);
    EXPECT_EQ(list.menuDisabled[0], disabled);

    // A right click on a row outside the selection selects that row.
    list.menuAnswer = INSERT_EMPTY_LAYER;
    views->dialogs.sheetAnswers = {5};
    list.OnGridRightClick(1, ILayerGrid::LABEL);
    EXPECT_EQ(grid.SelectedRows(), std::set<int>{1});
    // With a row selected the second menu offers the delete item.
    EXPECT_EQ(list.menuDisabled[1].count(DELETE_LAYERS), 0u);
    ASSERT_EQ(views->dialogs.sheetRequests.size(), 1u);
    EXPECT_EQ(views->dialogs.sheetRequests[0].layer, 5); // the first row's layer plus one
    EXPECT_EQ(views->dialogs.sheetRequests[0].kind, LayerSheetRequest::NewLayer);
    // The new layer's row goes to the end, not next to the clicked row.
    EXPECT_EQ(grid.RowLayers(), (std::vector<int>{4, 6, 5}));

    // Each of the two commands refuses two selected rows with its own text, so the order of the
    // messages follows the order of the calls.
    SelectRows({1, 2});
    list.RunCommand(LAYER_PROPERTY);
    list.RunCommand(EXPORT_LAYER);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Please select one layer!",
                                                          "Please select only one layer!"}));
    SelectRows({2});
    list.RunCommand(EXPORT_LAYER);
    // Row 2 is passed on as layer number 6.
    EXPECT_EQ(views->dialogs.exported, std::vector<std::set<int>>{{6}});
    views->dialogs.sheetAnswers = {6};
    list.RunCommand(LAYER_PROPERTY);
    ASSERT_EQ(views->dialogs.sheetRequests.size(), 2u);
    EXPECT_EQ(views->dialogs.sheetRequests[1].layer, 6);
    EXPECT_EQ(views->dialogs.sheetRequests[1].page, 1);
    // The sheet receives the four corners of the layer's rectangle.
    EXPECT_EQ(views->dialogs.sheetRequests[1].polygon.size(), 4u);
    // The layer must not stay highlighted after the command has returned.
    EXPECT_FALSE(document->editedLayout.layers.at(6).highlighted);
}

TEST_F(LayerListTest, StoreWritesTheGridAndAddsNoUndoStep) {
    MakeLayers({1, 2, 3});
    AddLayer(*document, 4, {}); // an empty layer
    list.RefreshLayerGrid();
    // The empty layer starts ticked; only then does the unticked box after the store show that the
    // store cleared it.
    ASSERT_TRUE(grid.GetCheck(4, ILayerGrid::NUMBER));
    // Differs from the defaults checked at the end of the test, so a store that overwrote an
    // existing substrate would be noticed.
    Zentri::Command::CCommandBase substrate("substrate thick=2 mater=oxide", "=");
    document->cutFile.SetSubstrate(substrate);
    // These cells are set without the list's edit or click handlers, so the document learns of
    // them only through the store.
    grid.SetItemText(1, ILayerGrid::LABEL, "poly");
    grid.SetItemText(2, ILayerGrid::POLARITY, "p");
    grid.SetCheck(3, ILayerGrid::BEND, true);
    grid.SetCheck(2, ILayerGrid::NUMBER, false);
    const std::size_t steps = UndoSteps();

    // A save stores the grid and records it in the current step: the store adds none, so
    // that an Undo after the save takes back the last change.
    list.StoreLayersInDocument();
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(document->cutFile.GetSubstrate().Format(0), substrate.Format(0));
    // The expected text ends with a space because Format puts one after each part.
    EXPECT_EQ(document->cutFile.GetHoriMeshRatio().Format(0), "hori_mesh_ratio small_size=0.3 ");
    EXPECT_EQ(document->cutFile.GetVertMeshRatio().Format(0), "vert_mesh_ratio small_size=0.3 ");
    EXPECT_EQ(document->editedLayout.layers.at(1).name, "poly");
    EXPECT_EQ(document->cutFile.FindLayer(2)->polarity, 'p');
    EXPECT_TRUE(document->cutFile.FindLayer(3)->HasInsert());
    EXPECT_FALSE(grid.GetCheck(4, ILayerGrid::NUMBER)); // the empty layer is unticked
    const auto& layers = document->editedLayout.layers;
    EXPECT_TRUE(layers.at(1).visible && layers.at(3).visible);
    // Layer 2 is hidden because its box was unticked, layer 4 because it has no shapes.
    EXPECT_FALSE(layers.at(2).visible || layers.at(4).visible);
    // The tick is also stored in the entry's `used` flag, next to the layer's visibility.
    EXPECT_TRUE(document->cutFile.FindLayer(1)->used);
    EXPECT_FALSE(document->cutFile.FindLayer(2)->used);

    // A project without a substrate gets the defaults on its next store.
    document->cutFile.SetSubstrate(Zentri::Command::CCommandBase());
    list.StoreLayersInDocument();
    EXPECT_EQ(document->cutFile.GetSubstrate().Format(0),
              "substrate hori_mesh=10 vert_mesh=10 thick=5 mater=silicon ");
}

TEST_F(LayerListTest, Buttons) {
    MakeLayers({1, 2});
    list.OnButton(layerbutton::ALL_LAYERS_OFF);
    EXPECT_FALSE(document->editedLayout.layers.at(1).visible);
    EXPECT_FALSE(document->editedLayout.layers.at(2).visible);
    list.OnButton(layerbutton::ALL_LAYERS_ON);
    EXPECT_TRUE(document->editedLayout.layers.at(2).visible);
    EXPECT_TRUE(document->IsModified());

    // One button drives two flags, that of the cut planes and that of the added cuts, and they
    // must change together.
    list.OnButton(layerbutton::CUT_LINES_ON_OFF);
    EXPECT_FALSE(document->cutPlanes.visible);
    EXPECT_FALSE(document->cutFile.GetAddCuts().visible);
    list.OnButton(layerbutton::CUT_LINES_ON_OFF);
    EXPECT_TRUE(document->cutPlanes.visible && document->cutFile.GetAddCuts().visible);

    CGrid hidden;
    hidden.shown = 0;
    views->dialogs.gridAnswers = {hidden};
    list.OnButton(layerbutton::GRID_PROPERTIES);
    EXPECT_EQ(document->ruler.grid.shown, 0);
    // Switched off by hand, so that the check below can only pass if the button turns it on again.
    document->ruler.shown = false;
    views->dialogs.gridAnswers = {CGrid{}};
    list.OnButton(layerbutton::GRID_PROPERTIES);
    EXPECT_TRUE(document->ruler.shown) << "a shown grid switches the ruler on";

    // The simulation area needs a saved project; the add-cut tool switches the view's mode.
    list.OnButton(layerbutton::SIMULATION_AREA);
    EXPECT_EQ(editor.editMode, editmode::SIMULATION_AREA);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please save the project first!"});
    list.OnButton(layerbutton::ADD_CUT_PLANES);
    EXPECT_EQ(editor.editMode, editmode::ADD_CUT);
    list.OnButton(layerbutton::BASIC_MESH);
    EXPECT_TRUE(views->dialogs.sheet.shown);
    EXPECT_EQ(views->dialogs.sheet.activePage, ICutFileSheet::PAGE_SUBSTRATE);
    list.OnButton(layerbutton::MASK_LOCATION_2D);
    EXPECT_EQ(views->dialogs.cutPlaneSelections, 1);

    // Without layers there is no extent to take the area from, and it becomes 0 to 10 in both
    // directions.
    document->editedLayout.layers.clear();
    list.OnButton(layerbutton::DEFAULT_AREA);
    float x0, x1, y0, y1;
    document->cutFile.GetXRange(x0, x1);
    document->cutFile.GetYRange(y0, y1);
    // Comparing floats exactly is fine here, as 0 and 10 have exact float values.
    EXPECT_EQ(std::vector<float>({x0, x1, y0, y1}), std::vector<float>({0, 10, 0, 10}));
}

TEST_F(LayerListTest, InApplicationModeOneTheStoreLeavesPolarityAndBend) {
    CTestLayerList modeOne(1);
    // This second list is not part of the fixture's views, so it is given the document by hand.
    modeOne.SetDocument(document.get());
    MakeLayers({1});
    // MakeLayers refreshes only the fixture's own list; this one has its own fake grid and would
    // have no rows.
    modeOne.RefreshLayerGrid();
    // Set after the refresh, so the grid's bend box is still unticked. A store that wrote the box
    // back would remove the insert step.
    document->cutFile.FindLayer(1)->SetInsert(true);
    modeOne.fakeGrid.SetItemText(1, ILayerGrid::POLARITY, "p");
    modeOne.fakeGrid.SetItemText(1, ILayerGrid::LABEL, "field");
    modeOne.StoreLayersInDocument();
    // The label does arrive, which shows that the store ran and left out only polarity and bend.
    EXPECT_EQ(document->editedLayout.layers.at(1).name, "field");
    EXPECT_EQ(document->cutFile.FindLayer(1)->polarity, 'n');
    EXPECT_TRUE(document->cutFile.FindLayer(1)->HasInsert());
}
