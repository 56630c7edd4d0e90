#include "tools/common/line_splitter.h"
#include "tools/common/program_stop.h"

#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct Stopped {
    int status;
};

// With a throwing hook, a stop of a reading routine ends the call and leaves the process
// running; the hook gets the status the program would end with. Without the hook the
// program ends (the splitter's death tests).
TEST(ProgramStopTest, AThrowingHookEndsTheRunInsteadOfTheProcess) {
    testsupport::TempFolder folder;
    const auto previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path()); // the splitter writes fort.16 here
    const StopHook previous = SET_STOP_HOOK([](int status) { throw Stopped{status}; });
    WordTable words;
    int last = -1, continuation = 0;
    try {
        CHSEP888(std::string(1000, 'a'), words, WORD_LIMIT_299, 1, last, continuation);
        ADD_FAILURE() << "the line too long did not stop";
    } catch (const Stopped& stop) {
        EXPECT_EQ(stop.status, 1);
    }
    EXPECT_NE(SET_STOP_HOOK(previous), nullptr);
    std::filesystem::current_path(previousFolder);
    EXPECT_TRUE(std::filesystem::exists(folder / "fort.16"));
}

} // namespace
