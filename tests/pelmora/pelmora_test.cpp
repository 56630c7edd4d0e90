// pelmora: the dialogue, "tmp1dmesh.txt" for the spacing patterns, and the stops that
// leave the mesh file of an earlier run as it was.
#include "tests/support/folder_entries.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WriteFile;

// The prompts appear without the typed answers, because the answers come from redirected input.
// The shift is asked for whatever the ratio is, so a run that gets as far as the shift prints all
// of this text.
const std::string DIALOGUE = " Welcome to Veritane simple 1D mesh generator.\n"
                             " We assume there is already mesh point at x1 and x2.\n"
                             " This program adds mesh point between x1 and x2.\n"
                             " Please enter x1 and x2\n"
                             " Please enter number of mesh points you wish to add\n"
                             " Please enter mesh ratio=delta_x_next/delta_previous,\n"
                             " with ratio=1 meaning uniform mesh.\n"
                             " (negative ratio = using absolute value up to a center\n"
                             " point and using different mesh pattern for the rest)\n"
                             " Please enter shift of the center point\n";
// Kept apart from DIALOGUE because it appears only once the mesh has been computed and accepted;
// the stops for a bad mesh end without it.
const std::string CONFIRM = " Please enter again to save mesh in tmp1dmesh.txt\n";

struct MeshCase {
    std::string name;
    std::string answers; // as "mesh_ratio.txt" holds them
    // The count fills 12 columns and each position 16, with eight decimals and a leading zero. An
    // exponent of three digits pushes out the E, so -1e-120 reads -0.10000000-119.
    std::string file;    // "tmp1dmesh.txt", LF line ends
};

// GoogleTest finds this overload by the argument's type and prints the name for a failing case
// instead of the struct's raw bytes.
void PrintTo(const MeshCase& c, std::ostream* os) {
    *os << c.name;
}

// The instantiated suite is called Patterns/PelmoraMesh, so the plain TEST further down under the
// name PelmoraMesh forms a suite of its own.
class PelmoraMesh : public testing::TestWithParam<MeshCase> {};

TEST_P(PelmoraMesh, WritesTheInteriorPoints) {
    const MeshCase& c = GetParam();
    TempFolder folder;
    // An earlier mesh file is put in place so that the run has to replace it, not just create one.
    WriteFile(folder / "tmp1dmesh.txt", "old");
    const auto run = RunProgram("pelmora", {}, folder.Path(), c.answers);
    EXPECT_EQ(run.output, DIALOGUE + CONFIRM);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFile(folder / "tmp1dmesh.txt"), testsupport::WithCrLf(c.file));
    EXPECT_FALSE(std::filesystem::exists(folder / "tmp1dmesh.txt.part"));
}

// A count of n splits x1..x2 into n intervals, so n - 1 points are written. In Geometric the
// intervals 1, 2 and 4 fill 0 to 7 and give 1 and 3. A negative ratio grows the intervals up to
// the centre and mirrors the pattern after it: Symmetric has 1, 2, 4, 2, 1. The shift is a
// fraction of the whole length: ShiftedCentre has its centre at 10 * (0.5 + 0.1) = 6, with
// intervals 2 and 4 before it and 2.667 and 1.333 after. The line after the shift confirms,
// whether empty or yes.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PelmoraMesh,
    testing::Values(
        MeshCase{"Uniform", "0 1\n4\n1\n0\n\n\n",
                 "           3\n  0.25000000E+00\n  0.50000000E+00\n  0.75000000E+00\n"},
        MeshCase{"Geometric", "0 7\n3\n2\n0\n\n\n",
                 "           2\n  0.10000000E+01\n  0.30000000E+01\n"},
        MeshCase{"Symmetric", "0 10\n5\n-2\n0\n\n\n",
                 "           4\n  0.10000000E+01\n  0.30000000E+01\n  0.70000000E+01\n"
                 "  0.90000000E+01\n"},
        MeshCase{"EndsOnTwoLinesWithCrLf", "0\r\n\r\n10\r\n5\r\n-2\r\n0\r\n\r\n\r\n",
                 "           4\n  0.10000000E+01\n  0.30000000E+01\n  0.70000000E+01\n"
                 "  0.90000000E+01\n"},
        MeshCase{"ShiftedCentre", "0 10\n4\n-2\n0.1\n\n",
                 "           3\n  0.20000000E+01\n  0.60000000E+01\n  0.86666667E+01\n"},
        MeshCase{"Downwards", "1 0\n4\n1\n0\n\n",
                 "           3\n  0.75000000E+00\n  0.50000000E+00\n  0.25000000E+00\n"},
        MeshCase{"NegativeAndTinyValues", "0,-3e-120\n3\n1\n0\nyes\n",
                 "           2\n -0.10000000-119\n -0.20000000-119\n"},
        MeshCase{"PositiveRatioIgnoresTheShift", "0 7\n3\n2\n5\n\n",
                 "           2\n  0.10000000E+01\n  0.30000000E+01\n"},
        MeshCase{"ShiftJustInsideTheRange", "0 10\n4\n-2\n-0.49\n\n",
                 "           3\n  0.33333333E-01\n  0.10000000E+00\n  0.67000000E+01\n"},
        MeshCase{"SmallPositiveRatio", "0 10\n3\n0.001\n0\n\n",
                 "           2\n  0.99900000E+01\n  0.99999900E+01\n"},
        MeshCase{"OnePointAddsNothing", "0 1\n1\n1\n0\n\n", "           0\n"}),
    [](const testing::TestParamInfo<MeshCase>& info) { return info.param.name; });

