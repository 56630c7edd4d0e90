// The console programs never harm a file they were not asked to write: a device or FIFO in
// a result's place stays what it is (written through only at a name the user gave, refused
// at a name the program derives), a link there goes as a name (its target untouched), an
// output that is one of the run's inputs is refused before anything is written, a failing
// run leaves the earlier results as they were, and a killed run leaves no cut-off result
// under its name.
#include "tests/support/folder_entries.h"
#include "tests/support/guarded_run.h"
#include "tests/support/hang_guard.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using testsupport::BinFolder;
using testsupport::Entries;
using testsupport::EntriesIn;
using testsupport::FixtureFolder;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";

struct Run {
    int exitCode = -1;
    std::string output;
};

// Runs a program of build/bin in `folder`; its answers and console output live in
// `scratch`, so that the folder holds only what the program leaves.
Run RunIn(const std::string& program, const std::vector<std::string>& args, const fs::path& folder,
          const std::string& answers, const fs::path& scratch) {
    WriteFile(scratch / "answers.txt", answers);
    const testsupport::AnswerFile answered(scratch / "answers.txt");
    platform::ChildProgram child{BinFolder() + program, args, folder.string(),
                                 (scratch / "output.txt").string()};
    child.stdinDescriptor = answered.Descriptor();
    const auto result = platform::RunChild(child, testsupport::HANG_GUARD_SECONDS);
    return {result.finished ? result.exitCode : -1, ReadFile(scratch / "output.txt")};
}

const std::string SQUARE_POINTS = "0 0\n1 0\n1 1\n0 1\n0 0\n";

// A project of two planes as varnel3d writes it (untitled.in, zmesh.zst, geo1.in, ...).
void Project3D(const fs::path& folder) {
    TempFolder scratch;
    ASSERT_EQ(RunIn("varnel3d", {}, folder, std::string(17, '\n'), scratch.Path()).exitCode, 0);
}

struct Writer {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    std::string answers;
    std::function<void(const fs::path&)> inputs;
    std::string output; // the output name that the cases below put something else in place of
    bool given;         // the user gave it on the command line; otherwise the program derived
                        // it (a name read from an answer file is derived)
};

std::vector<Writer> Writers() {
    return {
        {"trovik",
         "trovik",
         {"demo.gds", "-o", "out.txt"},
         "",
         [](const fs::path& f) { fs::copy_file(DEMO / "demo.gds", f / "demo.gds"); },
         "out.txt",
         true},
        {"skellan", "skellan", {}, "untitled.in\n2\nout.in\n\n", Project3D, "out.in", false},
        {"pelmora",
         "pelmora",
         {},
         "0 1\n40\n1.1\n0\n\n",
         [](const fs::path&) {},
         "tmp1dmesh.txt",
         false},
        {"holesep_driver",
         "holesep_driver",
         {},
         "",
         [](const fs::path& f) { WriteFile(f / "tmp.txt", SQUARE_POINTS); },
         "fort.811",
         false},
    };
}

