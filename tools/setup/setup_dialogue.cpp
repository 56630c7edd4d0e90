/*
 * Asks the questions of the structure tools and checks each answer as it is read. Every answer
 * passes through ReadAnswerLine, which takes a whole line, so an empty line can stand for a
 * default. The helpers turn a line into a number, a size, a ratio or a list, and throw SetupStop
 * when it doesn't fit. ReadBlockAnswers fills one block in a fixed order of questions, and
 * ReadBaseName asks for the name and then waits for a confirming line.
 */
#include "tools/setup/setup_dialogue.h"

#include "platform/densify_list.h"
#include "tools/common/answer_input.h"
#include "tools/common/line_splitter.h"
#include "tools/common/list_directed.h"
#include "tools/common/text_utils.h"
#include "tools/setup/setup_console.h"

#include <cmath>

namespace {

const std::string SPACING_RATIO_QUESTION =
    "==> Mininum_over_maximum mesh spacing ratio ? (0.2, 0.3, 0.4, ...)";

// The maximum-over-minimum ratio from a spacing-ratio answer (minimum over maximum); the
// default answer 1/3 gives exactly 3.
double ReadSpacingRatio(FreeFormatInput& input) {
    // The answer is minimum over maximum but the result is its reciprocal: 0.2 gives 5.
    Say(SPACING_RATIO_QUESTION);
    const std::string line = ReadAnswerLine(input);
    if (IsBlankAnswer(line))
        return 3.0;
    double answer = 0;
    if (!READ_LIST_REAL(line, answer))
        throw SetupStop{{"Error: \"" + line + "\" is not a number."}};
    // Written as a negated comparison so that a NaN would be refused as well.
    if (!(answer > 0))
        throw SetupStop{{"Error: the mesh spacing ratio must be greater than 0."}};
    const double ratio = 1.0 / answer;
    // A tiny positive answer such as 1e-310 passes the test above, yet its reciprocal overflows to
    // infinity.
    if (!std::isfinite(ratio))
        throw SetupStop{{"Error: the mesh spacing ratio is too small."}};
    return ratio;
}

double ReadSize(FreeFormatInput& input, const std::string& what) {
    // An empty answer gives 5.0, the same default that SetupBlock holds for both sizes.
    const double size = ReadRealAnswer(input, 5.0);
    if (!(size > 0))
        throw SetupStop{{"Error: the " + what + " must be greater than 0."}};
    return size;
}

int ReadMeshPoints(FreeFormatInput& input) {
    const int count = ReadIntegerAnswer(input, 10);
    if (count < 1)
        throw SetupStop{{"Error: the number of mesh points must be at least 1."}};
    return count;
}

// A densify answer: its words (up to "$") that lie within 0 .. size, in the order given.
void ReadDensifyList(FreeFormatInput& input, double size, std::vector<double>& positions,
                     int& count) {
    // Emptied first, so a blank answer leaves no positions from an earlier use of the block.
    positions.clear();
    count = 0;
    const std::string line = ReadAnswerLine(input);
    if (IsBlankAnswer(line))
        return;
    const platform::DensifyList list = platform::ReadDensifyList(line);
    // Splitting errors and words that aren't numbers stop the run before any value is used.
    STOP_ON_SPLIT_ERROR(list.split, line, platform::DENSIFY_LINE_LENGTH);
    if (!list.notNumber.empty())
        throw SetupStop{{"Error: \"" + list.notNumber + "\" is not a number."}};
    // Both ends count as inside, and values outside are dropped without a message: for size 5 the
    // answer "1 7 5" keeps 1 and 5, so count becomes 2.
    for (double value : list.values)
        if (value >= 0 && value <= size)
            positions.push_back(value);
    count = static_cast<int>(positions.size());
}

} // namespace

std::string ReadAnswerLine(FreeFormatInput& input) {
    // Turns the reader's end-of-input exception into a SetupStop, the kind of stop that
    // RunSetupProgram reports.
    try {
        return input.ReadLine();
    } catch (const FreeFormatEndOfInput&) {
        throw SetupStop{{"Error: the input ended before all answers were given."}};
    }
}

