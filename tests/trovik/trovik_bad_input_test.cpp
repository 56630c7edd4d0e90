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

struct DamagedCase {
    const char* name;
    std::string bytes;
    bool writesOutput;
};

std::vector<DamagedCase> DamagedStreams() {
    const std::string chip = SmallChip();
    std::vector<DamagedCase> cases;
    cases.push_back({"empty file", "", false});
    cases.push_back({"header only", Writer().Int16(0, {600}).Bytes(), false});
    // Cut inside the TOP structure's path record: TOP and its square are read.
    cases.push_back({"cut mid-record", chip.substr(0, chip.size() - 30), true});
    cases.push_back({"cut mid-header", chip.substr(0, chip.size() - 2), true});
    const std::size_t topStart = chip.find("TOP") - 32; // the BGNSTR of TOP
    for (int length : {0, 2, 3}) {
        std::string bytes = chip.substr(0, topStart);
        bytes += char(0);
        bytes += char(length);
        bytes += std::string("\x05\x02", 2) + chip.substr(topStart);
        cases.push_back({"short record length", bytes, true}); // CELL alone is read
    }
    std::string longRecord = chip.substr(0, topStart);
    longRecord += std::string("\xFF\xFF\x10\x03", 4) + std::string(20, '\x01');
    cases.push_back({"length 65535 past the end", longRecord, true});
    cases.push_back({"unknown record type", chip.substr(0, topStart) + "\x00\x04\x46\x00", true});
    return cases;
}

TEST_F(TrovikTest, DamagedStreamsEndWithAMessage) {
    for (const auto& c : DamagedStreams()) {
        SCOPED_TRACE(c.name);
        Write("bad.gds", c.bytes);
        std::filesystem::remove(folder_ / "bad.gds.txt");
        auto run = Run({"bad.gds"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find("bad.gds"), std::string::npos) << run.output;
        EXPECT_EQ(Exists("bad.gds.txt"), c.writesOutput);
        if (c.writesOutput) {
            EXPECT_FALSE(ParsePolygonText(Read("bad.gds.txt")).empty());
        }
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
                                  "",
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