TEST(OutputNames, DevicesAndFifosInAResultsPlaceAreNeverReplacedALinkIsAsAName) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        TempFolder plain, scratch;
        w.inputs(plain.Path());
        const auto reference = RunIn(w.program, w.args, plain.Path(), w.answers, scratch.Path());
        ASSERT_EQ(reference.exitCode, 0) << reference.output;
        const std::string result = ReadFile(plain / w.output);
        ASSERT_FALSE(result.empty());

        if (geteuid() == 0) { // only the superuser makes a device
            // A null device made in the test's own folder: written through at a given name,
            // refused with the reason at a derived one; still a device.
            TempFolder folder;
            w.inputs(folder.Path());
            ASSERT_EQ(mknod((folder / w.output).c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
            const auto run = RunIn(w.program, w.args, folder.Path(), w.answers, scratch.Path());
            EXPECT_EQ(run.exitCode, w.given ? 0 : 1) << run.output;
            if (!w.given) {
                EXPECT_NE(run.output.find(w.output + "\": it is a FIFO, device or socket"),
                          std::string::npos)
                    << run.output;
            }
            EXPECT_TRUE(fs::is_character_file(fs::symlink_status(folder / w.output)));
            for (const auto& [name, bytes] : EntriesIn(folder.Path()))
                EXPECT_EQ(name.find(".part"), std::string::npos) << name;
        }
        {
            // A FIFO that nobody reads: refused at once, no wait (at a given name no program
            // reads from it; a derived name is never written through), still a FIFO.
            TempFolder folder;
            w.inputs(folder.Path());
            ASSERT_EQ(mkfifo((folder / w.output).c_str(), 0666), 0);
            const Entries before = EntriesIn(folder.Path());
            const auto run = RunIn(w.program, w.args, folder.Path(), w.answers, scratch.Path());
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_NE(run.output.find(w.output), std::string::npos) << run.output;
            EXPECT_EQ(EntriesIn(folder.Path()), before);
        }
        for (const bool targetExists : {true, false}) {
            // A link: replaced as a name by the result; the file it led to stays as it was.
            SCOPED_TRACE(targetExists ? "link to a file" : "link to no file yet");
            TempFolder folder;
            w.inputs(folder.Path());
            fs::create_directory(folder / "real");
            if (targetExists)
                WriteFile(folder / "real" / "target", "old");
            fs::create_symlink("real/target", folder / w.output);
            const auto run = RunIn(w.program, w.args, folder.Path(), w.answers, scratch.Path());
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / w.output)));
            EXPECT_EQ(ReadFile(folder / w.output), result);
            const Entries real = targetExists ? Entries{{"target", "old"}} : Entries{};
            EXPECT_EQ(EntriesIn(folder / "real"), real);
        }
    }
}

struct Collision {
    const char* name;
    std::string answers;
    std::function<void(const fs::path&)> inputs;
    std::string refused; // the file the message must name
};

std::string DemoCut() {
    return ReadFile(DEMO / "demo.cut");
}

std::string CutNaming(const std::string& polygons) {
    std::string cut = DemoCut();
    const std::string line = "gdstxt_file demo_polygon.txt";
    cut.replace(cut.find(line), line.size(), "gdstxt_file " + polygons);
    return cut;
}

void CopyPolygons(const fs::path& f, const std::string& name = "demo_polygon.txt") {
    fs::copy_file(DEMO / "demo_polygon.txt", f / name);
}

