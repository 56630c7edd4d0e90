// trovik's command line, messages, profile setting and exit status.
#include "platform/folder_lock.h"
#include "trovik_run.h"

#include <sys/mount.h>
#include <sys/stat.h>

namespace gdstest {
namespace {

// One square on each of the layers 1, 4 and 7.
std::string ThreeLayerChip() {
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP");
    // The three squares share the same corners, so a polygon read back can be told from the others
    // by its layer alone, and the tests need to compare nothing else.
    for (int layer : {1, 4, 7})
        gds.Boundary(layer, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    gds.EndStructure().EndLibrary();
    return gds.Bytes();
}

// Keeps the order and the duplicates of the polygons, so a comparison with an expected list also
// catches a polygon that is missing, doubled or out of place.
std::vector<int> Layers(const std::vector<Polygon>& polygons) {
    std::vector<int> layers;
    for (const auto& polygon : polygons)
        layers.push_back(polygon.layer);
    return layers;
}

// One command line with what it must lead to. An empty outputFile switches the test to the usage
// text, and layers then goes unchecked.
struct CommandCase {
    std::vector<std::string> args;
    std::string outputFile; // empty: usage text, nothing written
    // The layer of each expected polygon, in the order of the output file.
    std::vector<int> layers;
    int exitCode = 0; // 1 after the usage text: the command line holds a mistake
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of CommandCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* out) {
    for (const auto& arg : c.args)
        *out << arg << ' ';
}

// TrovikTest already brings in the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring that base in a second time.
class CommandLine : public TrovikTest, public ::testing::WithParamInterface<CommandCase> {};

// Runs each command line in a folder that holds chip.gds, then follows one of two paths: the usage
// text and an untouched folder, or a silent run and the expected layers in the named file.
TEST_P(CommandLine, FollowsTheArgumentRules) {
    const CommandCase& c = GetParam();
    Write("chip.gds", ThreeLayerChip());
    auto run = Run(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    if (c.outputFile.empty()) {
        // The whole output is compared, so a command line with a mistake gets the plain usage text
        // as well and differs from an empty one in its exit status alone.
        EXPECT_EQ(run.output, USAGE);
        // The iterator skips the dot entries, so the count is that of real entries. A file created
        // under a misread argument would raise it to 2, whatever its name.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()),
                                std::filesystem::directory_iterator()),
                  1); // chip.gds alone
        return;
    }
    EXPECT_EQ(run.output, "");
    // Stops the case here, so that a missing file is reported as such and not as a wrong list of
    // layers.
    ASSERT_TRUE(Exists(c.outputFile));
    EXPECT_EQ(Layers(ParsePolygonText(Read(c.outputFile))), c.layers);
}

// Without -o the output is the input name plus .txt. The word after -o is taken as a name even if
// it looks like an option, so "-o -l" writes a file called -l. "007" is read as decimal 7, and -1
// selects all layers. A repeated -o, an -o without a name and a stray word are mistakes with exit
// status 1, while an empty command line shows the same usage text with status 0.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    ::testing::Values(
        CommandCase{{}, "", {}}, CommandCase{{"chip.gds"}, "chip.gds.txt", {1, 4, 7}},
        CommandCase{{"chip.gds", "-o", "chip_polygon.txt"}, "chip_polygon.txt", {1, 4, 7}},
        CommandCase{{"chip.gds", "-l", "4"}, "chip.gds.txt", {4}},
        CommandCase{{"chip.gds", "-o", "out.txt", "-l", "4"}, "out.txt", {4}},
        CommandCase{{"chip.gds", "-l", "1", "-o", "my-layers.txt"}, "my-layers.txt", {1}},
        CommandCase{{"chip.gds", "-o", "a.txt", "-o", "b.txt"}, "", {}, 1},
        CommandCase{{"chip.gds", "-o"}, "", {}, 1},
        CommandCase{{"chip.gds", "-l", "007"}, "chip.gds.txt", {7}},
        CommandCase{{"chip.gds", "my-output"}, "", {}, 1},
        CommandCase{{"chip.gds", "-o", "-l"}, "-l", {1, 4, 7}},
        CommandCase{{"chip.gds", "-l", "-1"}, "chip.gds.txt", {1, 4, 7}},
        CommandCase{{"chip.gds", "-o", "a", "-l", "4", "extra"}, "", {}, 1}));

