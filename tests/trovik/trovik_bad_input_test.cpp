// trovik on damaged and hostile streams: bounded time, a message, never a crash.
#include "trovik_run.h"

#include <random>

namespace gdstest {
namespace {

std::string SmallChip() {
    Writer gds;
    gds.BeginLibrary();
    gds.BeginStructure("CELL").Boundary(2, {{0, 0}, {500, 0}, {500, 500}, {0, 500}}).EndStructure();
    gds.BeginStructure("TOP").Boundary(1, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    gds.Sref("CELL", {2000, 0}).Path(3, 100, 2, {{0, 0}, {0, 3000}, {1000, 3000}});
    gds.EndStructure().EndLibrary();
    return gds.Bytes();
}

// Where the SmallChip stream can be cut: the start of TOP's BGNSTR (CELL is complete
// before it), and the start of the ENDEL that closes TOP's SREF.
std::size_t TopStart(const std::string& chip) {
    return chip.find("TOP") - 32;
}
std::size_t AfterTheSref(const std::string& chip) {
    return chip.find("CELL", TopStart(chip)) + 4 + 12; // the name, then its XY record
}

// Streams that are malformed, or cut off inside a structure: no polygon text, exit 1, and
// a message naming the file.
struct DamagedCase {
    const char* name;
    std::string bytes;
    std::string message;
};

std::vector<DamagedCase> DamagedStreams() {
    const std::string chip = SmallChip();
    const std::size_t topStart = TopStart(chip), afterSref = AfterTheSref(chip);
    const std::string top = "bad.gds: the stream ";
    std::vector<DamagedCase> cases;
    // The path's XY record (28 bytes) comes before ENDEL, ENDSTR and ENDLIB.
    cases.push_back({"cut mid-record in TOP", chip.substr(0, chip.size() - 30),
                     top + "is cut off in a record of type 16 at byte " +
                         std::to_string(chip.size() - 40) +
                         " inside structure TOP; nothing is converted"});
    cases.push_back({"cut between two elements of TOP", chip.substr(0, afterSref),
                     top + "ends at byte " + std::to_string(afterSref) + " inside structure TOP"});
    cases.push_back({"zero padding inside TOP", chip.substr(0, afterSref) + std::string(6, '\0'),
                     top + "ends at byte " + std::to_string(afterSref) + " inside structure TOP"});
    for (int length : {2, 3}) {
        std::string bytes = chip.substr(0, topStart);
        bytes += char(0);
        bytes += char(length);
        bytes += std::string("\x05\x02", 2) + chip.substr(topStart);
        cases.push_back({"short record length", bytes,
                         "bad.gds: a record has the impossible length " + std::to_string(length) +
                             " at byte " + std::to_string(topStart)});
    }
    cases.push_back(
        {"unknown record type", chip.substr(0, topStart) + std::string("\x00\x04\x46\x00", 4),
         "bad.gds: a record has the unknown type 70 at byte " + std::to_string(topStart)});
    return cases;
}

TEST_F(TrovikTest, DamagedStreamsWriteNothing) {
    Write("bad.gds.txt", "an earlier result");
    for (const auto& c : DamagedStreams()) {
        SCOPED_TRACE(c.name);
        Write("bad.gds", c.bytes);
        auto run = RunSeparately({"bad.gds", "-o", "bad.gds.txt"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.standardError.find(c.message), std::string::npos) << run.standardError;
        EXPECT_EQ(Read("bad.gds.txt"), "an earlier result");
    }
}

// A read that fails is no end of the stream: nothing is converted (the reading process's
// own memory file fails with an I/O error at its start).
TEST_F(TrovikTest, AStreamThatCannotBeReadWritesNothing) {
    std::filesystem::create_symlink("/proc/self/mem", folder_ / "unreadable.gds");
    auto run = RunSeparately({"unreadable.gds", "-o", "out.txt"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError, "unreadable.gds: the file cannot be read at byte 0: "
                                 "Input/output error; nothing is converted\n");
    EXPECT_FALSE(Exists("out.txt"));
}

// Streams that end between structures, without ENDLIB: the structures before the end
// are converted, a warning names the file and the byte, and the run succeeds.
struct EarlyEndCase {
    const char* name;
    std::string bytes;
    std::string warning;
    std::size_t polygons; // CELL alone has one, the whole chip three
};

std::vector<EarlyEndCase> EarlyEnds() {
    const std::string chip = SmallChip();
    const std::size_t end = chip.size() - 4, topStart = TopStart(chip);
    const std::string top = "Warning: bad.gds: the stream ";
    std::vector<EarlyEndCase> cases;
    cases.push_back({"no ENDLIB", chip.substr(0, end),
                     top + "ends at byte " + std::to_string(end) + " without ENDLIB\n", 3});
    cases.push_back(
        {"cut in the ENDLIB header", chip.substr(0, end + 2),
         top + "is cut off in a record header at byte " + std::to_string(end) + " without ENDLIB\n",
         3});
    cases.push_back({"zero padding instead of ENDLIB", chip.substr(0, end) + std::string(8, '\0'),
                     top + "ends at byte " + std::to_string(end) + " without ENDLIB\n", 3});
    cases.push_back({"cut after CELL", chip.substr(0, topStart),
                     top + "ends at byte " + std::to_string(topStart) + " without ENDLIB\n", 1});
    cases.push_back({"cut in the BGNSTR of TOP", chip.substr(0, topStart + 10),
                     top + "is cut off in a record of type 5 at byte " + std::to_string(topStart) +
                         " without ENDLIB\n",
                     1});
    std::string longRecord = chip.substr(0, topStart);
    longRecord += std::string("\xFF\xFF\x10\x03", 4) + std::string(20, '\x01');
    cases.push_back({"length 65535 past the end", longRecord,
                     top + "is cut off in a record of type 16 at byte " + std::to_string(topStart) +
                         " without ENDLIB\n",
                     1});
    return cases;
}

TEST_F(TrovikTest, StreamsEndingBetweenStructuresAreConvertedWithAWarning) {
    Write("chip.gds", SmallChip());
    ASSERT_EQ(Run({"chip.gds"}).exitCode, 0);
    const std::string wholeChip = Read("chip.gds.txt");
    for (const auto& c : EarlyEnds()) {
        SCOPED_TRACE(c.name);
        Write("bad.gds", c.bytes);
        auto run = RunSeparately({"bad.gds", "-o", "bad.gds.txt"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.standardError, c.warning);
        EXPECT_EQ(run.standardOutput, "");
        const std::string text = Read("bad.gds.txt");
        EXPECT_EQ(ParsePolygonText(text).size(), c.polygons);
        if (c.polygons == 3) {
            EXPECT_EQ(text, wholeChip);
        }
    }
}

TEST_F(TrovikTest, StreamsWithoutStructuresWriteNothing) {
    for (const std::string& bytes : {std::string(), Writer().Int16(0, {600}).Bytes()}) {
        Write("bad.gds", bytes);
        auto run = RunSeparately({"bad.gds"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.standardError.find("bad.gds: the file holds no structure"), std::string::npos)
            << run.standardError;
        EXPECT_FALSE(Exists("bad.gds.txt"));
    }
}

TEST_F(TrovikTest, RandomBytesNeverCrash) {
    std::mt19937 random(20261214);
    const std::string chip = SmallChip();
    for (int round = 0; round < 30; ++round) {
        std::string bytes = chip;
        if (round % 2) { // a damaged copy of a real stream
            for (int flips = 0; flips < 8; ++flips)
                bytes[random() % bytes.size()] = char(random());
        } else { // pure noise
            bytes.resize(random() % 4096);
            for (char& c : bytes)
                c = char(random());
        }
        Write("noise.gds", bytes);
        auto run = Run({"noise.gds"});
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << "round " << round;
    }
}

// Structure name "S" + seven digits: every name has the same length.
std::string ChainName(int i) {
    std::string digits = std::to_string(i);
    return "S" + std::string(7 - digits.size(), '0') + digits;
}

TEST_F(TrovikTest, MillionDeepChainOfReferences) {
    // S0 places S1 at (1, 0), S1 places S2 at (1, 0), ...; the last holds one square.
    // Every link is the same record sequence with other digits, patched in place.
    constexpr int depth = 1000000;
    Writer link;
    link.BeginStructure(ChainName(0)).Sref(ChainName(1), {1, 0}).EndStructure();
    const std::string pattern = link.Bytes();
    const std::size_t ownName = pattern.find(ChainName(0)) + 1;
    const std::size_t placedName = pattern.find(ChainName(1)) + 1;
    Writer head, tail;
    head.BeginLibrary();
    tail.BeginStructure(ChainName(depth - 1));
    tail.Boundary(1, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}).EndStructure().EndLibrary();
    std::string bytes = head.Bytes();
    bytes.reserve(bytes.size() + pattern.size() * depth + tail.Bytes().size());
    for (int i = 0; i < depth - 1; ++i) {
        bytes += pattern;
        char* at = bytes.data() + bytes.size() - pattern.size();
        ChainName(i).copy(at + ownName - 1, 8);
        ChainName(i + 1).copy(at + placedName - 1, 8);
    }
    bytes += tail.Bytes();
    Write("in.gds", bytes);
    // A sanitizer build on a busy machine needs more than the usual wait.
    platform::ChildProgram trovik{testsupport::BinFolder() + "trovik",
                                  {"in.gds"},
                                  folder_.Path().string(),
                                  (folder_ / "messages").string()};
    auto run = platform::RunChild(trovik, 900);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << Read("messages");
    auto polygons = ParsePolygonText(Read("in.gds.txt"));
    ASSERT_EQ(polygons.size(), 1u);
    ExpectPoints(polygons[0], {{999.999, 0}, {1000.999, 0}, {1000.999, 1}, {999.999, 1}});
}

TEST_F(TrovikTest, HugeArraysOfAnEmptyCellCostNothing) {
    Writer gds;
    gds.BeginLibrary();
    gds.BeginStructure("EMPTY").Text(1, {0, 0}, "nothing here").EndStructure();
    gds.BeginStructure("TOP").Boundary(1, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    gds.Aref("EMPTY", 65535, 65535, {0, 0}, {65535, 0}, {0, 65535});
    gds.Aref("EMPTY", 32767, 32767, {0, 0}, {32767, 0}, {0, 32767});
    gds.EndStructure().EndLibrary();
    EXPECT_EQ(Convert(gds).size(), 1u);
}

} // namespace
} // namespace gdstest
