// Inputs that the .cut fuzz target found (tests/document/fixtures/fuzz/): a file read and
// written, read again and written again under the same name, gives the same file.
#include "app/document/cutfile/cut_file.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ReadFile;
using testsupport::TempFolder;

// The file written after reading `from` as `to`.
std::string ReadAndWrite(const std::string& from, const std::string& to) {
    CCutFile cutFile;
    cutFile.Read(from);
    cutFile.SetPathName(to);
    EXPECT_TRUE(cutFile.Write());
    return ReadFile(to);
}

class CutFileFuzzFinding : public ::testing::TestWithParam<std::string> {};

// A kept line that ends with the continuation mark "&&" at the end of the file swallows
// the writer's own "quit" on the next read: every save adds one more "quit". A layer line
// with a lone carriage return inside ("2 n etch oxide\r0 100") is written with one blank
// after the material, and then with two. A layer line "1 n etch [" is written as
// "1 n etch" and then as "1 n": the etch action is lost on the second save. A repeated
// "unit_factor" inside an unclosed topview block is kept in the block, and on the next
// read must not take the place of the statement the writer wrote outside it. A last line
// ending in "&&&&" loses both marks, not one, or the second swallows the next "quit". A
// topview_mixcoord block (here after a split "end_layer" line) was taken from the file
// that stood at the written name before: written under a new name, the project lost it,
// and the next write put a begin_topview block in its place.
TEST_P(CutFileFuzzFinding, WritingWhatWasReadIsStable) {
    TempFolder first, second;
    const std::string written = ReadAndWrite(
        testsupport::FixtureFolder() + "document/fixtures/fuzz/" + GetParam(), first / "p.cut");
    EXPECT_EQ(ReadAndWrite((first / "p.cut").string(), second / "p.cut"), written);
}

INSTANTIATE_TEST_SUITE_P(Reproducers, CutFileFuzzFinding,
                         ::testing::Values("kept_line_ending_in_continuation.cut",
                                           "layer_line_with_lone_carriage_return.cut",
                                           "etch_without_material.cut",
                                           "continuation_with_comment_at_end.cut",
                                           "continuation_before_form_feed_at_end.cut",
                                           "repeated_unit_factor_in_broken_topview.cut",
                                           "doubled_continuation_mark_at_end.cut",
                                           "continuation_marks_before_comment_at_end.cut",
                                           "mixed_coordinates_with_split_end_layer.cut"));

} // namespace