TEST_F(TrovikTest, LayerNumbersThatAreNoGdsLayerStopTheRun) {
    Write("chip.gds", ThreeLayerChip());
    // Covers words, negative numbers other than -1, an exponent, a number too large for 64 bits,
    // the first value past the range (65536), a fraction, a plus sign, a leading blank and the
    // empty string. A lenient number parser would let several of these through, reading "2.5" as 2
    // or " 4" as 4.
    for (const std::string value : {"x", "abc", "-5", "-2", "1e308", "12345678901234567890",
                                    "65536", "2.5", "+4", " 4", ""}) {
        const auto run = Run({"chip.gds", "-o", "out.txt", "-l", value});
        EXPECT_EQ(run.exitCode, 1) << value;
        // The value is echoed exactly as given, so " 4" shows up with two blanks after -l. These
        // are well-formed command lines with a bad value, hence this message and not the usage
        // text.
        EXPECT_EQ(run.output, "-l " + value +
                                  ": the layer number must be a whole number from 0 to 65535 "
                                  "(-1: all layers); nothing converted\n");
        EXPECT_FALSE(Exists("out.txt")) << value;
    }
}

TEST_F(TrovikTest, NamesLongerThan512CharactersWork) {
    // The folder part has 200 + 1 + 200 + 1 = 402 characters and each file name 204, so both paths
    // come to 606 characters. Each single name stays below the usual limit of 255, so the system
    // accepts them and just the total length is put to the test.
    const std::string folder = std::string(200, 'f') + "/" + std::string(200, 'g') + "/";
    std::filesystem::create_directories(folder_ / folder);
    const std::string input = folder + std::string(200, 'a') + ".gds";
    const std::string output = folder + std::string(200, 'o') + ".txt";
    Write(input, ThreeLayerChip());
    auto run = Run({input, "-o", output});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ParsePolygonText(Read(output)).size(), 3u);
}

// "Can't open file" names the file and says why the system refused it: the input on
// standard error, the output on standard output, where the main program reads it.
TEST_F(TrovikTest, CantOpenFileGivesTheSystemsReason) {
    Write("chip.gds", ThreeLayerChip());
    // A folder with the name of a layout: on Linux a folder can be opened for reading and fails at
    // the first read, so the reason has to be found out even when the open succeeds.
    std::filesystem::create_directory(folder_ / "folder.gds");
    // 304 characters in one name, more than the 255 that common Linux file systems allow, so
    // creating the file fails although its folder exists.
    const std::string longName = std::string(300, 'o') + ".txt";
    const struct {
        std::vector<std::string> args;
        std::string standardOutput, standardError;
    } cases[] = {
        {{"missing.gds"}, "", "Can't open file: missing.gds: No such file or directory\n"},
        {{"folder.gds", "-o", "out.txt"}, "", "Can't open file: folder.gds: Is a directory\n"},
        {{"chip.gds", "-o", "nowhere/out.txt"},
         "Can't open file: nowhere/out.txt: No such file or directory\n",
         ""},
        {{"chip.gds", "-o", longName},
         "Can't open file: " + longName + ": File name too long\n",
         ""},
    };
    // The two streams are captured apart because a message on the wrong one would look the same in
    // a joint capture.
    for (const auto& c : cases) {
        const auto run = RunSeparately(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args[0];
        EXPECT_EQ(run.standardOutput, c.standardOutput);
        EXPECT_EQ(run.standardError, c.standardError);
    }
    EXPECT_FALSE(Exists("missing.gds.txt"));
    EXPECT_FALSE(Exists("folder.gds.txt"));
    EXPECT_FALSE(Exists("out.txt"));
}

TEST_F(TrovikTest, FullDiskIsReportedAndLeavesNoFile) {
    const std::filesystem::path small = folder_ / "small";
    std::filesystem::create_directory(small);
    // Mounting needs privileges that an ordinary user lacks, so the test is skipped there and does
    // not fail.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP");
    // Layer 0 is left out of the text, which leaves 1333 of the 2000 squares. At 46 bytes or more
    // each (a 24-byte header line, four points of at least 5 bytes and an empty line) they need
    // over 61,000 bytes, far more than the 16 KiB of the small disk.
    for (int i = 0; i < 2000; ++i)
        gds.Boundary(i % 3, {{i, 0}, {i + 1, 0}, {i + 1, 1}, {i, 1}});
    gds.EndStructure().EndLibrary();
    Write("chip.gds", gds.Bytes());
    const auto run = RunSeparately({"chip.gds", "-o", "small/out.txt"});
    ::umount(small.c_str());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardOutput, "");
    // The comparison is exact, so the notice about polygons left out on layer 0 must not appear
    // beside the failure.
    EXPECT_EQ(run.standardError, "small/out.txt: the polygon text could not be written in full: "
                                 "No space left on device; nothing written\n");
    EXPECT_TRUE(std::filesystem::is_empty(small));
}

