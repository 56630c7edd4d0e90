// Cross-referencing, sizing and the choice of the top structure.
#include "gds_test_writer.h"
#include "tests/support/test_files.h"
#include "tools/gdsii/gds_reader.h"
#include "tools/gdsii/gds_transform.h"

#include <gtest/gtest.h>

#include <sstream>

namespace gdstest {
namespace {

using trovik::CCoord;

// Each test builds its stream with the writer, and this struct puts the bytes in a scratch file
// and reads them back through ReadGDS, since the reader takes a path. The tests then ask the
// finished library about boxes, links and the top structure.
struct Library {
    explicit Library(const Writer& writer) : library(messages) {
        testsupport::WriteFile(folder / "t.gds", writer.Bytes());
        library.ReadGDS((folder / "t.gds").string());
    }
    // For names the stream defines only: the pointer found is dereferenced as it is.
    const trovik::CGDSStructure& Structure(const std::string& name) {
        return *library.FindStructure(name);
    }
    // A null top becomes the text "(none)", so a test can compare a missing top like a name.
    std::string TopName() const {
        auto* top = library.FindTopStructure();
        return top ? *top->GetStructureName() : "(none)";
    }

    // Members are built in this order: the library is constructed with the message stream, so the
    // stream must be declared before it.
    testsupport::TempFolder folder;
    std::ostringstream messages;
    trovik::CGDS library;
};

TEST(Hierarchy, BoxIncludesTurnedPlacements) {
    Writer gds;
    gds.BeginLibrary();
    // A places B before B is defined, so the link can be resolved only once B has been read too.
    gds.BeginStructure("A").Sref("B", {100, 0}, 90).EndStructure();
    gds.BeginStructure("B").Boundary(1, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}).EndStructure();
    gds.EndLibrary();
    Library lib(gds);
    EXPECT_EQ(lib.Structure("B").GetDimMin(), (CCoord{0, 0}));
    EXPECT_EQ(lib.Structure("B").GetDimMax(), (CCoord{10, 5}));
    // Turned by 90 degrees, (x, y) becomes (-y, x): B's box of 0..10 by 0..5 turns into -5..0 by
    // 0..10, and the shift by 100 makes it 95..100 by 0..10.
    EXPECT_EQ(lib.Structure("A").GetDimMin(), (CCoord{95, 0}));
    EXPECT_EQ(lib.Structure("A").GetDimMax(), (CCoord{100, 10}));
    EXPECT_TRUE(lib.Structure("B").IsRefered());
    EXPECT_EQ(lib.TopName(), "A");
    EXPECT_EQ(lib.messages.str(), "");
}

TEST(Hierarchy, TopIsTheLargestUnreferencedStructureFirstOnTies) {
    Writer gds;
    gds.BeginLibrary();
    gds.BeginStructure("LABEL").Text(1, {0, 0}, "text only").EndStructure();
    gds.BeginStructure("SMALL").Boundary(1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}).EndStructure();
    gds.BeginStructure("WIDE").Boundary(1, {{0, 0}, {20, 0}, {20, 10}, {0, 10}}).EndStructure();
    gds.BeginStructure("TALL").Boundary(1, {{0, 0}, {10, 0}, {10, 20}, {0, 20}}).EndStructure();
    gds.EndLibrary();
    Library lib(gds);
    EXPECT_EQ(lib.Structure("LABEL").GetDimMax(), (CCoord{0, 0}));
    // WIDE and TALL both cover 200 units against SMALL's 100, so the order in the stream decides.
    // LABEL comes first of all, but its box has no extent.
    EXPECT_EQ(lib.TopName(), "WIDE");
}

TEST(Hierarchy, ArraysAreSizedByTheirCornerInstances) {
    Writer gds;
    gds.BeginLibrary();
    gds.BeginStructure("CELL").Boundary(1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}).EndStructure();
    // The column pitch is 600000 / 30000 = 20 and the row pitch 400000 / 20000 = 20. The last
    // instance starts at (599980, 399980), and the cell adds 10 each way. Visiting all 600 million
    // instances would take far too long.
    gds.BeginStructure("ARRAY").Aref("CELL", 30000, 20000, {0, 0}, {600000, 0}, {0, 400000});
    gds.EndStructure();
    gds.BeginStructure("BIG").Boundary(1, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    gds.EndStructure().EndLibrary();
    Library lib(gds);
    EXPECT_EQ(lib.Structure("ARRAY").GetDimMax(), (CCoord{599990, 399990}));
    // ARRAY's area is about 2.4e11, more than 32 bits can hold, and must still compare as larger
    // than BIG's 1000000.
    EXPECT_EQ(lib.TopName(), "ARRAY");
}

TEST(Hierarchy, NamelessStructuresAreDeleted) {
    Writer gds;
    gds.BeginLibrary();
    gds.BeginStructure("FIRST").Sref("LAST", {0, 0}).EndStructure();
    gds.Int16(5, {2010, 1, 2, 3, 4, 5, 2010, 1, 2, 3, 4, 5}).EndStructure(); // no STRNAME
    gds.BeginStructure("LAST").Boundary(1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}).EndStructure();
    gds.EndLibrary();
    Library lib(gds);
    ASSERT_EQ(lib.library.GetNumStructure(), 2u);
    // The nameless structure stood between the two, so its removal moves LAST in the list. The
    // link must lead to the surviving object itself, hence the comparison of addresses.
    EXPECT_EQ(lib.Structure("FIRST").GetElementList()[0]->GetRefStructure(),
              &lib.Structure("LAST"));
    EXPECT_EQ(lib.Structure("FIRST").GetDimMax(), (CCoord{10, 10}));
}

TEST(Hierarchy, MutualPlacementsLeaveNoTopStructure) {
    Writer gds;
    gds.BeginLibrary();
    gds.BeginStructure("A").Sref("B", {0, 0}).EndStructure();
    gds.BeginStructure("B").Sref("A", {0, 0}).EndStructure().EndLibrary();
    Library lib(gds);
    // Each structure is placed by the other, so neither qualifies as top, although one link of the
    // loop is counted as broken.
    EXPECT_EQ(lib.TopName(), "(none)");
    EXPECT_EQ(lib.library.GetNumBrokenLinks(), 1u);
}

TEST(Transform, RotationAndAngleSteps) {
    CCoord p{3, 4};
    trovik::RotatePoint(p, 90);
    // A quarter turn is expected to give whole numbers, while 45 degrees gives (3 - 4) / sqrt(2)
    // and (3 + 4) / sqrt(2) and needs a tolerance.
    EXPECT_EQ(p, (CCoord{-4, 3}));
    p = {3, 4};
    trovik::RotatePoint(p, 45);
    EXPECT_NEAR(p.x, -0.7071067811865476, 1e-12);
    EXPECT_NEAR(p.y, 4.949747468305833, 1e-12);
    // At most one full turn is added or taken away: -720 + 360 = -360 and 800 - 360 = 440. Callers
    // can't count on a result within 0..360.
    EXPECT_EQ(trovik::fmod360(-720), -360);
    EXPECT_EQ(trovik::fmod360(800), 440);
    EXPECT_EQ(trovik::fmod360(359.5), 359.5);
}

} // namespace
} // namespace gdstest
