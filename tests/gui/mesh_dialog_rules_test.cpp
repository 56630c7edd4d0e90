// "Edit z mesh" and "Meshes" without their windows: the setup runs behind "Generate" with
// stand-in setup programs, the block list of the 3D editor and the segment naming of OK.
#include "app/editing/mesh_dialog_rules.h"

#include "tests/document/document_fixture.h"
#include "tests/support/folder_entries.h"
#include "tests/support/test_in_process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// A stand-in varnel2d that records its answers and folder and writes `deck` as geoX.in.
std::string Varnel2dWriting(const std::string& deck) {
    return "cat > \"$0.stdin\"\npwd > \"$0.pwd\"\nprintf '" + deck + "' > geoX.in\n";
}

// The answer file `name` in `folder` stands there alone: one name, and no hidden second one.
void ExpectAnswersKeptAlone(const std::string& folder, const std::string& name) {
    EXPECT_EQ(std::filesystem::hard_link_count(folder + name), 1u);
    for (const std::string& entry : testsupport::NamesIn(folder))
        EXPECT_FALSE(entry.starts_with(".tessary-side-")) << entry;
}

} // namespace

TEST(MeshLineEnds, CrLfNeverDoubles) {
    EXPECT_EQ(ToCrLfText("a\nb\r\nc"), "a\r\nb\r\nc");
    EXPECT_EQ(ToCrLfText("a\r\n\r\n"), "a\r\n\r\n");
    EXPECT_EQ(FromCrLfText("a\r\nb\rc\n"), "a\nb\rc\n");
}