// A failed run leaves the polygon text of an earlier run under the name given with -o as
// it was (the main program moves that file aside itself before a run).
TEST_F(TrovikTest, FailedRunKeepsTheEarlierOutputUnderTheNamedOutput) {
    Writer loop;
    loop.BeginLibrary();
    loop.BeginStructure("A").Sref("B", {0, 0}).EndStructure();
    loop.BeginStructure("B").Sref("A", {0, 0}).EndStructure().EndLibrary();
    Write("loop.gds", loop.Bytes());
    Write("chip.gz", ThreeLayerChip());
    // The first 50 bytes of a stream, so it ends long before its ENDLIB.
    Write("cut.gds", ThreeLayerChip().substr(0, 50));
    // A well-formed text of one triangle, unlike what any of the four inputs could give, so even a
    // partial rewrite would show.
    const std::string earlier = "polygon 3 1 masklayer1\r\n0 0\r\n1 0\r\n1 1\r\n\r\n";
    Write("chip_polygon.txt", earlier);
    // Each input fails for a different reason: no such file, structures in a loop, a compressed
    // file's name, and a stream cut short. The earlier text has to survive all four in turn, as it
    // is written just once.
    for (const std::string input : {"missing.gds", "loop.gds", "chip.gz", "cut.gds"}) {
        const auto run = Run({input, "-o", "chip_polygon.txt"});
        EXPECT_EQ(run.exitCode, 1) << input;
        EXPECT_EQ(Read("chip_polygon.txt"), earlier) << input;
    }
}

TEST_F(TrovikTest, FailedRunKeepsFilesItWasNotToldToWrite) {
    // The default output name was not given by the user, and a directory or the input
    // itself is never removed.
    Write("missing.gds.txt", "notes");
    EXPECT_EQ(Run({"missing.gds"}).exitCode, 1);
    EXPECT_EQ(Read("missing.gds.txt"), "notes");
    std::filesystem::create_directory(folder_ / "folder");
    EXPECT_EQ(Run({"missing.gds", "-o", "folder"}).exitCode, 1);
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "folder"));
}

