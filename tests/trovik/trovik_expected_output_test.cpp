// trovik's polygon text pinned byte for byte on a flat and a hierarchical generated
// layout: the layer order, the order within a layer, every number text and the line ends.
#include "generated_layouts.h"
#include "trovik_run.h"

namespace gdstest {
namespace {

TEST_F(TrovikTest, GeneratedLayoutsGiveTheirCheckedPolygonText) {
    const struct {
        const char* name;
        Writer layout;
    } cases[] = {{"flat", FlatLayout()}, {"hierarchy", HierarchicalLayout()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stream = std::string(c.name) + ".gds";
        Write(stream, c.layout.Bytes());
        const auto run = Run({stream, "-o", "out.txt"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string expected = testsupport::ReadFile(testsupport::FixtureFolder() +
                                                           "trovik/expected/" + c.name + ".txt");
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(Read("out.txt") == expected) << "the polygon text differs";
    }
}

} // namespace
} // namespace gdstest
