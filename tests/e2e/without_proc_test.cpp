// The console programs need no /proc: where it is missing (a chroot, a small container or
// build sandbox) they read their named inputs and their answers, finish, and write what a
// run with /proc writes.
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testsupport::FixtureFolder;
using testsupport::GuardedRun;
using testsupport::ReadFile;
using testsupport::RunWithAnswers;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";

// The inputs callback runs twice, once for each folder, so both runs start from the same files and
// neither finds results left by the other.
struct Program {
    const char* program;
    std::string answers;
    std::function<void(const fs::path&)> inputs;
    std::vector<std::string> results; // compared with a run that has /proc
};

TEST(WithoutProc, TheProgramsReadTheirInputsAndFinish) {
    if (!testsupport::PROGRAMS_RUN_WITHOUT_PROC)
        GTEST_SKIP() << "a sanitizer build cannot run without /proc";
    const Program programs[] = {
        {"holesep_driver",
         "",
         [](const fs::path& f) { WriteFile(f / "tmp.txt", "0 0\n4 0\n4 4\n0 4\n0 0\n"); },
         {"fort.811", "fort.911"}},
        {"oltrane",
         "demo.cut\nn\n\n",
         [](const fs::path& f) {
             fs::copy_file(DEMO / "demo.cut", f / "demo.cut");
             fs::copy_file(DEMO / "demo_polygon.txt", f / "demo_polygon.txt");
         },
         {"zmesh.zst", "viewlayer.gnu"}},
        {"skellan",
         "temp.in\n1\nout.in\n",
         [](const fs::path& f) {
             // The inputs hang together: temp.in includes m.msk and names the mesh geo, while the
             // mask statement and zmesh.zst both speak of segment 1.
             WriteFile(f / "temp.in", "init\ninclude file=m.msk\n3d_mesh inf=geo\nsolve\n");
             WriteFile(f / "zmesh.zst", "begin_zst\nz_structure zseg_num=1\nend_zst\n");
             WriteFile(f / "m.msk", "etch segm=1\n");
             WriteFile(f / "geo1.in", "region silicon\n");
         },
         {"out.in"}},
    };
    for (const Program& p : programs) {
        SCOPED_TRACE(p.program);
        TempFolder withProc, without;
        p.inputs(withProc.Path());
        p.inputs(without.Path());
        // The run with /proc comes first and must exit with 0, because equal results would prove
        // nothing if the reference itself had failed.
        const GuardedRun reference = RunWithAnswers(p.program, {}, withProc.Path(), p.answers);
        ASSERT_EQ(reference.exitCode, 0) << reference.output;
        const GuardedRun run =
            RunWithAnswers(p.program, {}, without.Path(), p.answers, {.withoutProc = true});
        // This has to be checked before the exit code is held to 0: NO_HIDDEN tells that /proc
        // could not be hidden, not that the program failed. The skip returns from the whole test,
        // so the programs after this one are not run either.
        if (run.exitCode == testsupport::NO_HIDDEN)
            GTEST_SKIP() << "/proc cannot be hidden here (no mount namespace)";
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // Both folders are still there at this point, since the TempFolder objects live until the
        // end of the loop body.
        for (const std::string& result : p.results)
            EXPECT_EQ(ReadFile(without / result), ReadFile(withProc / result)) << result;
    }
}

} // namespace
