// Under a user's locale with a decimal comma, the window still writes and reads the numbers of
// the programs' files with a point, as the console programs do.
#include "app/zstructure/sheet_fields.h"
#include "platform/process_runner.h"
#include "tests/support/hang_guard.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// Run only by the test below, in this test program started under a German locale: the locale
// is in effect, and a number written with printf and read with atof keeps its point.
TEST(NumberFormat, DISABLED_UnderTheLocaleOfTheVariables) {
    ASSERT_STREQ(std::setlocale(LC_MONETARY, nullptr), "de_DE.UTF-8");
    EXPECT_EQ(ShortNumberText(0.5), "0.5");
    EXPECT_EQ(ShortNumberText(2.5e16, true), "2.5e+16");
    EXPECT_EQ(DensifyPositions("0.5 1.25"), (std::vector<double>{0.5, 1.25}));
}

ProgramRun RunFromPath(const std::string& program, const std::vector<std::string>& args,
                       const TempFolder& folder) {
    const std::string output = folder.Text() + "output.txt";
    const testsupport::AnswerFile nothing("/dev/null");
    platform::ChildProgram child{program, args, folder.Text(), output};
    child.stdinDescriptor = nothing.Descriptor();
    const auto result = platform::RunChild(child, HANG_GUARD_SECONDS);
    return {result.finished ? result.exitCode : -1, ReadFile(output)};
}

TEST(NumberFormat, ALocaleWithADecimalCommaChangesNoNumber) {
    // A German locale of our own, made from the system's locale sources.
    TempFolder folder;
    const ProgramRun made =
        RunFromPath("/usr/bin/localedef",
                    {"-i", "de_DE", "-f", "UTF-8", folder.Text() + "de_DE.UTF-8"}, folder);
    ASSERT_TRUE(std::filesystem::is_directory(folder / "de_DE.UTF-8")) << made.output;
    const ProgramRun run =
        RunFromPath("/usr/bin/env",
                    {"LOCPATH=" + folder.Text(), "LC_ALL=de_DE.UTF-8",
                     std::filesystem::read_symlink("/proc/self/exe").string(),
                     "--gtest_also_run_disabled_tests",
                     "--gtest_filter=NumberFormat.DISABLED_UnderTheLocaleOfTheVariables"},
                    folder);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace
