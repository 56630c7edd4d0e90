// The converter's stop with a throwing hook, as the fuzz targets read control files: the
// run ends with the exception, its tables released, and the next control file reads afresh.
#include "control_fixture.h"

#include "tools/common/program_stop.h"

#include <gtest/gtest.h>

namespace {

struct Stopped {};

TEST(OltraneStopHookTest, AStoppedControlFileLeavesNoTablesBehind) {
    keywordtests::ControlProject project;
    const StopHook previous = SET_STOP_HOOK([](int) { throw Stopped{}; });
    keywordtests::ResetControlModuleData();
    EXPECT_THROW(project.Read(project.Header() + project.Header()), Stopped); // gdstxt_file twice
    EXPECT_FALSE(XYCUTCM::ALLOCATED);

    keywordtests::ResetControlModuleData();
    project.Read(project.Header());
    EXPECT_TRUE(XYCUTCM::ALLOCATED);
    DEALLOC_XYCUTCM();
    SET_STOP_HOOK(previous);
}

} // namespace
