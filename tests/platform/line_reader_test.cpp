/*
 * Checks how LineReader splits a stream into lines, limits their length and tells a failed read
 * from the end of the input. ReadAll drains a reader into a Lines record, which the table test and
 * the folder test compare with what they expect. The huge-line test drives the reader itself,
 * because it looks at the string's capacity between reads.
 */
#include "platform/line_reader.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

using platform::LineReader;

namespace {

struct Lines {
    std::vector<std::string> lines;
    bool failed = false;
    std::string error;
    // Runs parallel to lines: cut[i] is the reader's answer right after lines[i] was read.
    std::vector<bool> cut;
};

Lines ReadAll(std::istream& in, std::size_t limit, LineReader::LongLines longLines) {
    LineReader reader(in, limit, longLines);
    Lines result;
    for (std::string line; reader.Read(line);) {
        result.lines.push_back(line);
        result.cut.push_back(reader.Cut());
    }
    // Read gives false both at the end and on a failure, so the two are told apart after the loop.
    result.failed = reader.Failed();
    result.error = reader.Error();
    return result;
}

} // namespace

TEST(LineReader, SplitsLinesAndCutsOrRefusesLongOnes) {
    using LL = LineReader::LongLines;
    // With limit 4, "ab\nabcdef\nx\n" under Refuse gives "ab" and then fails at the six-character
    // line, so "x" is not reached. Under Cut such a line gives "abcd" and reading goes on to "x".
    const struct {
        std::string text;
        std::size_t limit;
        LL longLines;
        std::vector<std::string> lines;
        std::vector<bool> cut;
        bool failed;
    } cases[] = {
        {"a\nb\r\n\r\nlast",
         8,
         LL::Refuse,
         {"a", "b", "", "last"},
         {false, false, false, false},
         false},
        {"", 8, LL::Refuse, {}, {}, false},
        {"\n", 8, LL::Refuse, {""}, {false}, false},
        // A line of exactly the limit keeps its CR LF end out of the count.
        {"abcd\r\nx\n", 4, LL::Refuse, {"abcd", "x"}, {false, false}, false},
        {"abcdef\r\nx\n", 4, LL::Cut, {"abcd", "x"}, {true, false}, false},
        {"ab\nabcdef\nx\n", 4, LL::Refuse, {"ab"}, {false}, true},
        // Blanks past the limit that only end the line neither cut it nor make it too long.
        {"abcd  \t \r\nx\n", 4, LL::Refuse, {"abcd", "x"}, {false, false}, false},
        {"abcd  \t \r\nx\n", 4, LL::Cut, {"abcd", "x"}, {false, false}, false},
        {"abcd  e\nx\n", 4, LL::Cut, {"abcd", "x"}, {true, false}, false},
        {"abcd  e\nx\n", 4, LL::Refuse, {}, {}, true},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        const Lines got = ReadAll(in, c.limit, c.longLines);
        EXPECT_EQ(got.lines, c.lines) << c.text;
        EXPECT_EQ(got.cut, c.cut) << c.text;
        EXPECT_EQ(got.failed, c.failed) << c.text;
    }
}

TEST(LineReader, AFolderIsAFailedReadNotAnEmptyFile) {
    testsupport::TempFolder folder;
    // On Linux a folder can be opened for reading and the error comes with the first read, so
    // is_open() alone does not reveal it.
    std::ifstream in(folder.Path(), std::ios::binary);
    ASSERT_TRUE(in.is_open());
    const Lines got = ReadAll(in, 100, LineReader::LongLines::Refuse);
    EXPECT_TRUE(got.lines.empty());
    EXPECT_TRUE(got.failed);
    EXPECT_EQ(got.error, "Is a directory");
    EXPECT_TRUE(in.bad());
}

TEST(LineReader, AHugeLineCostsOnlyItsKeptPart) {
    std::string text(50'000'000, 'x');
    text += "\ntail\n";
    std::istringstream in(std::move(text));
    LineReader reader(in, 888, LineReader::LongLines::Cut);
    std::string line;
    ASSERT_TRUE(reader.Read(line));
    EXPECT_EQ(line.size(), 888u);
    // The 50,000,000 characters must not pass through the caller's string: its buffer may hold
    // little more than the 888 kept.
    EXPECT_LE(line.capacity(), 4096u);
    ASSERT_TRUE(reader.Read(line));
    EXPECT_EQ(line, "tail");
    EXPECT_EQ(reader.LineNumber(), 2);
    EXPECT_FALSE(reader.Read(line));
    EXPECT_FALSE(reader.Failed());
}
