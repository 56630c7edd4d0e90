// The "Polygon properties" page without its window: loading a polygon as its shape,
// rebuilding it from the fields, and storing it in the document.
#include "app/editing/polygon_properties.h"

#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "platform/message_box.h"
#include "tests/document/document_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The vertices are taken in the order given and the first is not repeated at the end, so a
// rectangle is four points.
CPolyline Points(std::initializer_list<std::pair<double, double>> points) {
    CPolyline polygon;
    for (const auto& [x, y] : points)
        polygon.emplace_back(x, y);
    return polygon;
}

CPolyline Circle(double cx, double cy, double radius, int count) {
    CPolyline circle;
    circle.MakeCircle(cx, cy, radius, count);
    return circle;
}

// The 90 degree sweep is divided by the number of points, not by the number of gaps: with 20
// points the step is 4.5 degrees and the last vertex lies at 115.5, not at 120.
CPolyline Arc(int arcPoints) {
    CPolyline arc;
    arc.MakeSector(1, 2, 30, 120, 5, arcPoints);
    return arc;
}

// Each test gets a fresh document whose edited layout it fills directly, without a project on
// disk. Messages that the page would show are collected in `messages` instead.
class PolygonPropertiesTest : public testing::Test {
protected:
    // The layer is made on first use; a later call with the same number appends to it. Tests that
    // call this in a loop therefore have to work out the index of the polygon they added.
    void AddLayer(int number, std::vector<CPolyline> polygons) {
        CLayoutLayer& layer = document.editedLayout.layers[number];
        layer.SetLayerNumber(number);
        for (const auto& polygon : polygons)
            layer.AddPolygon(polygon);
    }
    // at() throws for a layer that does not exist, where operator[] would quietly add one and
    // spoil the tests that count layers or expect one to be missing.
    const std::vector<CPolyline>& Polygons(int number) {
        return document.editedLayout.layers.at(number).polygons;
    }

    // Declared before the document, so it is in place while the document is constructed and
    // outlives it.
    platform::ScriptedMessages messages;
    CKORVEXDoc document{GetTessaryApp()};
};

} // namespace

