// The layout view without a window: the edit-mode word, picking, window selection, the
// drawing tools, zoom window, keys, context menu 164 and the polygon commands.
#include "app/editing/command_table.h"
#include "app/model/string_utils.h"
#include "tests/gui/layout_editor_fixture.h"
#include "tests/support/hang_guard.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

using namespace command;

// Sends mouse input, keys and command numbers straight to the layout view and reads the outcome
// from its edit mode, selection and drawn polygon, from the document, and from what the scripted
// dialogs recorded. Answers to dialogs and message boxes are queued before the call that asks for
// them, and the requests are checked afterwards. Positions are mostly given in layout units, which
// the fixture turns into pixels at four per unit, so ten pixels are 2.5 units. Many tests compare
// the undo count before and after, since a command should add one step or none.
TEST_F(LayoutEditorTest, ToolCommandsAndTheSelectBit) {
    const struct {
        unsigned command;
        unsigned mode;
    } steps[] = {{DRAW_POLYGON, 0x100},   {DRAW_POLYGON, 0x1},  {ZOOM_WINDOW, 0x8},
                 {DRAW_RECTANGLE, 0x200}, {DRAW_CIRCLE, 0x400}, {DRAW_ARC, 0x800},
                 {DRAW_ARC, 0x1},         {ZOOM_WINDOW, 0x8},   {SELECT, 0x1}};
    // All steps run on one editor, so their order matters: the second DRAW_POLYGON finds 0x100
    // already set and falls back to select, 0x1, and the second DRAW_ARC does the same.
    for (const auto& [command, mode] : steps) {
        EXPECT_TRUE(editor.OnToolCommand(command));
        EXPECT_EQ(editor.editMode, mode) << command;
    }
    // A command that is no tool is declined, which leaves it to the caller.
    EXPECT_FALSE(editor.OnToolCommand(COPY_POLYGONS));

    // Every tool bit but select and the 2D mask location leaves select mode.
    for (unsigned bit = 1; bit <= 0x2000; bit <<= 1) {
        editor.editMode = bit;
        // Each bit is tried alone. 0x40 and 0x80 are the bits that SetConverterMode sets below,
        // and they count as select mode as well.
        const bool select = bit == 0x1 || bit == 0x40 || bit == 0x80 || bit == 0x2000;
        EXPECT_EQ(editor.IsSelectMode(), select) << std::hex << bit;
    }

    // The two converter bits replace each other: 0x81 becomes 0x41. A drawing tool keeps its bit,
    // 0x100 to 0x180, while a mode with no tool at all gains the select bit, 0x0 to 0x41.
    const struct {
        unsigned before;
        bool viewsOnly;
        unsigned after;
    } runs[] = {{0x1, false, 0x81}, {0x81, true, 0x41}, {0x100, false, 0x180}, {0x0, true, 0x41}};
    for (const auto& [before, viewsOnly, after] : runs) {
        editor.editMode = before;
        editor.SetConverterMode(viewsOnly);
        EXPECT_EQ(editor.editMode, after) << std::hex << before;
    }

    // The drawing tools drop the polygon being drawn; the zoom window keeps it.
    editor.drawingPolygon = Rectangle(0, 0, 1, 1);
    editor.OnToolCommand(ZOOM_WINDOW);
    EXPECT_EQ(editor.drawingPolygon.size(), 4u);
    editor.OnToolCommand(DRAW_RECTANGLE);
    EXPECT_TRUE(editor.drawingPolygon.empty());
    // The closed flag has to be reset along with the points, or the next polygon would start out
    // as closed.
    EXPECT_EQ(editor.drawingPolygon.closed, 0);
}

// The point (15, 15) lies in all three rectangles of layer 1, and index 1 is the smallest. Layer 3
// covers the point too but is hidden, so it must not appear.
TEST_F(LayoutEditorTest, PickingTakesTheInnermostPolygonOfEachVisibleLayer) {
    AddLayer(*document, 1,
             {Rectangle(0, 0, 40, 40), Rectangle(10, 10, 20, 20), Rectangle(-5, -5, 45, 45)});
    AddLayer(*document, 2, {Rectangle(5, 5, 30, 30)});
    AddLayer(*document, 3, {Rectangle(0, 0, 40, 40)}).SetVisible(false);
    const MouseInput inside = At(15, 15);

    // Without Ctrl the pick replaces the selection with one polygon per layer and asks nothing.
    editor.PickAtPoint(inside.x, inside.y, false);
    EXPECT_EQ(editor.selection, (Selection{{1, 1}, {2, 0}}));

    // Ctrl toggles the one chosen in "Layer select".
    Dialogs().layerSelectAnswers = {PolygonRef{2, 0}, std::nullopt, PolygonRef{2, 0}};
    // The dialog answers with a polygon already selected, so it is taken out; the third answer
    // further down puts it back.
    editor.PickAtPoint(inside.x, inside.y, true);
    EXPECT_EQ(editor.selection, (Selection{{1, 1}}));
    ASSERT_EQ(Dialogs().layerSelectRequests.size(), 1u);
    EXPECT_EQ(Dialogs().layerSelectRequests[0], (std::vector<PolygonRef>{{1, 1}, {2, 0}}));
    editor.PickAtPoint(inside.x, inside.y, true); // cancelled
    EXPECT_EQ(editor.selection, (Selection{{1, 1}}));
    editor.PickAtPoint(inside.x, inside.y, true);
    EXPECT_EQ(editor.selection, (Selection{{1, 1}, {2, 0}}));
    const MouseInput empty = At(100, 50);
    // With Ctrl, a click on empty ground neither asks nor changes the selection, so the request
    // count stays at three. Without Ctrl the same click clears it.
    editor.PickAtPoint(empty.x, empty.y, true);
    EXPECT_EQ(editor.selection, (Selection{{1, 1}, {2, 0}}));
    EXPECT_EQ(Dialogs().layerSelectRequests.size(), 3u);
    editor.PickAtPoint(empty.x, empty.y, false);
    EXPECT_TRUE(editor.selection.empty());
}