TEST(InputsAreNeverOutputs, OltraneRefusesAnOutputThatIsOneOfItsInputs) {
    const std::vector<Collision> cases = {
        {"control file named viewlayer.gnu", "viewlayer.gnu\nn\n\n",
         [](const fs::path& f) {
             WriteFile(f / "viewlayer.gnu", DemoCut());
             CopyPolygons(f);
         },
         "viewlayer.gnu"},
        {"control file named zmesh.zst", "zmesh.zst\nn\n\n",
         [](const fs::path& f) {
             WriteFile(f / "zmesh.zst", DemoCut());
             CopyPolygons(f);
         },
         "zmesh.zst"},
        {"polygon text named zmesh.zst", "demo.cut\nn\n\n",
         [](const fs::path& f) {
             WriteFile(f / "demo.cut", CutNaming("zmesh.zst"));
             CopyPolygons(f, "zmesh.zst");
         },
         "zmesh.zst"},
        {"control file named as mask deck 1", "demo_mask1.msk\nn\n\n",
         [](const fs::path& f) {
             WriteFile(f / "demo_mask1.msk", DemoCut());
             CopyPolygons(f);
         },
         "demo_mask1.msk"},
        {"polygon text named as plot data", "demo.cut\ny\n\n",
         [](const fs::path& f) {
             WriteFile(f / "demo.cut", CutNaming("layer1.dat"));
             CopyPolygons(f, "layer1.dat");
         },
         "layer1.dat"},
        {"plot data a hard link to the polygon text", "demo.cut\ny\n\n",
         [](const fs::path& f) {
             fs::copy_file(DEMO / "demo.cut", f / "demo.cut");
             CopyPolygons(f);
             fs::create_hard_link(f / "demo_polygon.txt", f / "layer2.dat");
         },
         "layer2.dat"},
        {"plot script a link to the control file", "demo.cut\ny\n\n",
         [](const fs::path& f) {
             fs::copy_file(DEMO / "demo.cut", f / "demo.cut");
             CopyPolygons(f);
             fs::create_symlink("demo.cut", f / "viewlayer.gnu");
         },
         "viewlayer.gnu"},
        // A plot-only run removes the earlier zmesh.zst, but never when it is an input.
        {"earlier zmesh.zst a link to the polygon text", "demo.cut\ny\n\n",
         [](const fs::path& f) {
             fs::copy_file(DEMO / "demo.cut", f / "demo.cut");
             CopyPolygons(f);
             fs::create_symlink("demo_polygon.txt", f / "zmesh.zst");
         },
         "zmesh.zst"},
        {"earlier zmesh.zst a link to the control file", "demo.cut\ny\n\n",
         [](const fs::path& f) {
             fs::copy_file(DEMO / "demo.cut", f / "demo.cut");
             CopyPolygons(f);
             fs::create_symlink(f / "demo.cut", f / "zmesh.zst");
         },
         "zmesh.zst"},
        {"earlier zmesh.zst a hard link to the polygon text", "demo.cut\ny\n\n",
         [](const fs::path& f) {
             fs::copy_file(DEMO / "demo.cut", f / "demo.cut");
             CopyPolygons(f);
             fs::create_hard_link(f / "demo_polygon.txt", f / "zmesh.zst");
         },
         "zmesh.zst"},
    };
    for (const Collision& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder, scratch;
        c.inputs(folder.Path());
        const Entries before = EntriesIn(folder.Path());
        const auto run = RunIn("oltrane", {}, folder.Path(), c.answers, scratch.Path());
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("cannot write the file \"" + c.refused + "\": it is the input"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(EntriesIn(folder.Path()), before); // nothing written, nothing removed
    }
}

// A plot-only run of oltrane removes the earlier zmesh.zst as a name: a link into another
// folder goes, and the file it leads to, another project's, stays byte for byte.
TEST(PartialRuns, AnEarlierMarkerThatIsALinkGoesAsALink) {
    TempFolder folder, other, scratch;
    fs::copy_file(DEMO / "demo.cut", folder / "demo.cut");
    CopyPolygons(folder.Path());
    WriteFile(other / "zmesh.zst", "another project's z planes\n");
    for (const bool relative : {false, true}) {
        SCOPED_TRACE(relative ? "a relative link" : "a whole-path link");
        const fs::path target =
            relative ? fs::relative(other / "zmesh.zst", folder.Path()) : other / "zmesh.zst";
        fs::create_symlink(target, folder / "zmesh.zst");
        const auto run = RunIn("oltrane", {}, folder.Path(), "demo.cut\ny\n\n", scratch.Path());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "zmesh.zst")));
        EXPECT_TRUE(fs::exists(folder / "viewlayer.gnu"));
        EXPECT_EQ(ReadFile(other / "zmesh.zst"), "another project's z planes\n");
    }
}

TEST(InputsAreNeverOutputs, SkellanAndHolesepRefuseAnOutputThatIsOneOfTheirInputs) {
    struct Case {
        const char* name;
        const char* program;
        std::string answers;
        std::function<void(const fs::path&)> inputs;
        std::string refused;
    };
    const std::vector<Case> cases = {
        {"skellan: the geometry deck it reads", "skellan", "untitled.in\n2\ngeo2.in\n\n", Project3D,
         "geo2.in"},
        {"skellan: a hard link to the geometry deck", "skellan", "untitled.in\n2\ncopy.in\n\n",
         [](const fs::path& f) {
             Project3D(f);
             fs::create_hard_link(f / "geo2.in", f / "copy.in");
         },
         "copy.in"},
        {"skellan: a link to zmesh.zst", "skellan", "untitled.in\n2\nz.in\n\n",
         [](const fs::path& f) {
             Project3D(f);
             fs::create_symlink("zmesh.zst", f / "z.in");
         },
         "z.in"},
        {"holesep_driver: fort.911 a hard link to tmp.txt", "holesep_driver", "",
         [](const fs::path& f) {
             WriteFile(f / "tmp.txt", SQUARE_POINTS);
             fs::create_hard_link(f / "tmp.txt", f / "fort.911");
         },
         "fort.911"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder, scratch;
        c.inputs(folder.Path());
        const Entries before = EntriesIn(folder.Path());
        const auto run = RunIn(c.program, {}, folder.Path(), c.answers, scratch.Path());
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.refused), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("input"), std::string::npos) << run.output;
        EXPECT_EQ(EntriesIn(folder.Path()), before);
    }
}

