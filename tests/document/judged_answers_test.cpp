// The converter reads the answers the window wrote and judged, whatever another process
// renames over their name meanwhile; and conversions and saves work where the file system
// gives no file a second name.
#include "document_fixture.h"
#include "tests/support/test_in_process.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

const std::string STAND_IN_ZMESH = "z_structure uniform_zseg_from=0.5 uniform_zseg_to=0.5 &&\r\n"
                                   "zplanes=1 zseg_num=1\r\n";

// A converter that keeps what it read and leaves a finished set.
const std::string READING_CONVERTER = "cat > \"$0.stdin\"\n"
                                      "echo deck > chip_mask1.msk\n"
                                      "cp \"$(dirname \"$0\")/zmesh.zst\" zmesh.zst\n";

} // namespace

// A folder writer who renames other answers over inp.txt after the window wrote it, just
// before the converter starts, changes nothing the converter reads; the other answers stay.
TEST_F(DocumentTest, TheConverterReadsTheAnswersTheWindowJudged) {
    MakeTwoLayerProject();
    WriteFile(programFolder + "zmesh.zst", STAND_IN_ZMESH);
    WriteProgram("oltrane", READING_CONVERTER);
    const std::string other = "other.cut\r\nn\r\n\r\n";
    testsupport::SetTestHook("TESSARY_TEST_STOP_AT_CONVERTER_START", "0");
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(document->RunOltrane(document->cutFile, false) ? 0 : 1);
    ::unsetenv("TESSARY_TEST_STOP_AT_CONVERTER_START");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    WriteFile(root.Text() + "other.txt", other);
    std::filesystem::rename(root.Text() + "other.txt", Project("inp.txt"));
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string read = ReadFile(programFolder + "oltrane.stdin");
    EXPECT_TRUE(read.starts_with("chip.cut\r\n")) << read;
    EXPECT_EQ(ReadProject("inp.txt"), other);
}

// Where every link(2) is refused (as on vfat, exFAT and many SMB mounts), a conversion puts
// its answer file in place without a second name and removes it after, and saves keep the
// earlier files by copies; nothing of either stays in the folder.
TEST_F(DocumentTest, ConversionsAndSavesWorkWhereNoFileHasASecondName) {
    if (std::getenv("TESSARY_TEST_LINK_FAILING") == nullptr) {
        EXPECT_TRUE(testsupport::PassesInProcessWith(
            "DocumentTest.ConversionsAndSavesWorkWhereNoFileHasASecondName",
            {std::string("LD_PRELOAD=") + TESSARY_LINK_FAILING, "TESSARY_TEST_LINK_FAILING=1"}));
        return;
    }
    // Every second name is refused here.
    WriteFile(root.Text() + "one", "");
    ASSERT_NE(::link((root.Text() + "one").c_str(), (root.Text() + "two").c_str()), 0);
    ASSERT_EQ(errno, EPERM);
    MakeTwoLayerProject();
    WriteFile(programFolder + "zmesh.zst", STAND_IN_ZMESH);
    WriteProgram("oltrane", READING_CONVERTER);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_TRUE(document->RunOltrane(document->cutFile, false));
        EXPECT_TRUE(ReadFile(programFolder + "oltrane.stdin").starts_with("chip.cut\r\n"));
        EXPECT_FALSE(std::filesystem::exists(Project("inp.txt")));
        ChangeLayout();
        EXPECT_TRUE(document->OnFileSave());
        EXPECT_FALSE(document->IsModified());
    }
    EXPECT_TRUE(messages.Texts().empty()) << testing::PrintToString(messages.Texts());
    for (const std::string& name : testsupport::NamesIn(projectFolder))
        EXPECT_FALSE(name.starts_with(".tessary-save-") || name.starts_with(".tessary-side-"))
            << name;
}