TEST_F(TrovikTest, OutputThatIsTheInputIsRefusedBeforeAnythingIsWritten) {
    Write("chip.gds", ThreeLayerChip());
    const std::string layout = Read("chip.gds");
    // The target of a symbolic link is resolved from the folder of the link, so the bare name
    // leads to the chip.gds beside it.
    std::filesystem::create_symlink("chip.gds", folder_ / "link.txt");
    // A hard link has no target to follow: comparing resolved paths would miss it, and it takes
    // the identity of the file (device and inode) to see that both names are the input.
    std::filesystem::create_hard_link(folder_ / "chip.gds", folder_ / "hard.txt");
    // Occupies the default output name, so the last case, which has no -o, also ends up at the
    // input.
    std::filesystem::create_symlink("chip.gds", folder_ / "chip.gds.txt");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"chip.gds", "-o", "chip.gds"},
          {"chip.gds", "-o", "./chip.gds"},
          {"chip.gds", "-o", (folder_ / "chip.gds").string()},
          {"chip.gds", "-o", "link.txt"},
          {"chip.gds", "-o", "hard.txt"},
          {"chip.gds"}}) {
        const auto run = Run(args);
        EXPECT_EQ(run.exitCode, 1) << args.back();
        EXPECT_NE(run.output.find("is the input file itself"), std::string::npos) << run.output;
        EXPECT_EQ(Read("chip.gds"), layout) << args.back();
        // Replacing the output by a rename would leave chip.gds intact but turn the link into a
        // plain file, which comparing contents alone would not reveal.
        EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.txt"));
    }
    EXPECT_EQ(Read("hard.txt"), layout);
}

TEST_F(TrovikTest, CompressedFilesAreRefusedByName) {
    // Both files hold a plain, uncompressed stream, so the refusal rests on the name alone. The
    // mixed case of "Gz" checks that the ending is matched without regard to case.
    Write("chip.zip", ThreeLayerChip());
    Write("chip.Gz", ThreeLayerChip());
    auto zip = Run({"chip.zip"});
    EXPECT_EQ(zip.exitCode, 1);
    EXPECT_EQ(zip.output, "Please unzip first!\n");
    auto gz = Run({"chip.Gz"});
    EXPECT_EQ(gz.exitCode, 1);
    EXPECT_EQ(gz.output, "Unzip first\n");
    EXPECT_FALSE(Exists("chip.zip.txt"));
    EXPECT_FALSE(Exists("chip.Gz.txt"));
}