TEST_F(PolygonPropertiesTest, APolygonOpensAsItsShapeWithItsFields) {
    // The four values change meaning with the shape: width, height, left and bottom for a
    // rectangle; centre x, centre y, radius and vertex number for a circle or an arc. The
    // rectangle from (1, 2) to (5, 4.5) thus reads 4, 2.5, 1, 2. Having four vertices is enough to
    // offer "Rectangle", even when the polygon is not one, while "Polygon" is offered for every
    // case here.
    const struct {
        const char* what;
        CPolyline polygon;
        int shape;
        std::vector<std::string> values;
        std::vector<bool> enabled; // rectangle, polygon, circle, arc
    } cases[] = {
        {"rectangle",
         Points({{1, 2}, {5, 2}, {5, 4.5}, {1, 4.5}}),
         0,
         {"4", "2.5", "1", "2"},
         {true, true, false, false}},
        {"pentagon",
         Points({{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}}),
         1,
         {"0", "0", "0", ""},
         {false, true, false, false}},
        {"quadrilateral",
         Points({{0, 0}, {2, 0}, {3, 1}, {1, 2}}),
         1,
         {"0", "0", "0", ""},
         {true, true, false, false}},
        {"circle", Circle(3, -2, 4, 36), 2, {"3", "-2", "4", "36"}, {false, true, true, false}},
        {"arc", Arc(20), 3, {"1", "2", "5", "20"}, {false, true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPolygonProperties page(c.polygon, 7);
        page.LoadFromPolygon();
        EXPECT_EQ(page.shape, c.shape);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            // The vertex number, the fourth value, is still compared as text, since it is a count
            // and has no rounding error.
            if (c.shape >= 2 && i < 3) // centre and radius come out of a computation
                EXPECT_NEAR(std::stod(page.values[i]), std::stod(c.values[i]), 1e-9);
            else
                EXPECT_EQ(page.values[i], c.values[i]);
        }
        for (int shape = 0; shape < 4; ++shape)
            EXPECT_EQ(page.IsShapeEnabled(shape), c.enabled[std::size_t(shape)]) << shape;
        EXPECT_EQ(page.layerNumber, "7");
        // The grid shows four decimals, so the expected text is printed from the vertex in the
        // same format.
        EXPECT_EQ(page.vertexRows[0][0], (c.polygon.empty() ? "" : [&] {
                      char text[64];
                      std::snprintf(text, sizeof text, "%.4f", c.polygon[0].x);
                      return std::string(text);
                  }()));
    }
    CPolygonProperties arc(Arc(20), 1);
    arc.LoadFromPolygon();
    EXPECT_NEAR(std::stod(arc.startAngle), 30, 1e-9);
    // The end angle is read back from the last vertex, 19 steps of 4.5 degrees after 30, which
    // gives 115.5. Rebuilding from that angle would shorten the arc further, so an unchanged page
    // must not rebuild.
    EXPECT_NEAR(std::stod(arc.endAngle), 30 + 19 * 90.0 / 20, 1e-9);
}

TEST_F(PolygonPropertiesTest, ACircleRebuiltWithAnotherVertexNumberKeepsCentreAndRadius) {
    AddLayer(2, {Circle(10, 20, 3, 36)});
    CPolygonProperties page(&document, 2, 0);
    page.LoadFromPolygon();
    // Only the count changes. The centre and radius used for the rebuild are the ones that
    // LoadFromPolygon worked out from the 36 old vertices, hence the tolerances below.
    page.values[CPolygonProperties::FOURTH] = "72";
    ASSERT_TRUE(page.ApplyToDocument(document));
    const CPolyline& circle = Polygons(2).at(0);
    ASSERT_EQ(circle.size(), 72u);
    EXPECT_TRUE(circle.IsCircle());
    double cx = 0, cy = 0, radius = 0;
    circle.GetCircleParameters(cx, cy, radius);
    EXPECT_NEAR(cx, 10, 1e-9);
    EXPECT_NEAR(cy, 20, 1e-9);
    EXPECT_NEAR(radius, 3, 1e-9);
    // The polygon is replaced in its place, not removed and appended, so its index stays the same.
    EXPECT_EQ(page.GetStoredIndex(), 0);
}

TEST_F(PolygonPropertiesTest, UnchangedFieldsKeepThePolygonExactly) {
    // An arc rebuilt from its own fields would lose a step of its sweep, and the vertex
    // rows show four decimals only.
    const CPolyline shapes[] = {Arc(20), Points({{0.123456, 0}, {2, 0.5}, {1, 1.987654}}),
                                Circle(0.1, 0.2, 0.3, 40),
                                Points({{12345.6789, 1}, {12346, 1}, {12346, 2}, {12345.6789, 2}})};
    // Every pass appends to layer 4, so the page opens the last polygon. After the loop the layer
    // holds all four shapes, and the rectangle used below has index 3.
    for (const CPolyline& shape : shapes) {
        AddLayer(4, {shape});
        CPolygonProperties page(&document, 4, int(Polygons(4).size()) - 1);
        page.LoadFromPolygon();
        ASSERT_TRUE(page.ApplyToDocument(document));
        // The cast to the base vector compares the vertices alone, without the other members of
        // the polyline such as its hole mark.
        EXPECT_EQ(static_cast<const std::vector<Zentri::Drawing::CPlanePoint>&>(Polygons(4).back()),
                  static_cast<const std::vector<Zentri::Drawing::CPlanePoint>&>(shape));
    }
    // A rectangle whose width alone changes keeps its left edge to the last digit.
    CPolygonProperties page(&document, 4, 3);
    page.LoadFromPolygon();
    // The old width is 12346 - 12345.6789 = 0.3211. With width 1 the right edge must move to
    // 12346.6789, while the left edge must come from the stored polygon and not from a rounded
    // field.
    page.values[CPolygonProperties::FIRST] = "1";
    ASSERT_TRUE(page.ApplyToDocument(document));
    double minX, maxX, minY, maxY;
    Polygons(4)[3].GetExtents(minX, maxX, minY, maxY);
    // The left edge is compared exactly because it must be the same double. The right edge is a
    // sum, so it is allowed the last-bit difference that EXPECT_DOUBLE_EQ accepts.
    EXPECT_EQ(minX, 12345.6789);
    EXPECT_DOUBLE_EQ(maxX, 12346.6789);
}

TEST_F(PolygonPropertiesTest, SwitchingShapesRebuildsFromTheShownFieldsOnly) {
    CPolygonProperties page(Circle(0, 0, 2, 30), 1);
    page.LoadFromPolygon();
    page.values[CPolygonProperties::THIRD] = "5";
    page.values[CPolygonProperties::FOURTH] = "24";
    // Leaving the circle rebuilds it from the edited fields first, radius 5 with 24 vertices, and
    // the grid is then filled from the result.
    ASSERT_TRUE(page.ChangeShape(&document, CPolyline::SHAPE_POLYGON));
    EXPECT_EQ(page.shape, CPolyline::SHAPE_POLYGON);
    // Vertex 0 lies at angle 0, so x is the radius. Vertex 23 lies at 23 * 15 = 345 degrees, where
    // y is 5 * sin(345) = -1.2941. The 24 vertices fill rows 0 to 23, and the row after them
    // exists but is blank.
    EXPECT_EQ(page.vertexRows[0][0], "5.0000");
    EXPECT_EQ(page.vertexRows[23][1], "-1.2941");
    EXPECT_EQ(page.vertexRows[24][0], "");
    // Grid edits count only when OK is pressed with "Polygon" shown.
    page.vertexRows[0] = {"9", "9"};
    // Going back to the circle must ignore the row typed above: vertex 0 stays at x = 5 and does
    // not become 9.
    ASSERT_TRUE(page.ChangeShape(&document, CPolyline::SHAPE_CIRCLE));
    EXPECT_EQ(page.GetPolygon().size(), 24u);
    EXPECT_NEAR(page.GetPolygon()[0].x, 5, 1e-12);

    // A 4-vertex polygon shown as a rectangle becomes its bounding box.
    CPolygonProperties quad(Points({{0, 0}, {2, 0}, {3, 1}, {1, 2}}), 6);
    quad.LoadFromPolygon();
    ASSERT_TRUE(quad.ChangeShape(&document, CPolyline::SHAPE_RECTANGLE));
    // The box of the four points spans x from 0 to 3 and y from 0 to 2: width 3, height 2, left 0,
    // bottom 0.
    EXPECT_EQ(std::vector<std::string>(quad.values.begin(), quad.values.end()),
              (std::vector<std::string>{"3", "2", "0", "0"}));
    // This page was made from a bare polygon, and layer 6 does not exist yet. Storing creates the
    // layer and appends the polygon as its first.
    ASSERT_TRUE(quad.ApplyToDocument(document));
    EXPECT_TRUE(Polygons(6).at(0).IsRectangle());
}

TEST_F(PolygonPropertiesTest, VertexRowsGiveTheVerticesTopDown) {
    // A row with both cells blank is skipped wherever it stands, and spaces count as blank. A
    // half-filled row depends on its position: between full rows its empty cell reads as 0, after
    // the last full row the whole row is ignored.
    const struct {
        const char* what;
        std::vector<std::array<std::string, 2>> rows;
        std::vector<std::pair<double, double>> vertices;
    } cases[] = {
        {"trailing rows empty", {{"0", "0"}, {"4", "0"}, {"4", "3"}}, {{0, 0}, {4, 0}, {4, 3}}},
        {"rows cleared between filled rows",
         {{"0", "0"}, {"", ""}, {"4", "0"}, {" ", ""}, {"4", "3"}},
         {{0, 0}, {4, 0}, {4, 3}}},
        {"a half row after the last vertex",
         {{"1", "1"}, {"2", "1"}, {"2", "2"}, {"7", ""}},
         {{1, 1}, {2, 1}, {2, 2}}},
        {"an empty cell inside counts as 0",
         {{"1", "1"}, {"", "5"}, {"2", "2"}},
         {{1, 1}, {0, 5}, {2, 2}}},
        {"blanks and a plus sign",
         {{" 1.5 ", "+2"}, {"3", "-1e1"}, {"0", "0"}},
         {{1.5, 2}, {3, -10}, {0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty polygon opens as "Polygon" with blank rows, so only the rows copied in below
        // can produce vertices.
        CPolygonProperties page(CPolyline(), 1);
        page.LoadFromPolygon();
        ASSERT_EQ(page.shape, CPolyline::SHAPE_POLYGON);
        std::copy(c.rows.begin(), c.rows.end(), page.vertexRows.begin());
        CPolyline built;
        // The result goes into `built`, so the parsing of the rows is checked without storing
        // anything in the document.
        ASSERT_TRUE(page.RebuildPolygon(&document, page.shape, built));
        std::vector<std::pair<double, double>> vertices;
        for (const auto& point : built)
            vertices.emplace_back(point.x, point.y);
        EXPECT_EQ(vertices, c.vertices);
    }
    EXPECT_TRUE(messages.Texts().empty());
}

// The steps share one document and build on each other: each page relies on the layers and indices
// that the pages before it left behind, so they cannot be reordered.
TEST_F(PolygonPropertiesTest, StoringMovesReplacesDeletesAndCreates) {
    const CPolyline square = Points({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const CPolyline triangle = Points({{0, 0}, {2, 0}, {1, 1}});
    AddLayer(3, {square, triangle});

    // Another layer number moves the polygon: out of 3, appended to 5 (made for it).
    CPolygonProperties moved(&document, 3, 0);
    moved.LoadFromPolygon();
    moved.layerNumber = "5";
    ASSERT_TRUE(moved.ApplyToDocument(document));
    ASSERT_EQ(Polygons(3).size(), 1u);
    // With the square gone, the triangle has moved up from index 1 to 0, which is where the next
    // page opens it.
    EXPECT_EQ(Polygons(3)[0].size(), 3u);
    ASSERT_EQ(Polygons(5).size(), 1u);
    EXPECT_EQ(Polygons(5)[0].size(), 4u);
    EXPECT_EQ(document.editedLayout.layers.at(5).layerNumber, 5);
    EXPECT_EQ(moved.GetStoredLayer(), 5);
    EXPECT_EQ(moved.GetStoredIndex(), 0);

    // Every vertex emptied: the polygon leaves its layer.
    CPolygonProperties emptied(&document, 3, 0);
    emptied.LoadFromPolygon();
    // The row numbers count from 1 and include both ends, so 1 to 3 clears all three vertices of
    // the triangle. No vertices at all means delete; one or two left over are refused instead.
    emptied.ClearVertexRows(1, 3);
    ASSERT_TRUE(emptied.ApplyToDocument(document));
    // The layer itself stays, now empty; Polygons() would throw if it had been removed with its
    // last polygon.
    EXPECT_TRUE(Polygons(3).empty());
    // -1 stands for no stored polygon.
    EXPECT_EQ(emptied.GetStoredIndex(), -1);

    // A new layer without vertices: an empty layer of the typed number; an existing one
    // stays as it is.
    CPolygonProperties fresh(CPolyline(), 9);
    fresh.LoadFromPolygon();
    fresh.layerNumber = "8";
    ASSERT_TRUE(fresh.ApplyToDocument(document));
    EXPECT_TRUE(Polygons(8).empty());
    EXPECT_EQ(document.editedLayout.layers.at(8).layerNumber, 8);
    // The number the page was opened with must leave no trace once another one is typed: only
    // layer 8 is made.
    EXPECT_EQ(document.editedLayout.layers.count(9), 0u);
    CPolygonProperties onExisting(CPolyline(), 5);
    onExisting.LoadFromPolygon();
    ASSERT_TRUE(onExisting.ApplyToDocument(document));
    EXPECT_EQ(Polygons(5).size(), 1u);

    // A drawn polygon is appended, its hole mark from the check box.
    CPolygonProperties drawn(triangle, 5);
    drawn.LoadFromPolygon();
    drawn.hole = true;
    ASSERT_TRUE(drawn.ApplyToDocument(document));
    ASSERT_EQ(Polygons(5).size(), 2u);
    EXPECT_EQ(Polygons(5)[1].isHole, 1);
    EXPECT_EQ(drawn.GetStoredIndex(), 1);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(PolygonPropertiesTest, FieldsThatDoNotReadStoreNothing) {
    const CPolyline square = Points({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Each case breaks one field of a page that would otherwise be accepted. The coordinate limit
    // in the messages comes from GDSII's signed 32-bit coordinates: 2147483647 units of 0.001 um
    // are 2147483.647 um, printed as 2.14748e+06. A square widened to 3e6 passes it at its lower
    // right corner, (3e+06, 0).
    const struct {
        const char* what;
        CPolyline polygon;
        void (*edit)(CPolygonProperties&);
        const char* message;
    } cases[] = {
        {"layer 0", square, [](CPolygonProperties& p) { p.layerNumber = "0"; },
         "Layer number must be more than 0!"},
        {"negative layer", square, [](CPolygonProperties& p) { p.layerNumber = "-3"; },
         "Layer number must be more than 0!"},
        {"layer not a number", square, [](CPolygonProperties& p) { p.layerNumber = "2x"; },
         "Please enter an integer.\nField: Layer number"},
        {"width not a number", square, [](CPolygonProperties& p) { p.values[0] = "1,5"; },
         "Please enter a number.\nField: Width"},
        // A rectangle of no width or height would be saved as a polygon of no area.
        {"width 0", square, [](CPolygonProperties& p) { p.values[0] = "0"; },
         "Width must be greater than 0, not 0: a rectangle needs an area."},
        {"height below 0", square, [](CPolygonProperties& p) { p.values[1] = "-2.5"; },
         "Height must be greater than 0, not -2.5: a rectangle needs an area."},
        {"bottom empty", square, [](CPolygonProperties& p) { p.values[3] = ""; },
         "Please enter a number.\nField: Rect bottom"},
        {"grid cell not a number", Points({{0, 0}, {2, 0}, {1, 1}}),
         [](CPolygonProperties& p) { p.vertexRows[1][1] = "%s%n"; },
         "Please enter a number.\nField: Point 2 y"},
        {"circle centre not a number", Circle(0, 0, 1, 30),
         [](CPolygonProperties& p) { p.values[1] = "abc"; },
         "Please enter a number.\nField: Circle central coordinate y"},
        {"circle of 2", Circle(0, 0, 1, 30), [](CPolygonProperties& p) { p.values[3] = "2"; },
         "Please enter an integer between 3 and 100000.\nField: Vertex number"},
        {"circle of a billion", Circle(0, 0, 1, 30),
         [](CPolygonProperties& p) { p.values[3] = "1000000000"; },
         "Please enter an integer between 3 and 100000.\nField: Vertex number"},
        {"arc of 3", Arc(20), [](CPolygonProperties& p) { p.values[3] = "3"; },
         "Please enter an integer between 4 and 100000.\nField: Vertex number"},
        {"arc angle not a number", Arc(20), [](CPolygonProperties& p) { p.endAngle = "abc"; },
         "Please enter a number.\nField: Sweep Angle End"},
        // What the project's GDSII file cannot hold would be left out of it at every Save.
        {"layer beyond GDSII", square, [](CPolygonProperties& p) { p.layerNumber = "32768"; },
         "Layer number must be a whole number from 1 to 32767, not 32768: the project's GDSII "
         "file holds layers up to 32767."},
        {"rectangle beyond GDSII", square, [](CPolygonProperties& p) { p.values[0] = "3e6"; },
         "The polygon reaches (3e+06, 0): the project's GDSII file holds coordinates from "
         "-2.14748e+06 to 2.14748e+06 at unit_factor 1."},
        {"circle beyond GDSII", Circle(0, 0, 1, 30),
         [](CPolygonProperties& p) { p.values[2] = "1e7"; },
         "The polygon reaches (1e+07, 5.46584e-16): the project's GDSII file holds coordinates "
         "from "
         "-2.14748e+06 to 2.14748e+06 at unit_factor 1."},
        {"rectangle below the GDSII unit", square,
         [](CPolygonProperties& p) { p.values[1] = "1e-9"; },
         "The polygon is 1e-09 high: the project's GDSII file, whose database unit is 0.001 um "
         "(0.001 units at unit_factor 1), would hold it without area."},
        {"two vertex rows", Points({{0, 0}, {2, 0}, {1, 1}}),
         [](CPolygonProperties& p) { p.ClearVertexRows(3, 3); },
         "The polygon has 2 points: it needs at least 3, and the project's GDSII file leaves "
         "out a polygon of fewer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from an empty layout lets the layer count below show that a refused page added
        // no layer, for example one numbered 32768.
        document.editedLayout.layers.clear();
        AddLayer(2, {c.polygon});
        // A collector for this case alone, so that the messages of earlier cases do not mix into
        // the comparison.
        platform::ScriptedMessages scripted;
        CPolygonProperties page(&document, 2, 0);
        page.LoadFromPolygon();
        c.edit(page);
        EXPECT_FALSE(page.Validate(document));
        EXPECT_FALSE(page.ApplyToDocument(document));
        // Validate and ApplyToDocument each report the problem once. ApplyToDocument checks again
        // by itself and does not rely on Validate having been called.
        EXPECT_EQ(scripted.Texts(), (std::vector<std::string>{c.message, c.message}));
        ASSERT_EQ(document.editedLayout.layers.size(), 1u);
        EXPECT_EQ(static_cast<const std::vector<Zentri::Drawing::CPlanePoint>&>(Polygons(2).at(0)),
                  static_cast<const std::vector<Zentri::Drawing::CPlanePoint>&>(c.polygon));
    }
}

// The GDSII file holds physical sizes: the range of a layout coordinate follows unit_factor.
TEST_F(PolygonPropertiesTest, TheCoordinateRangeFollowsTheUnitFactor) {
    // The same width of 1.5e6 is tried at both factors. At 0.001 it is 1500 um and fits; at 2 it
    // is 3e6 um, beyond the 2147483.647 um that the file can hold.
    for (const auto& [unit, kept] : {std::pair{0.001f, true}, {2.0f, false}}) {
        document.editedLayout.layers.clear();
        document.cutFile.SetUnitFactor(unit);
        AddLayer(2, {Points({{0, 0}, {1, 0}, {1, 1}, {0, 1}})});
        platform::ScriptedMessages scripted;
        CPolygonProperties page(&document, 2, 0);
        page.LoadFromPolygon();
        page.values[0] = "1.5e6";
        EXPECT_EQ(page.Validate(document), kept) << unit;
        EXPECT_EQ(page.ApplyToDocument(document), kept) << unit;
        // Vertex 1 is the lower right corner and the left edge is at 0, so its x equals the width:
        // the new one if stored, the old 1 if refused.
        EXPECT_EQ(Polygons(2).at(0)[1].x, kept ? 1.5e6 : 1.0) << unit;
        EXPECT_EQ(scripted.Texts().size(), kept ? 0u : 2u) << unit;
    }
}

TEST_F(PolygonPropertiesTest, AHundredThousandVerticesFitTheRows) {
    CPolyline big;
    // The zigzag in y keeps the points from being taken for a rectangle, circle or arc, so they
    // open in the grid.
    for (int i = 0; i < 100000; ++i)
        big.emplace_back(i, i % 2);
    AddLayer(1, {big});
    CPolygonProperties page(&document, 1, 0);
    page.LoadFromPolygon();
    // The grid grows to the size of the polygon; a fixed number of rows would cut off vertices
    // when the page is stored.
    ASSERT_EQ(page.vertexRows.size(), 100000u);
    EXPECT_EQ(page.vertexRows.back()[0], "99999.0000");
    // Vertex 5 was (5, 1). One changed row makes the page rebuild from the grid, and the other
    // 99999 vertices have to survive that.
    page.vertexRows[5] = {"5", "7"};
    ASSERT_TRUE(page.ApplyToDocument(document));
    ASSERT_EQ(Polygons(1)[0].size(), 100000u);
    EXPECT_EQ(Polygons(1)[0][5].y, 7);
}

// At unit_factor 0.5 a rectangle past the GDSII range used to stay in the polygon text while
// every Save left it out of the .gds; now it is refused on the page, and one within the
// range goes through Save, trovik's conversion of the .gds and a reopen at its size.
TEST_F(DocumentTest, APolygonPageRectangleReachesTheGdsiiFileAndTheReopenedProject) {
    MakeTwoLayerProject();
    document->cutFile.SetUnitFactor(0.5f);
    CPolygonProperties page(document.get(), 1, 0);
    page.LoadFromPolygon();
    page.values[CPolygonProperties::FIRST] = "5e6"; // 2.5 m: beyond the 32-bit nanometres
    EXPECT_FALSE(page.Validate(*document));
    // 4e6 * 0.5 = 2e6 um is within the range, so the next refusal can only come from the layer
    // number, which is above 32767.
    page.values[CPolygonProperties::FIRST] = "4e6";
    page.layerNumber = "40000";
    EXPECT_FALSE(page.Validate(*document));
    page.layerNumber = "1";
    ASSERT_TRUE(page.Validate(*document));
    ASSERT_TRUE(page.ApplyToDocument(*document));
    // One message for each of the two refused Validate calls; the accepted Validate and
    // ApplyToDocument add none.
    ASSERT_EQ(messages.Texts().size(), 2u);
    document->RecordChange();
    ASSERT_TRUE(document->OnFileSave());
    // The count is still two, so Save had nothing to report, such as a polygon left out of the
    // file.
    ASSERT_EQ(messages.Texts().size(), 2u) << messages.Texts().back();

    // The .gds holds physical sizes: 4e6 layout units at unit_factor 0.5 are 2e6.
    EXPECT_DOUBLE_EQ(TrovikSize("chip.gds").first, 2e6);

    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    const CPolyline& reopened = document->editedLayout.layers.at(1).polygons.at(0);
    // Reopening divides by the unit factor again, 2e6 / 0.5 = 4e6. The width is taken as a
    // difference of two corners, so the check does not depend on where the left edge lies.
    EXPECT_DOUBLE_EQ(reopened[1].x - reopened[0].x, 4e6);
}