bool IsBlankAnswer(const std::string& line) {
    // Only the space character counts as blank; a line holding a tab is an answer. An empty line
    // is blank too.
    return line.find_first_not_of(' ') == std::string::npos;
}

double ReadRealAnswer(FreeFormatInput& input, double fallback) {
    const std::string line = ReadAnswerLine(input);
    if (IsBlankAnswer(line))
        return fallback;
    double value = 0;
    if (!READ_LIST_REAL(line, value))
        throw SetupStop{{"Error: \"" + line + "\" is not a number."}};
    return value;
}

int ReadIntegerAnswer(FreeFormatInput& input, int fallback) {
    const std::string line = ReadAnswerLine(input);
    if (IsBlankAnswer(line))
        return fallback;
    int value = 0;
    if (!READ_LIST_INTEGER(line, value))
        throw SetupStop{{"Error: \"" + line + "\" is not a whole number."}};
    return value;
}

void ReadBlockAnswers(FreeFormatInput& input, SetupBlock& block) {
    Say("");
    Say("==>Substrate material ? (silicon, gaas, gan, ...)");
    const std::string material = ReadAnswerLine(input);
    // A blank answer leaves the material that the block already holds.
    if (!IsBlankAnswer(material))
        block.CHSUB = TRIM_RIGHT(material);
    Say("==> x-size of substrate ? (1., 5., 10., ...<um>)");
    block.XS_MAX = ReadSize(input, "x-size of the substrate");
    Say("==> Thickness of substrate ? (1., 5., 10., ...<um>)");
    block.YS_MAX = ReadSize(input, "thickness of the substrate");

    Say("=====> Mesh design for x-direction <=====");
    Say("==> Mesh points in x-direction ? (10, 20, 30, ...)");
    block.NUM_XS = ReadMeshPoints(input);
    block.XRATIO = ReadSpacingRatio(input);
    Say("==> x-locations to densify mesh ? (one or more numbers separated by space)");
    // The x-size must have been read by now, since it limits the positions that are kept; the y
    // list depends on the thickness in the same way.
    ReadDensifyList(input, block.XS_MAX, block.XDENS, block.NDENSX);

    Say("=====> Mesh design for y-direction <=====");
    Say("==> Mesh points in y-direction ? (10, 20, 30, ...)");
    block.NUM_YS = ReadMeshPoints(input);
    block.YRATIO = ReadSpacingRatio(input);
    Say("==> y-locations to densify mesh ? (one or more numbers separated by space)");
    ReadDensifyList(input, block.YS_MAX, block.YDENS, block.NDENSY);

    Say("==> Depth below which to eliminate excessive mesh? (0.5, 1., ...)");
    block.Y_ELIM = ReadRealAnswer(input, 1.0);
    Say("==> Number of times to eliminate ? (1, 2, 3, ...)");
    block.N_ELIM = ReadIntegerAnswer(input, 0);
}

BaseName ReadBaseName(FreeFormatInput& input, const std::string& generatedFiles) {
    Say("==> file base name for this project ?  (nmos, bjt, mydevice...)");
    const std::string line = ReadAnswerLine(input);
    const bool blank = IsBlankAnswer(line);
    // A blank line yields "untitled" with origin Derived; otherwise trailing blanks go and the
    // origin comes from ANSWERED_NAME_ORIGIN.
    const BaseName baseName{blank ? "untitled" : TRIM_RIGHT(line),
                            blank ? platform::NameOrigin::Derived : ANSWERED_NAME_ORIGIN()};
    // The explicit length 2 makes the NUL part of the searched set; without it the string would
    // end after "/".
    if (baseName.name.find_first_of(std::string("/\0", 2)) != std::string::npos)
        throw SetupStop{{"Error: the file base name may not hold \"/\" or a NUL character."}};
    Say("==> This program will generate project files " + generatedFiles);
    Say("Please enter again to let this happen.");
    // What the line says doesn't matter: any line confirms, and only the end of the input stops
    // the run.
    ReadAnswerLine(input);
    return baseName;
}