TEST(PelmoraMesh, TablesGrowWithTheCount) {
    TempFolder folder;
    const auto run = RunProgram("pelmora", {}, folder.Path(), "0 3000\n3000\n1\n0\n\n");
    // Ends the test at once on failure, since the substr calls below need a written file of at
    // least 18 bytes.
    ASSERT_EQ(run.exitCode, 0);
    const std::string file = ReadFile(folder / "tmp1dmesh.txt");
    EXPECT_EQ(file.substr(0, 14), "        2999\r\n");
    // The last 18 bytes are one position of 16 columns and its CR LF. With 3000 intervals of
    // length 1 the last interior point is 2999.
    EXPECT_EQ(file.substr(file.size() - 18), "  0.29990000E+04\r\n");
}

struct StopCase {
    std::string name;
    std::string answers;
    std::string console;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class PelmoraStops : public testing::TestWithParam<StopCase> {};

TEST_P(PelmoraStops, KeepTheEarlierMeshFile) {
    const StopCase& c = GetParam();
    TempFolder folder;
    WriteFile(folder / "tmp1dmesh.txt", "old");
    const auto run = RunProgram("pelmora", {}, folder.Path(), c.answers);
    // The whole output is compared, so a prompt too many or too few fails the case as surely as a
    // wrong message.
    EXPECT_EQ(run.output, c.console);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadFile(folder / "tmp1dmesh.txt"), "old");
    EXPECT_EQ(testsupport::EntriesIn(folder.Path()).size(), 1u); // no temporary
}

// These prefixes end with the prompt whose answer stops the run. They must stand below DIALOGUE,
// as globals of one file are initialised in order, and their search words must match its text: a
// phrase not found would give the whole dialogue.
const std::string UP_TO_X = DIALOGUE.substr(0, DIALOGUE.find(" Please enter number"));
const std::string UP_TO_COUNT = DIALOGUE.substr(0, DIALOGUE.find(" Please enter mesh ratio"));
const std::string UP_TO_SHIFT = DIALOGUE.substr(0, DIALOGUE.find(" Please enter shift"));
const std::string ENDED = " Error: the input ended before all answers were given.\n";
const std::string NOT_IN_ORDER = " Error: this ratio and shift give mesh points that do not lie "
                                 "in order strictly between x1 and x2; no mesh is saved.\n";

std::string NoRatio(const std::string& ratio) {
    return " Error: the mesh ratio \"" + ratio +
           "\" can not be used; enter a ratio other than 0 and -1.\n";
}

std::string OutsideShift(const std::string& shift) {
    return " Error: the shift \"" + shift +
           "\" moves the center point outside x1..x2; with a negative ratio it must lie "
           "between -0.5 and 0.5.\n";
}

