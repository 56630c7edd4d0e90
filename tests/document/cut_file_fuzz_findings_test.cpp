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
// The reader takes the first line of a name, or the block it begins, for the model's own,
// while the writer writes the model's lines at fixed places and the lines it keeps at
// others: a begin_topview block kept inside the layer list (after an "end_lay er"), or a
// topview_mixcoord block found by a search for its words (here after an
// end_topview_mixcoord that stands before it), was another block on the next read. So were
// the lines of the topview_mixcoord block read as statements (written by the model and
// carried with the block), step lines inside the block (dropped, so that the block closed
// on the next read), a topview_mixcoord line in the project data (dropped with it), and a
// second begin_topview beside a topview_mixcoord block (the first of the next read). A
// trailing comment after a "# multiple_cuts" line gained a blank on every save: the line
// is written with a blank at its end, which the next read gave to the comment. A
// begin_topview block without its end took the lines of the layer list after it, and so
// moved a topview_mixcoord line out of the list, where it began a block. An insert_control
// line whose side is neither "in" nor "out" was taken for the layer's plain insert step,
// whose layer line is then written without "insert", so that the next read left the line
// where it stood. A layer line holding the step mark "#fabrion_cmd_" was read as a layer
// and as project data at once: not kept as read, its layer was written as the model
// formats it, and the next read formatted that again otherwise. A cut direction read as
// "&" was written as "cut_dir &", which reads as no direction.
TEST_P(CutFileFuzzFinding, WritingWhatWasReadIsStable) {
    TempFolder first, second;
    const std::string written = ReadAndWrite(
        testsupport::FixtureFolder() + "document/fixtures/fuzz/" + GetParam(), first / "p.cut");
    EXPECT_EQ(ReadAndWrite((first / "p.cut").string(), second / "p.cut"), written);
}

INSTANTIATE_TEST_SUITE_P(
    Reproducers, CutFileFuzzFinding,
    ::testing::Values(
        "kept_line_ending_in_continuation.cut", "layer_line_with_lone_carriage_return.cut",
        "etch_without_material.cut", "continuation_with_comment_at_end.cut",
        "continuation_before_form_feed_at_end.cut", "repeated_unit_factor_in_broken_topview.cut",
        "doubled_continuation_mark_at_end.cut", "continuation_marks_before_comment_at_end.cut",
        "mixed_coordinates_with_split_end_layer.cut", "topview_blocks_inside_layer_list.cut",
        "mixcoord_end_before_its_block.cut", "step_lines_inside_mixcoord_block.cut",
        "mixcoord_line_in_project_data.cut", "statements_inside_mixcoord_block.cut",
        "second_topview_block_beside_mixcoord.cut", "mixcoord_block_line_named_like_a_setting.cut",
        "comment_after_multiple_cuts_line.cut", "topview_block_running_through_layer_list.cut",
        "insert_control_with_another_side.cut", "layer_line_holding_a_step_mark.cut",
        "cut_direction_that_is_a_separator.cut"));

} // namespace