// Three layers overlap at the click, so the view has to ask. The three queued answers serve the
// first click, the cancelled second click and the Ctrl-click, in that order.
TEST_F(LayoutEditorTest, AClickOverSeveralLayersSelectsOnlyThePolygonChosenInLayerSelect) {
    AddLayer(*document, 1, {Rectangle(0, 0, 40, 40)});
    AddLayer(*document, 2, {Rectangle(5, 5, 30, 30)});
    AddLayer(*document, 3, {Rectangle(10, 10, 20, 20)});
    Dialogs().layerSelectAnswers = {PolygonRef{2, 0}, std::nullopt, PolygonRef{3, 0}};

    Click(At(15, 15));
    EXPECT_EQ(Dialogs().layerSelectRequests.back(),
              (std::vector<PolygonRef>{{1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(editor.selection, (Selection{{2, 0}}));
    EXPECT_EQ(editor.selection.Current(), (PolygonRef{2, 0}));
    // Exactly one entry: the pane is loaded with the chosen polygon, not with each candidate.
    EXPECT_EQ(editor.stepPane, (std::vector<PolygonRef>{{2, 0}}));
    messages.Answer(platform::IDOK);
    EXPECT_TRUE(editor.OnKeyUp(ViewKey::Delete));
    EXPECT_EQ(messages.Texts().back(), "The selected polygons will be deleted from its layer, are "
                                       "you sure?\n\n1 polygon will be deleted.");
    // Only the chosen polygon may go, although the click also lay over layers 1 and 3.
    EXPECT_EQ(Layer(1).polygons.size(), 1u);
    EXPECT_TRUE(Layer(2).polygons.empty());
    EXPECT_EQ(Layer(3).polygons.size(), 1u);

    // Cancelled, the click's candidates stay selected, and the confirmation counts them.
    Click(At(15, 15));
    // Layer 2 is now empty, so just two candidates are left.
    EXPECT_EQ(editor.selection, (Selection{{1, 0}, {3, 0}}));
    messages.Answer(platform::IDCANCEL);
    editor.RunCommand(DELETE_POLYGON);
    EXPECT_EQ(messages.Texts().back(), "The selected polygons will be deleted from its layer, are "
                                       "you sure?\n\n2 polygons will be deleted.");
    // A Ctrl-click still toggles the chosen polygon within the selection.
    Click(At(15, 15, 0, MouseInput::CTRL));
    // The answer for this click is layer 3, which was selected, so toggling it leaves layer 1
    // alone.
    EXPECT_EQ(editor.selection, (Selection{{1, 0}}));
}

// The first rectangle, 10 to 20, lies wholly inside the window from 5 to 25. The second, 18 to 40,
// only reaches into it and so is found by the leftward drag alone.
TEST_F(LayoutEditorTest, DragDirectionDecidesTheWindowSelection) {
    AddLayer(*document, 1, {Rectangle(10, 10, 20, 20), Rectangle(18, 18, 40, 40)});
    // A polygon without points must be found in neither direction.
    AddLayer(*document, 2, {CPolyline()});
    Drag(At(5, 25), At(25, 5)); // to the right: wholly inside only
    EXPECT_EQ(editor.selection, (Selection{{1, 0}}));
    Drag(At(25, 5), At(5, 25)); // to the left: touching too
    EXPECT_EQ(editor.selection, (Selection{{1, 0}, {1, 1}}));
    EXPECT_TRUE(editor.drawingPolygon.empty());
}

// Tells click and drag apart by their result. A click inside the rectangle selects it, while a
// small rightward or downward window does not hold it whole and selects nothing.
TEST_F(LayoutEditorTest, TenPixelsAlongEitherAxisMakeADrag) {
    AddLayer(*document, 1, {Rectangle(10, 10, 30, 30)});
    const MouseInput press = At(15, 25);
    const std::pair<int, int> cases[] = {{9, 9}, {0, 0}, {-9, 9}, {10, 0}, {0, 10}, {10, 3}};
    for (const auto& [dx, dy] : cases) {
        // Cleared for each case, so that a selection left by the case before cannot pass for a
        // pick.
        editor.selection.clear();
        Drag(press, Pixel(press.x + dx, press.y + dy));
        // The squares compare absolute distances on each axis by itself: (9, 9) is still a click
        // although the diagonal is over 12 pixels, and (10, 0) is already a drag.
        EXPECT_EQ(!editor.selection.empty(), dx * dx < 100 && dy * dy < 100) << dx << "," << dy;
    }
    // A click that picks shows the chosen polygon in the process-step pane.
    EXPECT_EQ(editor.stepPane.back(), (PolygonRef{1, 0}));
}

// Draws the same triangle for each offset and then clicks near its first vertex: close enough
// finishes the polygon, otherwise the click adds another vertex.
TEST_F(LayoutEditorTest, PolygonToolClosesWithinTenPixelsOfTheFirstVertex) {
    // As with a real mouse, the pointer moves to each place before it clicks there. The
    // closing click lies on either side of the first vertex; it is never kept as a vertex.
    const std::pair<int, int> cases[] = {{9, 9}, {-9, -9}, {10, 0}, {0, 10}, {9, 10}, {-9, 9}};
    for (const auto& [dx, dy] : cases) {
        const auto moveAndClick = [this](const MouseInput& input) {
            editor.OnMouseMove(input);
            Click(input);
        };
        // Choosing the polygon tool while it is on would switch it off, so each case starts from
        // select mode.
        editor.editMode = editmode::SELECT;
        editor.OnToolCommand(DRAW_POLYGON);
        moveAndClick(At(10, 10));
        // One click gives two points: the vertex itself and a second one that follows the pointer.
        // The counts below are therefore one more than the clicks made.
        EXPECT_EQ(editor.drawingPolygon.size(), 2u);
        EXPECT_EQ(editor.drawingPolygon.closed, 0);
        moveAndClick(At(40, 10));
        EXPECT_EQ(editor.drawingPolygon.size(), 3u);
        EXPECT_EQ(editor.drawingPolygon.closed, 1); // the preview shows the closing edge
        moveAndClick(At(40, 40));
        EXPECT_EQ(editor.drawingPolygon.size(), 4u);
        const std::size_t requests = Dialogs().sheetRequests.size();
        const MouseInput first = At(10, 10);
        moveAndClick(Pixel(first.x + dx, first.y + dy));
        // A finished polygon is recognised by the property sheet it opens, so the requests are
        // counted before the click and after it.
        const bool finished = Dialogs().sheetRequests.size() == requests + 1;
        EXPECT_EQ(finished, dx * dx < 100 && dy * dy < 100) << dx << "," << dy;
        if (finished) {
            const CPolyline& drawn = Dialogs().sheetRequests.back().polygon;
            EXPECT_EQ(Dialogs().sheetRequests.back().kind, LayerSheetRequest::DrawnPolygon);
            // Both the pointer's point and the closing click are dropped, which brings the four
            // points down to the three vertices.
            ASSERT_EQ(drawn.size(), 3u) << dx << "," << dy;
            const std::vector<std::pair<double, double>> expected = {{10, 10}, {40, 10}, {40, 40}};
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_EQ(std::make_pair(drawn[k].x, drawn[k].y), expected[k]) << k;
            EXPECT_EQ(drawn.closed, 1);
            EXPECT_EQ(editor.editMode, editmode::SELECT);
            EXPECT_TRUE(editor.drawingPolygon.empty());
        } else {
            // The click was too far off, so it became a fourth vertex, plus the point that follows
            // the pointer. Escape then discards the drawing for the next case.
            EXPECT_EQ(editor.drawingPolygon.size(), 5u);
            editor.OnKeyUp(ViewKey::Escape);
        }
    }
}

// Each tool ends by handing its shape to the layer sheet. The parts build on each other: layer 5,
// made by the rectangle, is still there when the circle chooses its layer.
TEST_F(LayoutEditorTest, DrawnShapesGoToTheLayerPropertySheet) {
    AddLayer(*document, 3, {Rectangle(100, 50, 110, 60)});
    // A rectangle: the sheet stores it in the layer typed there.
    editor.OnToolCommand(DRAW_RECTANGLE);
    // Stands for the user typing 5 over the proposed 4.
    Dialogs().sheetAnswers = {5};
    Drag(At(10, 34), At(30, 14));
    ASSERT_EQ(Dialogs().sheetRequests.size(), 1u);
    EXPECT_EQ(Dialogs().sheetRequests[0].layer, 4); // the highest layer plus one
    ASSERT_EQ(Layer(5).polygons.size(), 1u);
    double x0, x1, y0, y1;
    Layer(5).polygons[0].GetExtents(x0, x1, y0, y1);
    // The drag ran downwards from y 34 to 14, yet the extents come out in ascending order.
    EXPECT_EQ(std::vector<double>({x0, x1, y0, y1}), std::vector<double>({10, 30, 14, 34}));
    EXPECT_TRUE(document->cutFile.FindLayer(5) != document->cutFile.GetLayers().end());
    EXPECT_EQ(editor.editMode, editmode::SELECT);

    // Smaller than ten pixels: dropped, the tool stays on.
    editor.OnToolCommand(DRAW_RECTANGLE);
    // The drag is 4 pixels wide and 16 high, so one short side is enough to drop the rectangle.
    Drag(At(10, 34), At(11, 30));
    EXPECT_EQ(Dialogs().sheetRequests.size(), 1u);
    EXPECT_EQ(editor.editMode, editmode::RECTANGLE);

    // The layer selected in the layer list takes a new shape.
    list.RefreshLayerGrid();
    // Row 1 shows layer 3, the lowest. With layer 5 present the highest plus one would be 6, so
    // the 3 expected below can come only from this selection.
    list.fakeGrid.SelectRow(1);
    editor.OnToolCommand(DRAW_CIRCLE);
    ASSERT_EQ(editor.editMode, editmode::CIRCLE);
    Drag(At(60, 30), At(70, 30));
    ASSERT_EQ(Dialogs().sheetRequests.size(), 2u);
    EXPECT_EQ(Dialogs().sheetRequests[1].layer, 3);
    const CPolyline& circle = Dialogs().sheetRequests[1].polygon;
    EXPECT_EQ(circle.size(), 20u);
    EXPECT_EQ(circle.isCircle, 1);
    EXPECT_NEAR(circle[0].x, 70, 1e-9);
    // Twenty vertices are 18 degrees apart, so vertex 5 stands at 90 degrees: the centre's y of 30
    // plus the radius of 10.
    EXPECT_NEAR(circle[5].y, 40, 1e-9);

    // An arc: centre, start, the mouse, then the right button.
    editor.OnToolCommand(DRAW_ARC);
    Click(At(60, 30));
    Click(At(70, 30));
    // The arc's end follows the pointer, so the mouse has to move there before the right button
    // finishes the shape.
    editor.OnMouseMove(At(60, 40));
    EXPECT_EQ(editor.drawingPolygon.size(), 21u);
    RightClick(At(60, 40));
    ASSERT_EQ(Dialogs().sheetRequests.size(), 3u);
    EXPECT_EQ(Dialogs().sheetRequests[2].polygon.size(), 21u);
    // The count of clicks must return to zero, or the next arc would not begin with its centre.
    EXPECT_EQ(editor.arcClickCount, 0);
}

// Uses pixels instead of layout units, because the zoom follows from the size of the dragged
// rectangle on the screen.
TEST_F(LayoutEditorTest, ZoomWindowBringsTheRectangleCentreToTheMiddle) {
    editor.OnToolCommand(ZOOM_WINDOW);
    Drag(Pixel(100, 100), Pixel(200, 150));
    // The factor is computed in float, as 512 / 100 * 0.8 = 4.096, and only then widened, so the
    // comparison below can be exact. The height would give 256 / 50, which is larger; the smaller
    // ratio of the two counts.
    const float r = float(512) / float(100) * 0.8f;
    EXPECT_EQ(editor.Transform().zoomX, double(r));
    EXPECT_EQ(editor.Transform().zoomY, double(r));
    double x, y;
    editor.ScreenToWorld(256, 128, x, y);
    // The middle of the dragged rectangle is pixel (150, 125), at the old scale layout point
    // (37.5, 32.75). It must now lie at the middle of the view, pixel (256, 128).
    EXPECT_NEAR(x, 150 / 4.0, 1e-9);
    EXPECT_NEAR(y, (256 - 125) / 4.0, 1e-9);
    EXPECT_EQ(editor.editMode, editmode::ZOOM_WINDOW);

    Drag(Pixel(300, 100), Pixel(200, 150)); // to the left: zoom out
    // The leftward drag is again 100 pixels wide and divides by the same factor, which leads back
    // to 1 within float precision.
    EXPECT_NEAR(editor.Transform().zoomX, 1.0, 1e-6);
    // The height of 100 pixels does not help: a single side that is too short cancels the zoom.
    Drag(Pixel(100, 100), Pixel(104, 200)); // four pixels wide: no zoom
    EXPECT_NEAR(editor.Transform().zoomX, 1.0, 1e-6);
}

// The return value says whether the view used the key. Escape is used even where it changes
// nothing; Delete is used only when something is selected.
TEST_F(LayoutEditorTest, EscapeAndDeleteKeys) {
    AddLayer(*document, 1, {Rectangle(10, 10, 30, 30)});
    editor.OnToolCommand(DRAW_POLYGON);
    Click(At(10, 10));
    EXPECT_TRUE(editor.OnKeyUp(ViewKey::Escape));
    EXPECT_TRUE(editor.drawingPolygon.empty());
    EXPECT_EQ(editor.editMode, editmode::SELECT);
    // In the rectangle tool Esc leaves the rubber band alone.
    editor.OnToolCommand(DRAW_RECTANGLE);
    editor.drawingPolygon = Rectangle(0, 0, 1, 1);
    EXPECT_TRUE(editor.OnKeyUp(ViewKey::Escape));
    EXPECT_EQ(editor.drawingPolygon.size(), 4u);

    EXPECT_FALSE(editor.OnKeyUp(ViewKey::Delete));
    EXPECT_FALSE(editor.OnKeyUp(ViewKey::Other));
    editor.selection.emplace(1, 0);
    // Serves the first Delete only. The second has no queued answer and goes through, so the same
    // question is expected twice below.
    messages.Answer(platform::IDCANCEL);
    EXPECT_TRUE(editor.OnKeyUp(ViewKey::Delete));
    EXPECT_EQ(Layer(1).polygons.size(), 1u);
    EXPECT_TRUE(editor.OnKeyUp(ViewKey::Delete));
    EXPECT_TRUE(Layer(1).polygons.empty());
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>(2, "The selected polygons will be deleted from its layer, "
                                          "are you sure?\n\n1 polygon will be deleted."));
}

// Every right click without a drag adds one set of disabled items to menuDisabled, so the indexes
// below follow the clicks.
TEST_F(LayoutEditorTest, ContextMenuPicksFirstAndEnablesItsItems) {
    AddLayer(*document, 1, {Rectangle(10, 10, 30, 30)});
    RightClick(At(20, 20));
    EXPECT_EQ(editor.selection, (Selection{{1, 0}}));
    ASSERT_EQ(editor.menuDisabled.size(), 1u);
    EXPECT_EQ(editor.menuDisabled[0],
              (std::set<unsigned>{ADD_NEW_BLOCK, MODIFY_BLOCK, PASTE_POLYGONS, PASTE_POLYGONS_TO}));

    editor.selection.clear();
    RightClick(At(100, 50));
    // Nothing is selected now, and the paste items are enabled although the clipboard is still
    // empty.
    EXPECT_EQ(editor.menuDisabled[1], (std::set<unsigned>{ADD_NEW_BLOCK, MODIFY_BLOCK}));

    // A drag of more than ten pixels pans without a menu.
    editor.OnMouseMove(At(100, 50));
    editor.OnRButtonDown(At(100, 50));
    // 40 pixels at four per unit move the view by 10 units, the panX checked below.
    editor.OnMouseMove({At(100, 50).x + 40, At(100, 50).y, MouseInput::RIGHT, 0});
    editor.OnRButtonUp(At(110, 50));
    // Still two menus, so the release after a pan opened none.
    EXPECT_EQ(editor.menuDisabled.size(), 2u);
    EXPECT_NEAR(editor.Transform().panX, 10, 1e-9);

    // The chosen command runs after the right-button handler; paste with an empty
    // clipboard changes nothing and records no undo step.
    const std::size_t steps = UndoSteps();
    editor.menuAnswer = PASTE_POLYGONS;
    RightClick(At(100, 50));
    EXPECT_EQ(editor.posted, std::vector<unsigned>{PASTE_POLYGONS});
    EXPECT_EQ(UndoSteps(), steps);
    // The command was only posted while the button was handled; it runs here, as the message loop
    // would do it later.
    editor.RunPosted();
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(Layer(1).polygons.size(), 1u);

    // Two selected entries disable "Polygon properties".
    editor.selection.Replace({{1, 0}, {1, 0}});
    editor.clipboard.emplace(1, Rectangle(0, 0, 1, 1));
    RightClick(At(100, 50));
    EXPECT_EQ(editor.menuDisabled.back(),
              (std::set<unsigned>{ADD_NEW_BLOCK, MODIFY_BLOCK, POLYGON_PROPERTIES}));
}

// Each block joins on to the one before. Block 1 is the square from (0, 0) to (10, 10); block 2
// adds only two points at x 20 and takes its other side from the last two points of block 1.
TEST_F(LayoutEditorTest, BlocksOfTheMixedCoordinatePath) {
    CCutFile& cutFile = document->cutFile;
    cutFile.SetMixCoord(true);
    for (const auto& [block, x, y] : {std::tuple{1, 0.0, 0.0},
                                      {1, 0.0, 10.0},
                                      {1, 10.0, 0.0},
                                      {1, 10.0, 10.0},
                                      {2, 20.0, 0.0},
                                      {2, 20.0, 10.0}})
        cutFile.AddCutSegmentEnd(block, x, y);
    EXPECT_EQ(editor.HitTestBlocks(5, 5), 1);
    // The point (15, 5) lies between x 10 and x 20, which belongs to block 2 only through that
    // shared side.
    EXPECT_EQ(editor.HitTestBlocks(15, 5), 2);
    EXPECT_EQ(editor.HitTestBlocks(30, 5), 0);

    editor.menuAnswer = MODIFY_BLOCK;
    RightClick(At(15, 5));
    EXPECT_EQ(editor.menuDisabled.back(), std::set<unsigned>{});
    // The right click remembers the block it hit, because the posted command runs later and no
    // longer knows the position.
    EXPECT_EQ(editor.currentBlock, 2);
    editor.RunPosted();
    EXPECT_EQ(Dialogs().generateCuts, (std::vector<std::pair<int, int>>{{2, 2}}));
    RightClick(At(50, 50));
    // Away from the blocks there is nothing to modify, but a new block can still be added while
    // the path exists.
    EXPECT_EQ(editor.menuDisabled.back(), std::set<unsigned>{MODIFY_BLOCK});

    // Lists too short for an outline, or numbered out of order, find nothing.
    for (const auto& records :
         {std::vector<CCutSegmentEnd>{{1, 0, 0}}, std::vector<CCutSegmentEnd>{{2, 0, 0}, {2, 5, 5}},
          std::vector<CCutSegmentEnd>{{1, 0, 0}, {3, 0, 1}, {1, 1, 0}}}) {
        // Emptied first, since the points are appended and would otherwise continue the previous
        // list.
        cutFile.ClearCutSegmentEnds();
        for (const CCutSegmentEnd& record : records)
            cutFile.AddCutSegmentEnd(record.value, record.x, record.y);
        EXPECT_EQ(editor.HitTestBlocks(0.9, 0.9), 0);
    }

    editor.RunCommand(ADD_START_POINT);
    EXPECT_EQ(Dialogs().generateCuts.back(), (std::pair<int, int>{1, 0}));
    // The path setting outlives the cleared points and the start-point command.
    EXPECT_TRUE(cutFile.HasMixCoord());
}

// "Add start point" cancelled (or refused, then cancelled) on a project without a path
// leaves the project as it was: Save still writes its simulation area and cuts.
TEST_F(LayoutEditorTest, ACancelledStartPointKeepsTheTopViewOfTheNextSave) {
    MakeTwoLayerProject();
    // The range and the cut are the settings that a switch to the mixed path could drop from the
    // file.
    document->cutFile.SetXRange(-1, 5);
    CAddCuts cuts;
    cuts.positions = {1.25f};
    document->cutFile.SetAddCuts(cuts);
    document->SetModifiedFlag();
    ASSERT_TRUE(document->OnFileSave());
    const std::string saved = ReadProject("chip.cut");
    // Makes sure that the range is in the first file; otherwise two files that both lack it would
    // compare as equal.
    ASSERT_NE(saved.find("xrange -1 5"), std::string::npos);

    editor.RunCommand(ADD_START_POINT);
    EXPECT_EQ(Dialogs().generateCuts.back(), (std::pair<int, int>{1, 0}));
    EXPECT_FALSE(document->cutFile.HasMixCoord());
    document->SetModifiedFlag();
    ASSERT_TRUE(document->OnFileSave());
    // The whole text is compared, so any setting lost or added by the cancelled command shows up.
    EXPECT_EQ(ReadProject("chip.cut"), saved);
}

// The counts describe a row and a column, not a grid: 3 in x at pitch 10 and 2 in y at pitch 5
// make 3 + 2 = 5 copies, not 6. The original's own place gets none, as the first copy is one pitch
// away.
TEST_F(LayoutEditorTest, RepeatMakesOneRowAndOneColumnInOneLayer) {
    AddLayer(*document, 1, {Rectangle(0, 0, 1, 1)});
    AddLayer(*document, 2, {});
    editor.selection.emplace(1, 0);
    RepeatShapeAnswer answer;
    answer.layer = 2;
    answer.xCount = 3;
    answer.xPitch = 10;
    answer.yCount = 2;
    answer.yPitch = 5;
    Dialogs().repeatAnswers = {answer};
    const std::size_t steps = UndoSteps();
    editor.RunCommand(REPEAT_SHAPES);
    EXPECT_EQ(Dialogs().repeatRequests, std::vector<int>{1});
    std::vector<std::pair<double, double>> corners;
    for (const CPolyline& polygon : Layer(2).polygons)
        corners.emplace_back(polygon[0].x, polygon[0].y);
    EXPECT_EQ(corners,
              (std::vector<std::pair<double, double>>{{10, 0}, {20, 0}, {30, 0}, {0, 5}, {0, 10}}));
    // All five copies belong to one step, so one Undo removes them.
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(editor.clipboard.size(), 1u);
}

// Copies the window could not hold, and offsets that carry a polygon beyond what the
// project's GDSII file keeps, are refused at once with the reason (the check of Polygon
// properties); nothing changes and no undo step is made.
TEST_F(LayoutEditorTest, RepeatMoveAndPasteBeyondTheProjectAreRefused) {
    AddLayer(*document, 1, {Rectangle(0, 0, 1, 1)});
    editor.selection.emplace(1, 0);
    editor.RunCommand(COPY_POLYGONS);
    const std::string beyond = "The polygon reaches (1e+30, 0): the project's GDSII file holds "
                               "coordinates from -2.14748e+06 to 2.14748e+06 at unit_factor 1.";
    const std::string tooMany = "Repeat shapes would make 100000000 copies: it makes at most "
                                "100000 at once, each a polygon that the window holds and the "
                                "project's GDSII file keeps.";
    RepeatShapeAnswer many;
    many.layer = 1;
    many.xCount = 100000000;
    // With pitch 0 the copies stay in place, so only their number can be the reason for the
    // refusal.
    many.xPitch = 0;
    RepeatShapeAnswer far = many;
    far.xCount = 2;
    // The second copy lies two pitches away, 2 * 5e29 = 1e30, which is the coordinate named in the
    // message.
    far.xPitch = 5e29f;
    PasteToValues pasteFar;
    pasteFar.layer = 1;
    pasteFar.targetX = "1e30";
    // The copied square has its centre at (0.5, 0.5), so this target leaves y alone and moves x by
    // 1e30.
    pasteFar.targetY = "0.5";
    // The answers are kept as functions because each case fills the dialog queue only when its
    // turn comes.
    const struct {
        int command;
        std::function<void()> answer;
        std::string message;
    } cases[] = {
        {REPEAT_SHAPES, [&] { Dialogs().repeatAnswers = {many}; }, tooMany},
        {REPEAT_SHAPES, [&] { Dialogs().repeatAnswers = {far}; },
         "The polygon reaches (1e+30, 0): the project's GDSII file holds coordinates from "
         "-2.14748e+06 to 2.14748e+06 at unit_factor 1."},
        {MOVE_SHAPES,
         [&] {
             Dialogs().moveAnswers = {MoveShapesAnswer{1e30, 0}};
         },
         beyond},
        {PASTE_POLYGONS_TO, [&] { Dialogs().pasteToAnswers = {pasteFar}; },
         "The polygon reaches (1e+30, 0): the project's GDSII file holds coordinates from "
         "-2.14748e+06 to 2.14748e+06 at unit_factor 1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Selection and modified flag are set afresh for each case, so a change can be blamed on
        // the command just run.
        editor.selection.Replace({{1, 0}});
        document->SetModifiedFlag(false);
        const std::size_t steps = UndoSteps();
        c.answer();
        // Messages pile up over the cases. The number before the command marks where its own
        // begin, and exactly one has to follow.
        const std::size_t said = messages.Texts().size();
        editor.RunCommand(c.command);
        const std::vector<std::string> texts = messages.Texts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + long(said), texts.end()),
                  std::vector<std::string>{c.message});
        ASSERT_EQ(Layer(1).polygons.size(), 1u);
        EXPECT_EQ(Layer(1).polygons[0][0].x, 0);
        EXPECT_FALSE(document->IsModified());
        EXPECT_EQ(UndoSteps(), steps);
    }
}

TEST_F(LayoutEditorTest, PasteToReadsTheLeadingNumberOfEachText) {
    AddLayer(*document, 1, {Rectangle(10, 10, 20, 20)});
    editor.selection.emplace(1, 0);
    editor.RunCommand(COPY_POLYGONS);
    // The right click leaves its position behind, and the dialog offers it as the target, 100 and
    // 50.
    RightClick(At(100, 50));
    editor.posted.clear();
    PasteToValues answer;
    // A text without a leading number counts as 0, and 20.5xyz as 20.5.
    answer.targetX = "abc";
    answer.targetY = "20.5xyz";
    answer.layer = 1;
    Dialogs().pasteToAnswers = {answer};
    editor.RunCommand(PASTE_POLYGONS_TO);
    ASSERT_EQ(Dialogs().pasteToRequests.size(), 1u);
    const PasteToValues& shown = Dialogs().pasteToRequests[0];
    EXPECT_EQ(
        std::vector<std::string>({shown.centreX, shown.centreY, shown.targetX, shown.targetY}),
        std::vector<std::string>({"15", "15", "100", "50"}));
    EXPECT_EQ(shown.layer, 1);
    ASSERT_EQ(Layer(1).polygons.size(), 2u);
    double x0, x1, y0, y1;
    Layer(1).polygons[1].GetExtents(x0, x1, y0, y1);
    // The centre moves from (15, 15) to (0, 20.5), an offset of -15 and 5.5: x 10 to 20 becomes -5
    // to 5, and y 10 to 20 becomes 15.5 to 25.5.
    EXPECT_EQ(std::vector<double>({x0, x1, y0, y1}), std::vector<double>({-5, 5, 15.5, 25.5}));
}

TEST_F(LayoutEditorTest, PasteToAndRepeatIntoAMissingLayerAreRefused) {
    AddLayer(*document, 1, {Rectangle(10, 10, 20, 20)});
    editor.selection.emplace(1, 0);
    editor.RunCommand(COPY_POLYGONS);
    const std::size_t steps = UndoSteps();
    std::vector<std::string> expected;
    // Tries a number that is merely unused, zero and a negative one; none of them may create a
    // layer.
    for (int layer : {7, 0, -3}) {
        PasteToValues paste;
        paste.targetX = "0";
        paste.targetY = "0";
        paste.layer = layer;
        Dialogs().pasteToAnswers = {paste};
        RepeatShapeAnswer repeat;
        repeat.layer = layer;
        repeat.xCount = 2;
        // Count and pitch are valid, so the layer is the only thing to refuse.
        repeat.xPitch = 10;
        Dialogs().repeatAnswers = {repeat};
        editor.RunCommand(PASTE_POLYGONS_TO);
        editor.RunCommand(REPEAT_SHAPES);
        const std::string message =
            "The layout has no layer " + std::to_string(layer) + ", nothing is pasted!";
        // Paste and repeat each give the message once, with the same words.
        expected.insert(expected.end(), {message, message});
    }
    EXPECT_EQ(messages.Texts(), expected);
    EXPECT_EQ(document->editedLayout.layers.size(), 1u);
    EXPECT_EQ(Layer(1).polygons.size(), 1u);
    EXPECT_EQ(UndoSteps(), steps);
}

// A copy pasted into a hidden layer shows that layer, in the layer list too, and Undo takes
// back both at once; copies of a layer deleted since are refused with the reason.
TEST_F(LayoutEditorTest, PasteShowsAHiddenLayerAndRefusesADeletedOne) {
    AddLayer(*document, 1, {Rectangle(10, 10, 20, 20)});
    AddLayer(*document, 2, {Rectangle(30, 10, 40, 20)});
    list.RefreshLayerGrid();
    editor.selection.Replace({{1, 0}, {2, 0}});
    editor.RunCommand(COPY_POLYGONS);
    document->editedLayout.layers.at(2).SetVisible(false);
    // Visibility is held twice, in the layout and in the cut file, and both are switched off here
    // to match what the paste must switch on.
    document->cutFile.FindLayer(2)->used = false;
    // Records the hidden state as a step of its own, so that the Undo below returns to it and not
    // to the time before the layer was hidden.
    document->RecordChange();
    list.RefreshLayerGrid();
    // Reads the ticks from the list itself, so the test notices a list that was not refreshed
    // after a paste or an undo.
    const auto ticked = [&]() {
        std::set<int> numbers;
        list.GetAllMaskLayers(numbers);
        return numbers;
    };
    ASSERT_EQ(ticked(), std::set<int>{1});
    const std::size_t steps = UndoSteps();

    RightClick(At(100, 50));
    editor.RunCommand(PASTE_POLYGONS);
    EXPECT_EQ(Layer(2).polygons.size(), 2u);
    EXPECT_TRUE(Layer(2).visible);
    EXPECT_TRUE(document->cutFile.FindLayer(2)->used);
    EXPECT_EQ(ticked(), (std::set<int>{1, 2}));
    // Pasting and showing the layer are one step; with two, the single Undo below would leave one
    // of them in place.
    EXPECT_EQ(UndoSteps(), steps + 1);
    document->Undo();
    EXPECT_EQ(Layer(2).polygons.size(), 1u);
    EXPECT_FALSE(Layer(2).visible);
    EXPECT_EQ(ticked(), std::set<int>{1});

    // The clipboard still holds copies from both layers when layer 2 goes.
    document->DeleteLayers({2});
    editor.RunCommand(PASTE_POLYGONS);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The layout has no layer 2, nothing is pasted!"});
    // Layer 1 exists but gets no copy either: one missing layer refuses the whole paste.
    EXPECT_EQ(Layer(1).polygons.size(), 1u);
}

// Seven squares start at x 0, 10 and so on to 60, so the x of a square tells its old index after
// others are gone.
TEST_F(LayoutEditorTest, DeleteRemovesExactlyTheSelectedPolygons) {
    std::vector<CPolyline> polygons;
    for (int i = 0; i < 7; ++i)
        polygons.push_back(Rectangle(10 * i, 0, 10 * i + 5, 5));
    AddLayer(*document, 1, polygons);
    // Indexes 5 and 2 are real, 2 is entered twice, and the last two entries name a polygon and a
    // layer that do not exist.
    editor.selection.emplace(1, 5);
    editor.selection.emplace(1, 2);
    editor.selection.emplace(1, 2);
    editor.selection.emplace(1, 42); // stale after an undo
    editor.selection.emplace(8, 0);
    const std::size_t steps = UndoSteps();
    editor.RunCommand(DELETE_POLYGON);
    std::vector<double> left;
    for (const CPolyline& polygon : Layer(1).polygons)
        left.push_back(polygon[0].x);
    // Squares 2 and 5 are gone and nothing else. Removing 2 first and then index 5 of the
    // shortened list would have taken the square at 60.
    EXPECT_EQ(left, (std::vector<double>{0, 10, 30, 40, 60}));
    // The confirmation counts each polygon that goes once.
    EXPECT_TRUE(EndsWith(messages.Texts().back(), "\n\n2 polygons will be deleted."));
    EXPECT_TRUE(editor.selection.empty());
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(Layer(1).maxX, 65);
}

TEST_F(LayoutEditorTest, MoveAndStaleSelections) {
    AddLayer(*document, 1, {Rectangle(0, 0, 1, 1)});
    // Only the first entry exists; the others name a missing polygon and a missing layer and must
    // be passed over.
    editor.selection.Replace({{1, 0}, {1, 3}, {5, 0}});
    Dialogs().moveAnswers = {MoveShapesAnswer{0, 0}, MoveShapesAnswer{1.5, -2}};
    document->SetModifiedFlag(false);
    const std::size_t steps = UndoSteps();
    editor.RunCommand(MOVE_SHAPES);
    // A move by (0, 0) still counts as a change and makes a step like any other.
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(UndoSteps(), steps + 1);
    editor.RunCommand(MOVE_SHAPES);
    EXPECT_EQ(Layer(1).polygons[0][0].x, 1.5);
    EXPECT_EQ(Layer(1).polygons[0][0].y, -2);
    // The layer's stored extents have to follow the move.
    EXPECT_EQ(Layer(1).minY, -2);
    // The clipboard holds the polygon as it was before the move.
    ASSERT_EQ(editor.clipboard.size(), 1u);
    EXPECT_EQ(editor.clipboard.begin()->second[0].x, 0);
}

// With nothing selected the command looks for candidates itself, and it asks only when there is
// more than one.
TEST_F(LayoutEditorTest, PropertySheetChoosesOnePolygon) {
    AddLayer(*document, 1, {Rectangle(0, 0, 1, 1), Rectangle(2, 2, 3, 3)});
    AddLayer(*document, 2, {Rectangle(0, 0, 1, 1)});
    AddLayer(*document, 3, {});
    Dialogs().layerSelectAnswers = {PolygonRef{2, 0}};
    Dialogs().sheetAnswers = {2};
    editor.RunCommand(POLYGON_PROPERTIES);
    ASSERT_EQ(Dialogs().layerSelectRequests.size(), 1u);
    // Each layer offers its first polygon only, and the empty layer 3 offers none.
    EXPECT_EQ(Dialogs().layerSelectRequests[0], (std::vector<PolygonRef>{{1, 0}, {2, 0}}));
    ASSERT_EQ(Dialogs().sheetRequests.size(), 1u);
    EXPECT_EQ(Dialogs().sheetRequests[0].layer, 2);
    EXPECT_EQ(Dialogs().sheetRequests[0].page, 0);
    EXPECT_TRUE(editor.selection.empty());
    // The sheet's own OK loads the process-step pane, not the view.
    EXPECT_TRUE(editor.stepPane.empty());

    // One candidate opens the sheet at once; Cancel leaves the selection empty too.
    document->editedLayout.layers.erase(1);
    editor.RunCommand(LAYER_PROPERTIES);
    // Still one request: with layer 1 gone, layer 2 is the only candidate and no question is
    // needed.
    EXPECT_EQ(Dialogs().layerSelectRequests.size(), 1u);
    ASSERT_EQ(Dialogs().sheetRequests.size(), 2u);
    EXPECT_EQ(Dialogs().sheetRequests[1].page, 1);
    EXPECT_TRUE(editor.selection.empty());
    EXPECT_TRUE(editor.stepPane.empty());
    EXPECT_TRUE(editor.IsCommandEnabled(FABRION_COMMAND));
}

TEST_F(LayoutEditorTest, ACollapsedViewStaysFinite) {
    AddLayer(*document, 1, {Rectangle(0, 0, 10, 10)});
    // A client area without width or height is the case in which a scale computed by division
    // would become infinite or undefined.
    editor.SetClientSize(0, 0);
    editor.UpdateProjection();
    for (unsigned tool :
         {DRAW_POLYGON, DRAW_RECTANGLE, DRAW_CIRCLE, DRAW_ARC, ZOOM_WINDOW, SELECT}) {
        // Set back each time, so that no tool is switched off by being chosen twice.
        editor.editMode = editmode::SELECT;
        editor.OnToolCommand(tool);
        // The first drag has no length and acts as a click; the later ones grow by 20 pixels
        // across and 10 down.
        for (int i = 0; i < 5; ++i)
            Drag(Pixel(0, 0), Pixel(20 * i, 10 * i));
        RightClick(Pixel(0, 0));
        // One bad scale would show here, in every coordinate worked out from a pixel.
        for (const auto& point : editor.drawingPolygon)
            EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
    }
    EXPECT_TRUE(std::isfinite(editor.Transform().zoomX));
    EXPECT_TRUE(std::isfinite(editor.Transform().panX));
}

// Follows one polygon through its drawing and checks at each stage which of the two polyline
// commands are enabled.
TEST_F(LayoutEditorTest, ClicksNeverLeaveAnOpenPolygonForDoubleClickOrClosePolyline) {
    AddLayer(*document, 1, {Rectangle(0, 0, 60, 60)});
    editor.OnToolCommand(DRAW_POLYGON);
    Click(At(10, 10));
    EXPECT_TRUE(editor.IsCommandEnabled(CANCEL_POLYLINE));
    // One vertex and the pointer's point enclose nothing, so the polygon can be cancelled but not
    // closed.
    EXPECT_FALSE(editor.IsCommandEnabled(CLOSE_POLYLINE));
    Click(At(40, 10));
    Click(At(40, 40));
    ASSERT_EQ(editor.drawingPolygon.size(), 4u);
    EXPECT_FALSE(editor.IsCommandEnabled(CLOSE_POLYLINE));
    EXPECT_FALSE(editor.IsCommandEnabled(CANCEL_POLYLINE));
    // The closed flag set by the second click: the double click picks instead.
    editor.OnLButtonDblClk(At(20, 30));
    // The double click is treated as a pick on the rectangle of layer 1, so the sheet opens for an
    // existing layer and the drawing stays as it is.
    EXPECT_TRUE(Dialogs().sheetRequests.size() == 1 &&
                Dialogs().sheetRequests[0].kind == LayerSheetRequest::ExistingLayer);
    EXPECT_EQ(editor.drawingPolygon.size(), 4u);
    // Running the disabled command directly must change nothing either.
    editor.RunCommand(CLOSE_POLYLINE);
    EXPECT_EQ(editor.drawingPolygon.size(), 4u);
    // The right button finishes it.
    RightClick(At(20, 30));
    ASSERT_EQ(Dialogs().sheetRequests.size(), 2u);
    EXPECT_EQ(Dialogs().sheetRequests[1].kind, LayerSheetRequest::DrawnPolygon);
}

// Takes three tools in turn. The first two write to the cut-file sheet, the third shows segments,
// and none of them opens a sheet for a layer.
TEST_F(LayoutEditorTest, CutFileToolsOfTheMouse) {
    // The add-cut tool needs a saved project; then each click adds a cut to the sheet.
    editor.SetTool(editmode::ADD_CUT);
    EXPECT_EQ(editor.editMode, editmode::ADD_CUT);
    Click(At(20, 30));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please save the project first!"});
    MakeTwoLayerProject();
    // The tool is still on after the refusal, so the same click works as soon as a saved project
    // exists.
    editor.OnMouseMove(At(20, 30));
    Click(At(20, 30));
    // The cut takes the y of the click, 30, and not its x of 20.
    EXPECT_EQ(Dialogs().sheet.GetAddCutPositions(), std::vector<float>{30});
    EXPECT_EQ(Dialogs().sheet.activePage, ICutFileSheet::PAGE_ADD_CUT);
    EXPECT_TRUE(Dialogs().sheet.addCutChecked);

    // A dragged simulation area goes to the sheet's copy, not to the project.
    editor.SetTool(editmode::SIMULATION_AREA);
    Drag(At(10, 50), At(30, 20));
    float x0, x1, y0, y1;
    Dialogs().sheet.cutFile.GetXRange(x0, x1);
    Dialogs().sheet.cutFile.GetYRange(y0, y1);
    // The drag ran down from y 50 to 20, and the range is stored in ascending order.
    EXPECT_EQ(std::vector<float>({x0, x1, y0, y1}), std::vector<float>({10, 30, 20, 50}));
    EXPECT_EQ(Dialogs().sheet.activePage, ICutFileSheet::PAGE_SIMULATION_AREA);
    document->cutFile.GetXRange(x0, x1);
    EXPECT_NE(x1, 30);

    // The 2D mask location shows the middle one of the cut segments at the click.
    CCutLine line;
    // Three segments lie on top of each other along y 30 and differ only in their plane, so the
    // plane tells which one was taken.
    for (int plane = 1; plane <= 3; ++plane) {
        CCutSegment segment;
        segment.start = {0, 30, 0};
        segment.end = {100, 30, 0};
        segment.plane = plane;
        line.segments.push_back(segment);
    }
    document->cutPlanes.lines = {line};
    editor.SetTool(editmode::MASK_LOCATION);
    EXPECT_EQ(editor.editMode, editmode::MASK_LOCATION | editmode::SELECT);
    Click(At(50, 30));
    ASSERT_EQ(Dialogs().maskSegments.size(), 1u);
    // Of the planes 1, 2 and 3 found at the click, the middle one is shown.
    EXPECT_EQ(Dialogs().maskSegments[0].plane, 2);
    // Ten units, or 40 pixels, away from the segments there is nothing to show.
    Click(At(50, 40));
    EXPECT_EQ(Dialogs().maskSegments.size(), 1u);
}

// Runs the command first with the program missing, which gives a message naming its path, and then
// with a small script in its place.
TEST_F(LayoutEditorTest, PontrelStartsFromTheProgramFolderWithoutWaiting) {
    editor.RunCommand(PONTREL);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find(programFolder + "Pontrel"), std::string::npos);
    // The script writes to a relative path, so finding the result in the program folder also
    // proves the working directory.
    WriteProgram("Pontrel", "pwd > pontrel.ran\n");
    editor.RunCommand(PONTREL);
    EXPECT_EQ(messages.Texts().size(), 1u);
    const std::string ran = programFolder + "pontrel.ran";
    // The command does not wait for the program, so the test has to. The closing line break shows
    // that the whole path has been written.
    testsupport::WaitUntil([&] { return testsupport::ReadFile(ran).ends_with("\n"); });
    // pwd prints the folder without the separator that programFolder ends in, so the last
    // character is cut off.
    EXPECT_EQ(testsupport::ReadFile(ran), programFolder.substr(0, programFolder.size() - 1) + "\n");
}