// The expected text shows when each answer is judged. A ratio of 0 or -1 stops the run before the
// shift prompt, while a bad count is reported only after all prompts. The shift limits are
// themselves refused: -0.5 puts the centre on x1. In NearlyEqualEndsLeaveNoRoom the step is about
// 1e-16, finer than doubles near 5 can tell apart, so points coincide. In RatioTooLarge the square
// of 1e300 is already beyond a double. A lone comma counts as an answer without a value, and the
// end of input does not confirm as an empty line does.
INSTANTIATE_TEST_SUITE_P(
    Stops, PelmoraStops,
    testing::Values(
        StopCase{"CountZero", "0 1\n0\n1\n0\n\n",
                 DIALOGUE + " Mesh error: too few mesh allocated in an edge\n"
                            " There must be at least 2 mesh points per edge\n"
                            " Please check your input file related to\n"
                            " mesh allocattion.\n"
                            " Procedure=pgmsh00\n"},
        StopCase{"CountNegative", "0 1\n-4\n1\n0\n\n",
                 DIALOGUE + " Mesh error: too few mesh allocated in an edge\n"
                            " There must be at least 2 mesh points per edge\n"
                            " Please check your input file related to\n"
                            " mesh allocattion.\n"
                            " Procedure=pgmsh00\n"},
        StopCase{"SameEnds", "2 2\n3\n1\n0\n\n",
                 DIALOGUE + " Error: x1 and x2 are the same position; no mesh point can be "
                            "added.\n"},
        StopCase{"RatioZero", "0 10\n4\n0\n0\n\n", UP_TO_SHIFT + NoRatio("0")},
        StopCase{"RatioMinusZero", "0 10\n4\n-0.0\n0\n\n", UP_TO_SHIFT + NoRatio("-0.0")},
        StopCase{"RatioMinusOne", "0 10\n5\n-1\n0\n\n", UP_TO_SHIFT + NoRatio("-1")},
        StopCase{"RatioNotFinite", "0 10\n5\n1e999\n0\n\n",
                 UP_TO_SHIFT + " Error: \"1e999\" is not a number.\n"},
        StopCase{"ShiftNotFinite", "0 10\n5\n-2\nnan\n\n",
                 DIALOGUE + " Error: \"nan\" is not a number.\n"},
        StopCase{"ShiftPutsTheCentreBeforeX1", "0 10\n5\n-2\n-5\n\n",
                 DIALOGUE + OutsideShift("-5")},
        StopCase{"ShiftPutsTheCentreOnX1", "0 10\n4\n-2\n-0.5\n\n",
                 DIALOGUE + OutsideShift("-0.5")},
        StopCase{"ShiftPutsTheCentreOnX2", "0 10\n1\n-2\n0.5\n\n", DIALOGUE + OutsideShift("0.5")},
        StopCase{"TinyRatioStacksThePoints", "0 10\n40\n1e-308\n0\n\n", DIALOGUE + NOT_IN_ORDER},
        StopCase{"NearlyEqualEndsLeaveNoRoom", "5 5.0000000000001\n1000\n1\n0\n\n",
                 DIALOGUE + NOT_IN_ORDER},
        StopCase{"RatioTooLarge", "0 10\n4\n1e300\n0\n\n",
                 DIALOGUE + " Error: this ratio and shift give mesh points that are not finite "
                            "numbers; no mesh is saved.\n"},
        StopCase{"EndNotANumber", "0 abc\n", UP_TO_X + " Error: \"abc\" is not a number.\n"},
        StopCase{"CountNotWhole", "0 1\n2.5\n",
                 UP_TO_COUNT + " Error: \"2.5\" is not a whole number.\n"},
        StopCase{"NoValue", "0 1\n,\n", UP_TO_COUNT + " Error: an answer gives no value.\n"},
        StopCase{"EndOfInputAtX", "", UP_TO_X + ENDED},
        StopCase{"EndOfInputInsideX", "0\n\n", UP_TO_X + ENDED},
        StopCase{"EndOfInputAtShift", "0 1\n3\n1\n", DIALOGUE + ENDED},
        StopCase{"EndOfInputAtConfirmation", "0 1\n3\n1\n0\n",
                 DIALOGUE + CONFIRM +
                     " Error: the input ended before the mesh was confirmed; no mesh is saved.\n"}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

} // namespace
