// The converter's record of what it converted reads back as written, whatever bytes the
// paths hold, and a record in the form every earlier converter wrote reads as it did.
#include "platform/converter_sets.h"

#include <gtest/gtest.h>

namespace {

TEST(SourceRecord, EveryPathReadsBackAsWritten) {
    const struct {
        std::string cutFile, maskBase, resultFolder;
        std::string text; // as written, where it is known
    } cases[] = {
        {"/home/u/p/chip.cut", "chip_mask", "/home/u/p/",
         "cut_file /home/u/p/chip.cut\r\nmask_outfile chip_mask\r\nresult_folder /home/u/p/\r\n"},
        {"/home/u/a\\b/chip.cut", "m\\n", "/home/u/a\\b/",
         "cut_file /home/u/a\\b/chip.cut\r\nmask_outfile m\\n\r\nresult_folder /home/u/a\\b/\r\n"},
        {"/home/u/a\nb/chip.cut", "chip_mask", "/home/u/a\nb/",
         "cut_file \"/home/u/a\\nb/chip.cut\"\r\nmask_outfile chip_mask\r\n"
         "result_folder \"/home/u/a\\nb/\"\r\n"},
        {"/t/x\r\n\\n\r/c.cut", "\"q\"", "/t/x\r\n\\n\r/", ""},
        {"/t/\"/c.cut", "\"", "/t/\\\n/", ""},
    };
    for (const auto& c : cases) {
        const std::string text =
            platform::SourceRecordText({c.cutFile, c.maskBase, c.resultFolder});
        if (!c.text.empty()) {
            EXPECT_EQ(text, c.text);
        }
        const auto read = platform::ReadSourceRecord(text);
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(read->cutFile, c.cutFile);
        EXPECT_EQ(read->maskBase, c.maskBase);
        EXPECT_EQ(read->resultFolder, c.resultFolder);
    }
    // A quoted value that is no quoted form reads as it stands; an empty one is no record.
    const auto read = platform::ReadSourceRecord(
        "cut_file \"/a\\tb.cut\"\r\nmask_outfile \"m\r\nresult_folder /a/\r\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->cutFile, "\"/a\\tb.cut\"");
    EXPECT_EQ(read->maskBase, "\"m");
    EXPECT_FALSE(
        platform::ReadSourceRecord("cut_file \"\"\r\nmask_outfile m\r\nresult_folder /a/\r\n"));
}

} // namespace
