// The stream reader and object model, through the library.
#include "gds_test_writer.h"
#include "tests/support/test_files.h"
#include "tools/gdsii/gds_reader.h"
#include "tools/gdsii/gds_records.h"

#include <gtest/gtest.h>

#include <sstream>

namespace gdstest {
namespace {

using trovik::CGDS;
using trovik::CGDSElement;

// Reads a stream written by `writer` and keeps the library and the messages.
struct ReadStream {
    // The result is kept and not checked here, because some tests read streams that must fail.
    explicit ReadStream(const Writer& writer) : library(messages) {
        testsupport::WriteFile(folder / "t.gds", writer.Bytes());
        result = library.ReadGDS((folder / "t.gds").string());
    }
    // Both lookups use at(), so a structure or element the reader dropped raises an exception in
    // the test instead of an access beyond the list.
    const CGDSElement& Element(std::size_t structure, std::size_t element) const {
        return *library.GetStructureList().at(structure)->GetElementList().at(element);
    }
    // Converts the coordinates back to the writer's integer points, so that what was read compares
    // directly with what was written.
    std::vector<Point> Points(const CGDSElement& element) const {
        std::vector<Point> points;
        for (std::size_t i = 0; i < element.GetNumCoords(); ++i) {
            auto p = element.GetNthCoord(i);
            points.emplace_back(std::int32_t(p.x), std::int32_t(p.y));
        }
        return points;
    }

    // The message stream must be declared before the library, which is constructed with it.
    testsupport::TempFolder folder;
    std::ostringstream messages;
    CGDS library;
    int result = 0;
};

// One element of the given record type with one XY record.
struct XyCase {
    std::uint8_t type;
    // What the XY record holds, and below it what the element must hold after reading. An empty
    // `kept` means that the whole record is refused, not that some points are dropped.
    std::vector<Point> xy;
    std::vector<Point> kept;
};

// GoogleTest finds this overload by its name and the argument's type, and uses it to describe the
// case when a test fails.
void PrintTo(const XyCase& c, std::ostream* out) {
    *out << "type " << int(c.type) << ", " << c.xy.size() << " points";
}

class XyRecords : public ::testing::TestWithParam<XyCase> {};

TEST_P(XyRecords, KeepThePointsTheElementKindAccepts) {
    const XyCase& c = GetParam();
    Writer gds;
    // No layer or other field is written, so the outcome depends on the element kind and its
    // points alone.
    gds.BeginLibrary().BeginStructure("TOP").Record(c.type, 0).Xy(c.xy).EndElement();
    gds.EndStructure().EndLibrary();
    ReadStream read(gds);
    EXPECT_EQ(read.Points(read.Element(0, 0)), c.kept);
}

// A closed BOUNDARY loses its repeated last point (five become four), an open one keeps all five,
// and three points are too few. A PATH drops the second (5, 0) but keeps the equal pair at its
// start. A five-point BOX must be closed: ending at (1, 0) instead of (0, 0) loses it all its
// points. An SREF takes one point, so two are refused.
INSTANTIATE_TEST_SUITE_P(
    ElementKinds, XyRecords,
    ::testing::Values(
        XyCase{trovik::BOUNDARY,
               {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}},
               {{0, 0}, {5, 0}, {5, 5}, {0, 5}}},
        XyCase{trovik::BOUNDARY,
               {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {1, 1}},
               {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {1, 1}}},
        XyCase{trovik::BOUNDARY, {{0, 0}, {5, 0}, {5, 5}}, {}},
        XyCase{trovik::BOUNDARY, {{0, 0}, {5, 0}, {5, 5}, {0, 0}}, {{0, 0}, {5, 0}, {5, 5}}},
        XyCase{trovik::PATH,
               {{0, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 5}},
               {{0, 0}, {0, 0}, {5, 0}, {5, 5}}},
        XyCase{trovik::BOX, {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {1, 0}}, {}},
        XyCase{trovik::BOX,
               {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}},
               {{0, 0}, {5, 0}, {5, 5}, {0, 5}}},
        XyCase{trovik::SREF, {{3, 4}}, {{3, 4}}}, XyCase{trovik::SREF, {{3, 4}, {5, 6}}, {}},
        XyCase{trovik::AREF, {{0, 0}, {10, 0}, {0, 10}}, {{0, 0}, {10, 0}, {0, 10}}},
        // Only outlines lose repeated points: a one-by-one array has three equal ones.
        XyCase{trovik::AREF, {{3, 4}, {3, 4}, {3, 4}}, {{3, 4}, {3, 4}, {3, 4}}},
        XyCase{trovik::AREF, {{0, 0}, {10, 0}, {10, 0}}, {{0, 0}, {10, 0}, {10, 0}}},
        XyCase{trovik::NODE, {{1, 1}, {2, 2}, {2, 2}}, {{1, 1}, {2, 2}, {2, 2}}}));