TEST_F(DocumentTest, GenerateRunsVarnel2dOnTheBlockAndShowsItsDeckWithCrLf) {
    WriteProgram("varnel2d", Varnel2dWriting("line x loc=0 tag=lft\\r\\nregion silicon\\n"));
    CMeshBlock block;
    block.texts[CMeshBlock::MATERIAL] = "silicon";
    std::string folder = projectFolder; // given with its trailing "/"
    std::string result = "old";
    // A project name that would do harm in a command reaches only the answer file.
    const std::string name = "a b'$(touch PWN)&;\"c";
    ASSERT_TRUE(GenerateMesh2d(GetTessaryApp(), block, folder, name, result));
    EXPECT_EQ(folder, projectFolder.substr(0, projectFolder.size() - 1));
    EXPECT_EQ(result, "line x loc=0 tag=lft\r\nregion silicon\r\n");
    EXPECT_EQ(ReadFile(programFolder + "varnel2d.stdin"),
              "silicon\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + name + "\r\n\r\n");
    EXPECT_TRUE(messages.Texts().empty());
    // No batch file and no command text: the folder's odd name reached only the child's
    // working folder.
    for (const auto& [name, bytes] : testsupport::EntriesIn(projectFolder))
        EXPECT_FALSE(name.ends_with(".bat")) << name;
    EXPECT_FALSE(std::filesystem::exists(root.Path() / "PWN"));
    EXPECT_FALSE(std::filesystem::exists(Project("PWN")));
}

TEST_F(DocumentTest, GenerateReportsEachFailureAndKeepsTheOldResult) {
    CMeshBlock block;
    std::string result = "old\r\n";

    std::string folder;
    EXPECT_FALSE(GenerateMesh2d(GetTessaryApp(), block, folder, "temp", result));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please select current folder first!"});

    // The answer file cannot be made: the current folder is a plain file.
    WriteFile(Project("plain"), "not a folder");
    WriteProgram("varnel2d", Varnel2dWriting("x\\n"));
    folder = Project("plain/");
    EXPECT_FALSE(GenerateMesh2d(GetTessaryApp(), block, folder, "temp", result));
    EXPECT_TRUE(messages.Texts().back().starts_with("Failed to build " + Project("plain/")))
        << messages.Texts().back();
    EXPECT_TRUE(messages.Texts().back().ends_with(std::string(": ") + std::strerror(ENOTDIR)))
        << messages.Texts().back();
    EXPECT_FALSE(std::filesystem::exists(programFolder + "varnel2d.stdin"));
    EXPECT_EQ(ReadProject("plain"), "not a folder");
    folder = projectFolder;

    // A run that leaves no geoX.in.
    WriteProgram("varnel2d", "cat > /dev/null\n");
    EXPECT_FALSE(GenerateMesh2d(GetTessaryApp(), block, folder, "temp", result));
    EXPECT_EQ(messages.Texts().back(),
              "The varnel2d.exe runs incorrectly,please check and run again!");
    EXPECT_EQ(result, "old\r\n");
    EXPECT_EQ(messages.Texts().size(), 3u);

    // What varnel2d printed follows the message.
    WriteProgram("varnel2d", "cat > /dev/null\necho 'varnel2d: x size must be positive'\nexit 1\n");
    EXPECT_FALSE(GenerateMesh2d(GetTessaryApp(), block, folder, "temp", result));
    EXPECT_EQ(messages.Texts().back(),
              "The varnel2d.exe runs incorrectly,please check and run again!\n\nThe last lines "
              "of " +
                  Project("varnel2d.log") +
                  ":\nvarnel2d: x size must be positive\nvarnel2d exited with status 1");
}

TEST_F(DocumentTest, Generate3dWritesFifteenAnswersPerBlockAndRunsVarnel3d) {
    WriteProgram("varnel3d", "cat > \"$0.stdin\"\npwd > \"$0.pwd\"\n");
    CMeshBlockList list;
    std::vector<std::string> buffer(CMeshBlock::BLOCK_TEXT_COUNT);
    buffer[0] = "silicon";
    buffer[CMeshBlock::SIZE_Z] = "1";
    list.MoreBlocks(buffer);
    buffer[0] = "oxide";
    // "Generate" appends the buffer entered at the new-block position first.
    list.MoreBlocks(buffer);
    std::string folder = projectFolder;
    ASSERT_TRUE(GenerateMesh3d(GetTessaryApp(), list.blocks, folder, "dev"));
    const std::string answers = ReadFile(programFolder + "varnel3d.stdin");
    const auto empty = [](int count) {
        std::string lines;
        for (int i = 0; i < count; ++i)
            lines += "\r\n";
        return lines;
    };
    EXPECT_EQ(answers, "silicon\r\n" + empty(10) + "1\r\n" + empty(2) + "y\r\n" + "oxide\r\n" +
                           empty(13) + "n\r\n" + "dev\r\n\r\n");
    EXPECT_EQ(ReadProject("screen_input_3d.txt"), answers);
    EXPECT_EQ(ReadFile(programFolder + "varnel3d.pwd"),
              projectFolder.substr(0, projectFolder.size() - 1) + "\n");
    // A successful run keeps its answer file under its own name alone, a plain file, which
    // the next run replaces.
    ExpectAnswersKeptAlone(projectFolder, "screen_input_3d.txt");
    list.blocks[1].texts[0] = "nitride";
    ASSERT_TRUE(GenerateMesh3d(GetTessaryApp(), list.blocks, folder, "dev"));
    EXPECT_NE(ReadProject("screen_input_3d.txt").find("nitride"), std::string::npos);
    ExpectAnswersKeptAlone(projectFolder, "screen_input_3d.txt");
    EXPECT_TRUE(messages.Texts().empty());
}

// Where every link(2) is refused (as on vfat, exFAT and many SMB mounts), the answer file a
// 3D mesh keeps is replaced by the next mesh's.
TEST_F(DocumentTest, ASecondMesh3dWorksWhereNoFileHasASecondName) {
    if (std::getenv("TESSARY_TEST_LINK_FAILING") == nullptr) {
        EXPECT_TRUE(testsupport::PassesInProcessWith(
            "DocumentTest.ASecondMesh3dWorksWhereNoFileHasASecondName",
            {std::string("LD_PRELOAD=") + TESSARY_LINK_FAILING, "TESSARY_TEST_LINK_FAILING=1"}));
        return;
    }
    WriteProgram("varnel3d", "cat > \"$0.stdin\"\n");
    CMeshBlockList list;
    std::vector<std::string> buffer(CMeshBlock::BLOCK_TEXT_COUNT);
    buffer[0] = "silicon";
    list.MoreBlocks(buffer);
    std::string folder = projectFolder;
    for (const char* name : {"first", "second"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(GenerateMesh3d(GetTessaryApp(), list.blocks, folder, name));
        EXPECT_NE(ReadProject("screen_input_3d.txt").find(name), std::string::npos);
        EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    }
}

// The real varnel3d, refusing a z size that is no number, fails and leaves no answer file
// under either of its names.
TEST_F(DocumentTest, AFailedVarnel3dLeavesNoAnswerFile) {
    std::filesystem::copy_file(testsupport::BinFolder() + "varnel3d", programFolder + "varnel3d");
    CMeshBlockList list;
    std::vector<std::string> buffer(CMeshBlock::BLOCK_TEXT_COUNT);
    buffer[CMeshBlock::SIZE_Z] = "abc";
    list.MoreBlocks(buffer);
    std::string folder = projectFolder;
    EXPECT_FALSE(GenerateMesh3d(GetTessaryApp(), list.blocks, folder, "dev"));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(messages.Texts().back().starts_with(
        "The varnel3d.exe runs incorrectly,please check and run again!"))
        << messages.Texts().back();
    for (const auto& [name, bytes] : testsupport::EntriesIn(projectFolder))
        EXPECT_FALSE(name == "screen_input_3d.txt" || name.starts_with(".tessary-side-")) << name;
}

TEST(MeshBlockList, NavigationFollowsTheBlocks) {
    CMeshBlockList list;
    std::vector<std::string> buffer(CMeshBlock::BLOCK_TEXT_COUNT);
    EXPECT_EQ(list.Information(), "current block:1 total blocks:0");
    EXPECT_TRUE(list.CanAddMore());
    EXPECT_FALSE(list.CanDelete());
    buffer[0] = "a";
    list.MoreBlocks(buffer);
    buffer[0] = "b";
    list.MoreBlocks(buffer);
    EXPECT_EQ(list.Information(), "current block:3 total blocks:2");
    EXPECT_TRUE(buffer[0].empty());
    list.Previous(buffer);
    EXPECT_EQ(buffer[0], "b");
    EXPECT_FALSE(list.CanGoOn());
    EXPECT_TRUE(list.CanAddMore());
    buffer[0] = "typed"; // not stored into an existing block
    list.Previous(buffer);
    EXPECT_EQ(buffer[0], "a");
    list.Next(buffer);
    EXPECT_EQ(buffer[0], "b");
    list.DeleteCurrent(buffer); // the last one: the new last block follows
    EXPECT_EQ(list.current, 0);
    EXPECT_EQ(buffer[0], "a");
    list.DeleteCurrent(buffer);
    EXPECT_TRUE(list.blocks.empty());
    EXPECT_EQ(list.current, 0);
}

TEST(MeshSegments, OkNamesKeptSegmentsAndDropsEmptyOnes) {
    std::vector<CMeshSegment> segments(12);
    segments[0].block.texts[CMeshBlock::MATERIAL] = "silicon";
    segments[2].block.texts[CMeshBlock::MATERIAL] = "oxide";
    segments[3].block.texts[CMeshBlock::MATERIAL] = "poly";
    std::vector<MeshRowTexts> rows(100);
    rows[0] = {"0.5", "1", ""};
    rows[1] = {"", "", ""}; // dropped: no range, no material
    rows[2] = {"1", "2.25abc", ""};
    rows[3] = {"x", "", "gate"}; // not a number: 0; kept for its material
    NameMeshSegments(segments, rows, "/p/");
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].block.meshName, "a");
    EXPECT_EQ(segments[0].block.inputFile, "varnel2d_input0.5_1.txt");
    EXPECT_EQ(segments[0].templateFile.GetPath(), "/p/mesh0.5_1.tpl");
    EXPECT_EQ(segments[1].block.meshName, "b");
    EXPECT_EQ(segments[1].block.to, 2.25);
    EXPECT_EQ(segments[1].block.inputFile, "varnel2d_input1_2.25.txt");
    EXPECT_EQ(segments[2].block.meshName, "gate");
    EXPECT_EQ(segments[2].block.inputFile, "varnel2d_input0_0.txt");
}

