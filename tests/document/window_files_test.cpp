// The window's own files in a project folder it did not make: what it reads is refused at
// once when it is no regular file or larger than any project, and its side files (logs,
// answers) are made fresh, so that a link planted under their names never makes a run
// write the file it points to.
#include "app/document/import/import_dialog.h"
#include "app/document/import/import_merge.h"
#include "app/model/file_utils.h"
#include "document_fixture.h"
#include "tests/support/hang_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

class WindowFilesTest : public DocumentTest {
protected:
    // A file outside the project that a planted link points to.
    std::string Thesis() {
        const std::string path = root.Text() + "thesis.tex";
        if (!std::filesystem::exists(path))
            WriteFile(path, "my thesis\n");
        return path;
    }
    void PlantLink(const std::string& name) {
        std::filesystem::remove(Project(name));
        std::filesystem::create_symlink(Thesis(), Project(name));
    }
};

// A .cut that is a FIFO without a writer, a link to /dev/zero or larger than any project:
// the open says why at once and the open project stays as it was.
TEST_F(WindowFilesTest, AProjectFileThatIsNoRegularFileIsRefusedAtOnce) {
    MakeTwoLayerProject();
    const std::string saved = Project("chip.cut");
    ASSERT_EQ(mkfifo(Project("fifo.cut").c_str(), 0666), 0);
    std::filesystem::create_symlink("/dev/zero", Project("zero.cut"));
    // Sparse: as large as it says, without the disk space.
    WriteFile(Project("huge.cut"), "");
    ASSERT_EQ(::truncate(Project("huge.cut").c_str(), off_t(TEXT_FILE_LIMIT) + 1), 0);
    const struct {
        std::string name, reason;
    } cases[] = {
        {"fifo.cut", "it is a FIFO, not a regular file"},
        {"zero.cut", "it is a device, not a regular file"},
        {"huge.cut", "it holds " + std::to_string(TEXT_FILE_LIMIT + 1) +
                         " bytes, more than the limit of " + std::to_string(TEXT_FILE_LIMIT) +
                         " bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScriptedMessages shown;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(document->OnOpenDocument(Project(c.name)));
        EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::HANG_GUARD);
        EXPECT_EQ(shown.Texts(),
                  std::vector<std::string>{"Failed to open document " + Project(c.name) + ".\n" +
                                           Project(c.name) + ": " + c.reason});
        EXPECT_EQ(document->GetPathName(), saved);
        EXPECT_EQ(document->editedLayout.layers.size(), 2u);
    }
}

// A polygon text that is a FIFO without a writer or a link to a device: the open says why
// at once, as it does for a missing one.
TEST_F(WindowFilesTest, APolygonTextThatIsNoRegularFileIsRefusedAtOnce) {
    MakeTwoLayerProject();
    const std::string polygonText = Project("chip_polygon.txt");
    const struct {
        std::string name, reason;
        std::function<void()> plant;
    } cases[] = {
        {"fifo", "it is a FIFO, not a regular file",
         [&]() { ASSERT_EQ(mkfifo(polygonText.c_str(), 0666), 0); }},
        {"device", "it is a device, not a regular file",
         [&]() { std::filesystem::create_symlink("/dev/zero", polygonText); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(polygonText);
        c.plant();
        platform::ScriptedMessages shown;
        EXPECT_FALSE(document->OnOpenDocument(Project("chip.cut")));
        EXPECT_EQ(shown.Texts(), std::vector<std::string>{"Can't open the Tessary file!\n" +
                                                          polygonText + ": " + c.reason});
        EXPECT_TRUE(document->editedLayout.layers.empty());
    }
}

// Links planted as the converter's log and answer file: the answer file's name is the
// user's, so the run is refused with the reason and the link stays; without it the run
// gets its answers, the log holds what it printed, and the file the log's link points to
// stays as it was.
TEST_F(WindowFilesTest, TheConverterRunWritesNoFileThroughPlantedLinks) {
    MakeTwoLayerProject();
    WriteFile(programFolder + "zmesh.zst", "z_structure uniform_zseg_from=0.5 uniform_zseg_to=0.5 "
                                           "&&\r\nzplanes=1 zseg_num=1\r\n");
    WriteProgram("oltrane", "cat > \"$0.stdin\"\necho oltrane banner\n"
                            "cp \"$(dirname \"$0\")/zmesh.zst\" zmesh.zst\n");
    PlantLink("oltrane.log");
    PlantLink("inp.txt");
    EXPECT_FALSE(document->RunOltrane(document->cutFile, false));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(messages.Texts()[0].starts_with(
        "Generate input file error!\n\nThe converter's answer file inp.txt cannot be written "
        "in the folder " +
        projectFolder + ": a file of that name is there already, a symbolic link of yours, "))
        << messages.Texts()[0];
    EXPECT_TRUE(std::filesystem::is_symlink(Project("inp.txt")));
    EXPECT_FALSE(std::filesystem::exists(programFolder + "oltrane.stdin"));

    std::filesystem::remove(Project("inp.txt"));
    EXPECT_TRUE(document->RunOltrane(document->cutFile, false));
    EXPECT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(ReadFile(Thesis()), "my thesis\n");
    EXPECT_EQ(ReadFile(programFolder + "oltrane.stdin"), "chip.cut\r\nn\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(ReadProject("oltrane.log"), "oltrane banner\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Project("inp.txt"))));

    // A folder under the log's name: the run still works, and a failure names where its
    // log went.
    std::filesystem::remove(Project("oltrane.log"));
    std::filesystem::create_directory(Project("oltrane.log"));
    WriteProgram("oltrane", "cat > /dev/null\necho 'oltrane: no planes'\nexit 1\n");
    EXPECT_FALSE(document->RunOltrane(document->cutFile, false));
    ASSERT_EQ(messages.Texts().size(), 2u);
    const std::string text = messages.Texts()[1];
    EXPECT_NE(text.find("oltrane: no planes\noltrane exited with status 1"), std::string::npos)
        << text;
    EXPECT_TRUE(std::filesystem::is_empty(Project("oltrane.log")));
}

// A link planted as trovik's log: the import converts and logs where only it looks, and the
// link and the file it points to stay as they were.
TEST_F(WindowFilesTest, TheGdsiiImportWritesNoFileThroughAPlantedLog) {
    WriteProgram("trovik", "echo trovik banner\n"
                           "printf 'polygon, 4, 1\\n0 0\\n1 0\\n1 1\\n0 1\\n' > \"$3\"\n");
    const std::string gds = Project("chip.gds");
    WriteFile(gds, "a stream");
    PlantLink("trovik.log");
    ScriptedFileChoices choice({gds});
    CInitialImportAnswers dialog;
    document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
    EXPECT_EQ(ReadFile(Thesis()), "my thesis\n");
    EXPECT_EQ(document->editedLayout.layers.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(Project("trovik.log")));
}

} // namespace