TEST(GdsReader, DecodesFieldsAndLibraryHeader) {
    Writer gds;
    gds.BeginLibrary();
    // The length is given explicitly because the data starts with a zero byte, which would
    // otherwise end the string at once.
    gds.Record(trovik::GENERATIONS, 2, std::string("\x00\x05", 2));
    gds.BeginStructure("TOP");
    // LAYER -1 as a two-byte integer is 65535; a path with type 3 keeps type 0.
    gds.Record(trovik::PATH, 0).Int16(trovik::LAYER, {-1}).Int16(trovik::PATHTYPE, {3});
    gds.Int32(trovik::WIDTH, {-250}).Xy({{0, 0}, {3, 0}, {3, 3}});
    gds.Xy({{9, 9}, {9, 12}}); // a second XY record adds to the first
    gds.EndElement();
    gds.Int16(trovik::LAYER, {42}); // after ENDEL: still the path's layer
    // 40000 is written as 0x9C40, which a signed two-byte integer reads as -25536.
    gds.Record(trovik::AREF, 0).Ascii(trovik::SNAME, "TOP").Int16(trovik::COLROW, {5, 40000});
    gds.Transform(true, 2.5, 30).EndElement();
    // The counterpart with acceptable counts: its COLROW is stored, and the element stays in the
    // list although it has neither a name nor points.
    gds.Record(trovik::AREF, 0).Int16(trovik::COLROW, {3, 2}).EndElement();
    gds.EndStructure().EndLibrary();
    ReadStream read(gds);
    EXPECT_EQ(read.result, 1);
    EXPECT_DOUBLE_EQ(read.library.GetUserUnit(), 0.001);
    EXPECT_DOUBLE_EQ(read.library.GetDBUnit(), 1e-9);
    EXPECT_EQ(read.library.GetLibName(), "LIB");
    EXPECT_EQ(read.library.GetGenerations(), 5);
    // tm_year counts from 1900, so 2010 is 110.
    EXPECT_EQ(read.library.GetCreationDate().tm_year, 110);
    // The cast is unchecked, so the index must match the order in which the elements were written
    // above.
    const auto& path = static_cast<const trovik::CGDSPath&>(read.Element(0, 0));
    // The LAYER after ENDEL has replaced the 65535 read first.
    EXPECT_EQ(path.GetLayer(), 42u);
    EXPECT_EQ(path.GetPathType(), 0u);
    EXPECT_EQ(path.GetWidth(), -250);
    // Three points of the first XY record and two of the second. No neighbours are equal, so none
    // is dropped.
    EXPECT_EQ(path.GetNumCoords(), 5u);
    const auto& array = static_cast<const trovik::CGDSAREF&>(read.Element(0, 1));
    EXPECT_EQ(array.GetNumCol(), 0u); // 40000 rows refused: neither count stored
    EXPECT_TRUE(array.IsReflect());
    EXPECT_DOUBLE_EQ(array.GetMag(), 2.5);
    EXPECT_DOUBLE_EQ(array.GetAngle(), 30);
    EXPECT_EQ(static_cast<const trovik::CGDSAREF&>(read.Element(0, 2)).GetNumRow(), 2u);
}