// What "Save and generate meshes" would store as another value is refused, with the field
// and row; blanks stay allowed (an empty row is dropped, an empty name is given one).
TEST(MeshSegments, RowsStoredAsAnotherValueAreRefused) {
    std::vector<MeshRowTexts> rows(4);
    rows[0] = {"0.5", "1", ""};
    rows[1] = {"", "", ""};
    rows[2] = {" 1 ", "2.25", "gate"};
    EXPECT_EQ(MeshRowsProblem(rows, 4), "");
    const struct {
        MeshRowTexts row;
        std::string problem;
    } cases[] = {
        {{"1", "2.25abc", ""}, "To(unit:um) (row 4) must be a number, not \"2.25abc\"."},
        {{"x", "", ""}, "From(unit:um) (row 4) must be a number, not \"x\"."},
        {{"nan", "1", ""}, ""},
        {{"0", "1e999", ""}, ""},
        {{"0", "1", "my mesh"}, ""},
        {{"0", "1", "a=b"}, ""},
    };
    for (const auto& c : cases) {
        rows[3] = c.row;
        const std::string problem = MeshRowsProblem(rows, 4);
        EXPECT_FALSE(problem.empty()) << c.row.from << " " << c.row.to << " " << c.row.name;
        if (!c.problem.empty())
            EXPECT_EQ(problem, c.problem);
        // A row without a segment is not stored, so nothing in it is refused.
        EXPECT_EQ(MeshRowsProblem(rows, 3), "");
    }
}

TEST_F(DocumentTest, EditedSegmentStaysInTheDialogsCopy) {
    CMeshSegment segment;
    CMeshBlock block;
    block.texts[CMeshBlock::MATERIAL] = "oxide";
    StoreEditedSegment(segment, block, "line x loc=0 tag=lft\nregion oxide\n");
    EXPECT_EQ(segment.block.texts[0], "oxide");
    EXPECT_EQ(segment.templateFile.GetText(), "line x loc=0 tag=lft\nregion oxide\n");
    EXPECT_TRUE(document->meshSegments.empty());
}