// TOP holds one square and places GONE, which the library does not define, so a conversion that
// carries on yields exactly one polygon.
std::string ChipWithBrokenLink() {
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP");
    gds.Boundary(1, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    gds.Sref("GONE", {0, 0});
    gds.EndStructure().EndLibrary();
    return gds.Bytes();
}

TEST_F(TrovikTest, BrokenLinkIsWarnedAboutAndTheRestConverted) {
    Write("chip.gds", ChipWithBrokenLink());
    auto run = Run({"chip.gds"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "Warning: Broken link detected!\nTOP=>GONE\n");
    EXPECT_EQ(ParsePolygonText(Read("chip.gds.txt")).size(), 1u);
}

TEST_F(TrovikTest, ProfileSettingSilencesTheBrokenLinkWarning) {
    WriteProfile("[Misc]\r\nNo warning on broken link=1\r\n");
    Write("chip.gds", ChipWithBrokenLink());
    auto run = Run({"chip.gds"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
}

// A profile that cannot be read (a folder, a FIFO, which is never waited on) is said on
// standard error, and the run goes on with the defaults: the warning is given.
TEST_F(TrovikTest, AProfileThatCannotBeReadIsSaidAndTheDefaultsUsed) {
    Write("chip.gds", ChipWithBrokenLink());
    const std::filesystem::path profile = folder_ / "config/Tessary/Tessary.ini";
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
        // The first round leaves a folder under the profile's name, and mkfifo fails on a name
        // that exists.
        std::filesystem::remove_all(folder_ / "config");
        // For the folder case the last part of the path, the profile's own name, becomes a
        // directory too; for the FIFO just its parents are made.
        std::filesystem::create_directories(fifo ? profile.parent_path() : profile);
        // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would
        // hang the run.
        if (fifo)
            ASSERT_EQ(mkfifo(profile.c_str(), 0600), 0);
        const auto run = RunSeparately({"chip.gds"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_NE(run.standardError.find("Cannot read "), std::string::npos) << run.standardError;
        EXPECT_NE(run.standardError.find("Tessary.ini"), std::string::npos) << run.standardError;
        EXPECT_NE(run.standardError.find("Warning: Broken link detected!"), std::string::npos);
        EXPECT_EQ(ParsePolygonText(Read("chip.gds.txt")).size(), 1u);
    }
}

// A layout whose structures place each other has no flat form: the run names the loop,
// whatever the warning setting, and writes nothing.
TEST_F(TrovikTest, StructuresPlacingEachOtherInALoopStopTheRun) {
    const std::vector<Point> square{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    Writer placedLoop; // TOP places A; A places B; B places A again
    placedLoop.BeginLibrary();
    placedLoop.BeginStructure("A").Boundary(1, square).Sref("B", {5000, 0}).EndStructure();
    placedLoop.BeginStructure("B").Boundary(2, square).Sref("A", {0, 5000}).EndStructure();
    placedLoop.BeginStructure("TOP").Sref("A", {0, 0}).EndStructure().EndLibrary();
    Writer mutual; // A and B only, so no structure is unplaced
    mutual.BeginLibrary();
    mutual.BeginStructure("A").Sref("B", {0, 0}).EndStructure();
    mutual.BeginStructure("B").Sref("A", {0, 0}).EndStructure().EndLibrary();
    // TOP stays outside the loop here: it places SELF, and SELF places itself.
    Writer itself;
    itself.BeginLibrary().BeginStructure("TOP").Boundary(1, square);
    itself.Sref("SELF", {0, 0}).EndStructure();
    itself.BeginStructure("SELF").Boundary(1, square).Sref("SELF", {10, 0}).EndStructure();
    itself.EndLibrary();
    // The cases refer to the writers above and do not copy them, so those must outlive this table.
    const struct {
        const Writer& stream;
        std::string loop;
    } cases[] = {{placedLoop, "A -> B -> A"}, {mutual, "A -> B -> A"}, {itself, "SELF -> SELF"}};
    // The first pass runs without a profile. The second writes the setting that silences broken
    // link warnings and expects the same message, since a loop is an error and no warning.
    for (bool silenced : {false, true}) {
        if (silenced)
            WriteProfile("[Misc]\r\nNo warning on broken link=1\r\n");
        for (const auto& c : cases) {
            Write("chip.gds", c.stream.Bytes());
            const auto run = Run({"chip.gds", "-o", "out.txt"});
            EXPECT_EQ(run.exitCode, 1) << c.loop;
            // The path closes with the structure it starts from and leaves out what merely leads
            // into it: for the first stream it is "A -> B -> A", without TOP.
            EXPECT_EQ(run.output, "Broken link detected! These structures place each other in a "
                                  "loop: " +
                                      c.loop + "; nothing is converted\n");
            EXPECT_FALSE(Exists("out.txt"));
        }
    }
}

TEST_F(TrovikTest, LibraryWithoutStructuresWritesNothing) {
    Writer gds;
    gds.BeginLibrary().EndLibrary();
    Write("empty.gds", gds.Bytes());
    auto run = Run({"empty.gds"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "empty.gds: the file holds no structure; nothing written\n");
    EXPECT_FALSE(Exists("empty.gds.txt"));
}

TEST_F(TrovikTest, WithoutADatabaseUnitEveryCoordinateIsZero) {
    Writer gds;
    // A single record of type 0 takes the place of BeginLibrary, so the stream reaches its first
    // structure without giving a database unit.
    gds.Int16(0, {600}).BeginStructure("TOP");
    gds.Boundary(1, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}).EndStructure().EndLibrary();
    Write("chip.gds", gds.Bytes());
    auto run = Run({"chip.gds"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("no usable database unit"), std::string::npos) << run.output;
    // The square keeps its four points although they all fall on the origin: a polygon without
    // area is written out and not dropped.
    EXPECT_EQ(Read("chip.gds.txt"), "polygon 4 1 masklayer1\r\n0 0\r\n0 0\r\n0 0\r\n0 0\r\n\r\n");
}

} // namespace
} // namespace gdstest

namespace gdstest {
namespace {

// Layer 0 is no layer of a layout: its polygons are left out, and the warning names the
// GDSII file. A file that leaves no polygon to write (none at all, none on the layer asked
// for, or only layer 0) gives no polygon text: the refusal names the file and why, and an
// earlier text stays as it was.
TEST_F(TrovikTest, LayerZeroIsLeftOutAndAFileWithoutAPolygonIsRefused) {
    const std::vector<Point> square = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    // Has a boundary and a path on layer 0 and a box on layer 2, so leaving out layer 0 has to
    // work for more than one kind of element, and one polygon remains.
    Writer withTwo;
    withTwo.BeginLibrary().BeginStructure("TOP").Boundary(0, square).Box(2, square);
    withTwo.Path(0, 100, 0, {{0, 0}, {0, 3000}}).EndStructure().EndLibrary();
    Write("zero and two.gds", withTwo.Bytes());
    // The layer 0 square sits in a placed cell, so it is met through a reference and not in TOP
    // itself.
    Writer zeroOnly;
    zeroOnly.BeginLibrary().BeginStructure("CELL").Boundary(0, square).EndStructure();
    zeroOnly.BeginStructure("TOP").Sref("CELL", {0, 0}).EndStructure().EndLibrary();
    Write("zero.gds", zeroOnly.Bytes());
    Writer emptyCell;
    emptyCell.BeginLibrary().BeginStructure("TOP").EndStructure().EndLibrary();
    Write("empty cell.gds", emptyCell.Bytes());
    Writer textOnly;
    textOnly.BeginLibrary().BeginStructure("TOP").Text(3, {0, 0}, "label").EndStructure();
    Write("text.gds", textOnly.EndLibrary().Bytes());

    const std::string leftOut =
        ": the polygons on layer 0 are left out (a layout's layers are numbered from 1)";
    auto run = RunSeparately({"zero and two.gds", "-o", "out.txt"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError,
              "zero and two.gds" + leftOut + "; the other layers are converted\n");
    EXPECT_EQ(Layers(ParsePolygonText(Read("out.txt"))), std::vector<int>{2});

    // The text of the successful run above serves as the earlier result, so that run has to come
    // before the refusals.
    const std::string earlier = Read("out.txt");
    const std::string none = ": the file holds no polygon (boundary, box or path)";
    // Layer 0 is named as the reason when it holds polygons that the request would otherwise
    // cover. With -l 5 the same file gets the "no polygon" message with the layer added, since its
    // layer 0 does not matter there. Asking for layer 0 passes the range check of -l and is
    // refused at this later point.
    const struct {
        std::vector<std::string> args;
        std::string said;
    } refused[] = {
        {{"zero.gds", "-o", "out.txt"},
         "zero.gds" + leftOut + "; it holds no polygon on another layer: nothing written\n"},
        {{"zero and two.gds", "-o", "out.txt", "-l", "0"},
         "zero and two.gds" + leftOut + "; no other layer was asked for: nothing written\n"},
        {{"empty cell.gds", "-o", "out.txt"}, "empty cell.gds" + none + ": nothing written\n"},
        {{"text.gds", "-o", "out.txt"}, "text.gds" + none + ": nothing written\n"},
        {{"zero and two.gds", "-o", "out.txt", "-l", "5"},
         "zero and two.gds" + none + " on layer 5: nothing written\n"},
    };
    for (const auto& c : refused) {
        run = RunSeparately(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args[0];
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_EQ(run.standardError, c.said);
        EXPECT_EQ(Read("out.txt"), earlier);
    }
    // Without an earlier text, none is made.
    run = RunSeparately({"empty cell.gds"});
    EXPECT_EQ(run.exitCode, 1);
    // A text under the default name, "empty cell.gds.txt", would be the seventh entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()),
                            std::filesystem::directory_iterator()),
              6); // the four streams, out.txt and the folder's lock: no temporary is left
}

} // namespace
} // namespace gdstest
