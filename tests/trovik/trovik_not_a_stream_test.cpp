// Files that are no GDSII stream at all: the message says so, whatever their bytes would
// mean as records, and no polygon text is written.
#include "trovik_run.h"

namespace gdstest {
namespace {

TEST_F(TrovikTest, AFileThatIsNoStreamIsNamedSo) {
    const std::string chip = [] {
        Writer gds;
        gds.BeginLibrary().BeginStructure("TOP");
        gds.Boundary(1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}).EndStructure().EndLibrary();
        return gds.Bytes();
    }();
    const std::string noStream = "notes.gds: this is not a GDSII stream file (it does not begin "
                                 "with a HEADER record); nothing is converted\n";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        // Its first record would be cut off, of type 105 ('i').
        {"a short text", "This is a text file, not a layout.\n"},
        // A record of unknown type 116 ('t') that fits in the file.
        {"a long text", std::string("\x00\x08text\x00\x00", 8) + std::string(100, 'x')},
        {"two bytes", "ab"},
        // Records of known types that hold no structure.
        {"no HEADER, no structure", std::string("\x00\x04\x04\x00", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("notes.gds", c.bytes);
        auto run = RunSeparately({"notes.gds", "-o", "notes.txt"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardError, noStream);
        EXPECT_FALSE(Exists("notes.txt"));
    }
    // A stream cut off inside its first record header is a stream cut short.
    for (std::size_t kept = 1; kept <= 3; ++kept) {
        SCOPED_TRACE("the first " + std::to_string(kept) + " bytes of a stream");
        Write("cut.gds", chip.substr(0, kept));
        auto run = RunSeparately({"cut.gds", "-o", "cut.txt"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardError,
                  "Warning: cut.gds: the stream is cut off in a record header at byte 0 without "
                  "ENDLIB\ncut.gds: the file holds no structure; nothing written\n");
        EXPECT_FALSE(Exists("cut.txt"));
    }
    // A stream that lacks only its HEADER record is still converted.
    Write("headless.gds", chip.substr(6));
    auto run = RunSeparately({"headless.gds"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(ParsePolygonText(Read("headless.gds.txt")).size(), 1u);
}

} // namespace
} // namespace gdstest