TEST(GdsReader, RecordsOutsideAStructureChangeNothing) {
    Writer gds;
    // A name that comes before any structure has begun must neither create a structure nor carry
    // over to TOP.
    gds.BeginLibrary().Ascii(trovik::STRNAME, "EARLY");
    gds.BeginStructure("TOP").EndStructure();
    // TOP has already ended here, so this element must not be added to it as the last structure
    // read.
    gds.Record(trovik::BOUNDARY, 0).Int16(trovik::LAYER, {3}).Xy({{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    gds.EndElement().EndLibrary();
    ReadStream read(gds);
    ASSERT_EQ(read.library.GetNumStructure(), 1u);
    EXPECT_EQ(*read.library.GetStructureList()[0]->GetStructureName(), "TOP");
    EXPECT_TRUE(read.library.GetStructureList()[0]->GetElementList().empty());
}

TEST(GdsReader, DateFieldsAreLimited) {
    Writer gds;
    // One BGNLIB record holds two dates of six fields each, creation first and then last access.
    // Fields outside their range move to the nearest limit: day 40 becomes 31, hour 30 becomes 23,
    // and minute 70 and second 99 become 59.
    gds.Int16(trovik::HEADER, {600})
        .Int16(trovik::BGNLIB, {2010, 0, 40, 30, 70, 99, 95, 13, 1, 1, 1, 1});
    gds.EndLibrary();
    ReadStream read(gds);
    auto created = read.library.GetCreationDate();
    EXPECT_EQ(created.tm_year, 110);
    // Month 0 is raised to 1, which tm_mon, counting from 0, holds as 0. In the access date month
    // 13 falls to 12, held as 11.
    EXPECT_EQ(created.tm_mon, 0);
    EXPECT_EQ(created.tm_mday, 31);
    EXPECT_EQ(created.tm_hour, 23);
    EXPECT_EQ(created.tm_min, 59);
    EXPECT_EQ(created.tm_sec, 59);
    // A year written as 95 is taken as already counted from 1900, unlike 2010, from which 1900 is
    // subtracted.
    EXPECT_EQ(read.library.GetAccessDate().tm_year, 95);
    EXPECT_EQ(read.library.GetAccessDate().tm_mon, 11);
}

TEST(GdsReader, EndsCleanlyAfterEndLibAndPadding) {
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP").EndStructure().EndLibrary();
    const std::string bytes = gds.Bytes();
    // The second stream is filled with zeros up to a multiple of 2048 bytes. Read as records, they
    // would have length 0, so the reader must stop at ENDLIB without reporting damage.
    for (const std::string& stream :
         {bytes, bytes + std::string(2048 - bytes.size() % 2048, '\0')}) {
        testsupport::TempFolder folder;
        testsupport::WriteFile(folder / "t.gds", stream);
        std::ostringstream messages;
        CGDS library(messages);
        EXPECT_EQ(library.ReadGDS((folder / "t.gds").string()), 1);
        EXPECT_EQ(library.GetReadProblem(), trovik::ReadProblem::None);
        EXPECT_EQ(messages.str(), "");
    }
}

TEST(GdsReader, UnknownRecordTypeStopsWithoutCrossReferencing) {
    Writer gds;
    gds.BeginLibrary();
    gds.BeginStructure("A").Sref("B", {0, 0}).EndStructure();
    gds.BeginStructure("B").EndStructure();
    // Type 70 is not a record the reader knows. It comes after two complete structures, so the
    // test can see what remains of them.
    gds.Record(70, 0).EndLibrary();
    ReadStream read(gds);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.library.GetReadProblem(), trovik::ReadProblem::Damaged);
    // The structures read before the stop stay in the library. Both are empty, so the first one is
    // chosen.
    EXPECT_EQ(read.library.FindTopStructure(), read.library.GetStructureList()[0].get());
    // B is in the library, yet the placement has no target, because links are made only after a
    // complete read.
    EXPECT_EQ(read.Element(0, 0).GetRefStructure(), nullptr);
}

} // namespace
} // namespace gdstest