// A run that fails after it wrote some of its results leaves the results of the earlier run
// byte for byte as they were.
TEST(FailedRuns, LeaveTheEarlierCompleteResultAsItWas) {
    struct Case {
        const char* name;
        const char* program;
        std::string earlierAnswers;
        std::string failingAnswers;
        std::function<void(const fs::path&)> spoil; // makes the second run fail late
    };
    const std::vector<Case> cases = {
        // Other sizes, and a folder where the second run's setup file goes.
        {"varnel2d", "varnel2d", std::string(11, '\n') + "nmos\n\n",
         "\n3\n" + std::string(9, '\n') + "bad\n\n",
         [](const fs::path& f) { fs::create_directory(f / "bad.in"); }},
        {"varnel3d", "varnel3d", std::string(17, '\n'), "\n3\n" + std::string(13, '\n') + "bad\n\n",
         [](const fs::path& f) { fs::create_directory(f / "bad.in"); }},
        // Another outline, and a folder in fort.911's place.
        {"holesep_driver", "holesep_driver", "", "",
         [](const fs::path& f) {
             WriteFile(f / "tmp.txt", "0 0\n2 0\n2 2\n0 2\n0 0\n");
             fs::remove(f / "fort.911");
             fs::create_directory(f / "fort.911");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder, scratch;
        WriteFile(folder / "tmp.txt", SQUARE_POINTS);
        const auto earlier = RunIn(c.program, {}, folder.Path(), c.earlierAnswers, scratch.Path());
        ASSERT_EQ(earlier.exitCode, 0) << earlier.output;
        c.spoil(folder.Path());
        const Entries before = EntriesIn(folder.Path());
        const auto run = RunIn(c.program, {}, folder.Path(), c.failingAnswers, scratch.Path());
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_EQ(EntriesIn(folder.Path()), before) << run.output;
    }
}

// A polygon text of many small squares on three layers: a plot-only run of oltrane takes a
// while on it.
std::string ManySquares(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int layer = 1 + i % 3;
        const std::string x = std::to_string(i % 1000), y = std::to_string(i / 1000);
        text += "polygon 4 " + std::to_string(layer) + " masklayer" + std::to_string(layer) +
                "\r\n" + x + " " + y + "\r\n" + x + ".5 " + y + "\r\n" + x + ".5 " + y + ".5\r\n" +
                x + " " + y + ".5\r\n\r\n";
    }
    return text;
}

TEST(KilledRuns, OltraneLeavesNoCutOffPlotFileAndTheNextRunClearsItsLeftovers) {
    TempFolder reference, scratch;
    const std::string cut = "gdstxt_file poly.txt\nunit_factor 1\nbegin_layer\n1 p\n2 p\n3 "
                            "p\nend_layer\n";
    const std::string polygons = ManySquares(40000);
    auto prepare = [&](const fs::path& f) {
        WriteFile(f / "t.cut", cut);
        WriteFile(f / "poly.txt", polygons);
    };
    prepare(reference.Path());
    const auto start = std::chrono::steady_clock::now();
    const auto complete = RunIn("oltrane", {}, reference.Path(), "t.cut\ny\n\n", scratch.Path());
    const auto duration = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(complete.exitCode, 0) << complete.output;
    const Entries results = EntriesIn(reference.Path());
    ASSERT_TRUE(results.contains("layer3.dat"));

    TempFolder folder;
    prepare(folder.Path());
    WriteFile(scratch / "answers.txt", "t.cut\ny\n\n");
    for (const double share : {0.1, 0.4, 0.7, 0.95}) {
        SCOPED_TRACE("killed after " + std::to_string(share) + " of a run");
        const pid_t child =
            testsupport::StartGuarded("oltrane", {}, folder.Path(),
                                      {.path = scratch / "answers.txt"}, scratch / "output.txt");
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(
            std::chrono::duration_cast<std::chrono::microseconds>(duration * share));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Whatever has its final name is complete.
        for (const auto& [name, bytes] : EntriesIn(folder.Path())) {
            EXPECT_TRUE(name.ends_with(".part") ||
                        (results.contains(name) && results.at(name) == bytes))
                << name << " is not a complete result";
        }
    }
    const auto again = RunIn("oltrane", {}, folder.Path(), "t.cut\ny\n\n", scratch.Path());
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(EntriesIn(folder.Path()), results); // the leftovers of the killed runs are gone
}

} // namespace
