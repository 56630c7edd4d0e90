/*
 * Drives the undo list with snapshots of a layer map and checks a layer's own value behaviour.
 * Each edit changes the map and then pushes MakeLayerSnapshot, so the newest step equals the
 * current layout. Undo and Redo write a stored step back into that same map. The tests empty the
 * map before a move, so what they count afterwards must come from the step.
 */
#include "app/geometry/undo.h"

#include <gtest/gtest.h>

namespace {

// A right triangle spanning at to at + 1 in x and 0 to 1 in y, so extents can be worked out from
// the argument.
CPolyline Triangle(double at) {
    CPolyline polygon;
    polygon.emplace_back(at, 0);
    polygon.emplace_back(at + 1, 0);
    polygon.emplace_back(at, 1);
    return polygon;
}

// Calling this again with the same number adds another triangle to that layer, so the polygon
// count tells how many edits a state holds.
void AddLayer(CLayerMap& map, int number, double at) {
    CLayoutLayer& layer = map.layers[number];
    layer.layerNumber = number;
    layer.AddPolygon(Triangle(at));
}

} // namespace

TEST(CommandStack, KeepsTwentyStepsAndUndoesNineteen) {
    CLayerMap layout;
    undo::CommandStack history(20);
    history.Push(MakeLayerSnapshot(layout)); // the new, empty project
    EXPECT_FALSE(history.CanUndo());
    // With the empty project this makes 26 pushes into 20 places. The empty state and edits 1 to 5
    // fall out, leaving edits 6 to 25.
    for (int edit = 1; edit <= 25; ++edit) {
        AddLayer(layout, 1, edit);
        history.Push(MakeLayerSnapshot(layout));
    }
    EXPECT_EQ(history.Size(), 20u);
    int undone = 0;
    while (history.CanUndo()) {
        layout.Clear();
        history.Undo(1);
        ++undone;
    }
    EXPECT_EQ(undone, 19);
    EXPECT_EQ(layout.layers.at(1).polygons.size(), 6u); // the state after edit 6
    EXPECT_TRUE(history.CanRedo());
    history.Undo(5); // nothing older: no step beyond the list is read
    // Position counts back from the newest step: 0 is the newest and 19 the oldest of 20.
    EXPECT_EQ(history.Position(), 19u);
}

TEST(CommandStack, NewEditDropsUndoneStepsAndUndoRestoresLayers) {
    CLayerMap layout;
    undo::CommandStack history(20);
    AddLayer(layout, 1, 0);
    history.Push(MakeLayerSnapshot(layout));
    AddLayer(layout, 2, 5);
    history.Push(MakeLayerSnapshot(layout));
    layout.layers.erase(1); // an edit deletes layer 1
    history.Push(MakeLayerSnapshot(layout));

    layout.Clear();
    history.Undo(1);
    EXPECT_EQ(layout.layers.size(), 2u); // layer 1 comes back
    layout.Clear();
    history.Undo(1);
    EXPECT_EQ(layout.layers.size(), 1u); // layer 2, added later, is gone
    EXPECT_TRUE(history.CanRedo());
    // Two undos stand on the first of three steps. This push drops the two undone ones, which
    // leaves the first and the new one.
    history.Push(MakeLayerSnapshot(layout));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Size(), 2u);
    history.Clear();
    EXPECT_FALSE(history.CanUndo());
}

TEST(CommandStack, RedoReappliesTheUndoneStepsInOrder) {
    // States S1..S4: layer 1 holds one triangle per edit.
    CLayerMap layout;
    undo::CommandStack history(20);
    for (int edit = 1; edit <= 4; ++edit) {
        AddLayer(layout, 1, edit);
        history.Push(MakeLayerSnapshot(layout));
    }
    // Returns 0 when the move did not bring layer 1 back, so a move that restores nothing cannot
    // pass as a stale count.
    const auto trianglesAfter = [&layout](auto move) {
        layout.Clear();
        move();
        return layout.layers.count(1) ? layout.layers.at(1).polygons.size() : 0u;
    };
    EXPECT_FALSE(history.Redo()); // nothing undone yet
    EXPECT_EQ(trianglesAfter([&] { history.Undo(1); }), 3u);
    EXPECT_EQ(trianglesAfter([&] { history.Undo(1); }), 2u);
    EXPECT_EQ(trianglesAfter([&] { EXPECT_TRUE(history.Redo()); }), 3u);
    EXPECT_EQ(trianglesAfter([&] { EXPECT_TRUE(history.Redo()); }), 4u);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo()); // a third Redo changes nothing
    EXPECT_EQ(history.Position(), 0u);

    // Undo, then DropUndone: the undone state cannot come back.
    layout.Clear();
    history.Undo(1);
    history.DropUndone();
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Size(), 3u);
}

TEST(CLayoutLayer, ValueBehaviour) {
    CLayoutLayer layer;
    double x0, x1, y0, y1;
    layer.GetExtents(x0, x1, y0, y1);
    EXPECT_GT(x0, x1); // the empty box
    layer.AddPolygon(Triangle(2));
    layer.AddPolygon(Triangle(5));
    layer.AddPolygon(CPolyline());
    layer.GetExtents(x0, x1, y0, y1);
    EXPECT_EQ(x0, 2);
    // The triangles cover 2 to 3 and 5 to 6, and the empty polygon adds nothing to the box.
    EXPECT_EQ(x1, 6);
    EXPECT_TRUE(layer.GetPolygon(3).empty());
    EXPECT_TRUE(layer.GetPolygon(-1).empty());
    EXPECT_EQ(layer.GetPolygon(1)[0].x, 5);
    layer.SetVisible(false);
    for (const CPolyline& polygon : layer.polygons)
        EXPECT_EQ(polygon.visible, 0);
    // This resets the box alone; the three polygons stay, as the copy below shows.
    layer.ResetExtents();
    layer.GetExtents(x0, x1, y0, y1);
    EXPECT_EQ(x0, std::numeric_limits<double>::max());

    layer.steps.steps.push_back(Zentri::Command::Create3DInput("deposit thickness=0.1"));
    CLayoutLayer copy = layer;
    ASSERT_EQ(copy.steps.steps.size(), 1u);
    EXPECT_NE(copy.steps.steps[0], layer.steps.steps[0]); // a deep copy
    EXPECT_EQ(copy.polygons.size(), 3u);
}
