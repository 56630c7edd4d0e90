// Named inputs: a regular file (also through a link) opens and reads; every other kind of
// file is refused at once with its reason, a FIFO without a writer too.
#include "platform/input_file.h"
#include "platform/line_reader.h"

#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <memory>

using platform::InputOpening;
using platform::InputStream;
using platform::OpenInputFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

TEST(InputFile, OnlyARegularFileOpens) {
    TempFolder folder;
    WriteFile(folder / "deck.in", "line 1\r\nline 2\n");
    fs::create_symlink(folder / "deck.in", folder / "link.in");
    fs::create_directory(folder / "folder");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0666), 0);
    const struct {
        fs::path name;
        InputOpening::Outcome outcome;
        const char* reason;
    } cases[] = {
        {folder / "deck.in", InputOpening::Outcome::Open, ""},
        {folder / "link.in", InputOpening::Outcome::Open, ""},
        {folder / "missing", InputOpening::Outcome::Missing, "No such file or directory"},
        {folder / "folder", InputOpening::Outcome::Folder, "Is a directory"},
        {folder / "fifo", InputOpening::Outcome::NotRegular, "it is a FIFO, not a regular file"},
        {"/dev/zero", InputOpening::Outcome::NotRegular, "it is a device, not a regular file"},
        {folder / "deck.in/x", InputOpening::Outcome::Missing, "Not a directory"},
        {folder / std::string(5000, 'n'), InputOpening::Outcome::Failed, "File name too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.string());
        platform::InputStream in;
        const InputOpening stream = OpenInputFile(c.name.string(), in);
        EXPECT_EQ(stream.outcome, c.outcome);
        EXPECT_EQ(stream.reason, c.reason);
        EXPECT_EQ(in.is_open(), stream.IsOpen());
        std::FILE* file = nullptr;
        const InputOpening handle = OpenInputFile(c.name.string(), file);
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
        EXPECT_EQ(handle.outcome, c.outcome);
        EXPECT_EQ(handle.reason, c.reason);
        EXPECT_EQ(file != nullptr, handle.IsOpen());
        if (stream.IsOpen()) {
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "line 1\r\nline 2\n");
            char bytes[32] = {};
            EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 15u);
        }
    }
}

// The stream reads the file that was checked, from its descriptor: a file put in the name's
// place afterwards is never read, a pass may start again from the first byte, and a read
// that fails is an error for the line reader, never the end of the file.
TEST(InputFile, TheStreamReadsTheCheckedFileAgainAndTellsAFailedRead) {
    TempFolder folder;
    WriteFile(folder / "t.cut", "first\nsecond\n");
    InputStream in;
    ASSERT_TRUE(OpenInputFile((folder / "t.cut").string(), in).IsOpen());
    fs::remove(folder / "t.cut");
    WriteFile(folder / "t.cut", "another file\n");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(in.Rewind());
        platform::LineReader lines(in);
        std::string line;
        ASSERT_TRUE(lines.Read(line));
        EXPECT_EQ(line, "first");
        EXPECT_EQ(in.tellg(), std::streampos(6));
        ASSERT_TRUE(lines.Read(line));
        EXPECT_EQ(line, "second");
        EXPECT_FALSE(lines.Read(line));
        EXPECT_FALSE(lines.Failed());
    }
    fs::create_symlink("/proc/self/mem", folder / "unreadable");
    ASSERT_TRUE(OpenInputFile((folder / "unreadable").string(), in).IsOpen());
    platform::LineReader unreadable(in);
    std::string line;
    EXPECT_FALSE(unreadable.Read(line));
    EXPECT_TRUE(unreadable.Failed());
    EXPECT_EQ(unreadable.Error(), "Input/output error");
    in.close();
    EXPECT_FALSE(in.is_open());
    EXPECT_FALSE(in.Rewind());
}

// A bound on the size: a larger file is refused at the open with both numbers, and a whole
// read stops at the bound.
TEST(InputFile, AFileLargerThanTheBoundIsRefused) {
    TempFolder folder;
    WriteFile(folder / "deck.in", "0123456789");
    const std::string deck = (folder / "deck.in").string();
    InputStream in;
    const InputOpening large = OpenInputFile(deck, in, 9);
    EXPECT_EQ(large.outcome, InputOpening::Outcome::TooLarge);
    EXPECT_EQ(large.reason, "it holds 10 bytes, more than the limit of 9 bytes");
    EXPECT_FALSE(in.is_open());
    std::string text = "old";
    EXPECT_TRUE(platform::ReadInputFile(deck, text, 10).IsOpen());
    EXPECT_EQ(text, "0123456789");
    EXPECT_EQ(platform::ReadInputFile(deck, text, 9).outcome, InputOpening::Outcome::TooLarge);
    EXPECT_EQ(text, "");
    EXPECT_EQ(platform::ReadInputFile("/dev/zero", text, 9).outcome,
              InputOpening::Outcome::NotRegular);
}

} // namespace
