/*
 * Runs the hole separation on one outline from a text file and plots the result. The points are
 * read and range-checked, the last one is dropped from the count, and SEPHOLE splits the rest into
 * curves. Each curve is then written as it is and again after the outward offset, through the same
 * writer. Bad input ends in STOP_MEM, and both plot files are committed only after the last curve
 * has been written.
 */
#include "tools/oltrane/holesep_run.h"

#include "platform/input_file.h"
#include "platform/line_reader.h"
#include "tools/common/output_file.h"
#include "tools/common/text_utils.h"
#include "tools/oltrane/console.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/coordinate_range.h"
#include "tools/oltrane/hole_separation.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/polygon_offset.h"

#include <charconv>
#include <cmath>
#include <string>

namespace oltrane {

namespace {

const char* const kInputName = "tmp.txt";
// Counts the closing repeat too: the 1000th line that is not blank stops the run.
constexpr int kPointCapacity = 999;
constexpr double kOffset = 0.03;
constexpr int kOffsetOutward = 0;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Reads one number field at `pos` (after blanks) and moves past it and one separator.
bool ReadField(const std::string& line, std::size_t& pos, double& value) {
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    // The field ends at a blank, a comma or the end of the line, so "1,2", "1 2" and "1 , 2" all
    // give 1 and 2.
    std::size_t end = pos;
    while (end < line.size() && !IsBlank(line[end]) && line[end] != ',')
        ++end;
    const char* first = line.data() + pos;
    const char* last = line.data() + end;
    // std::from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (first < last && *first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // An empty field fails in from_chars, the pointer test rejects trailing characters as in
    // "1.5abc", and the last test rejects "inf" and "nan", which from_chars accepts.
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        return false;
    pos = end;
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    // At most one comma is taken, so in "1,,2" the second field is empty and the line is refused.
    if (pos < line.size() && line[pos] == ',')
        ++pos;
    return true;
}

void WriteCurve(OutputFile& file, const std::vector<double>& x, const std::vector<double>& y) {
    // The whole curve is checked before its first line is written.
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
            SAY("Sorry, the curves of " + file.Name() + " hold numbers that are not finite:");
            SAY("the coordinates are too large for the arithmetic");
            STOP_MEM(1);
        }
    }
    std::ostream& out = file.Stream();
    // Runs one pass more than there are points: the last pass goes back to index 0 and closes the
    // plotted line, so three points give four lines. Point 0 is read even for an empty curve, so
    // callers must pass at least one point.
    for (std::size_t i = 0; i <= x.size(); ++i) {
        const std::size_t k = i == x.size() ? 0 : i;
        out << ' ' << SHORTEST_REAL_TEXT(x[k]) << ' ' << SHORTEST_REAL_TEXT(y[k]) << '\n';
    }
    out << '\n';
    file.Check();
}

} // namespace

int GNUDATA_READ2(std::istream& in, const std::string& name, std::vector<double>& AA,
                  std::vector<double>& BB, int capacity) {
    AA.clear();
    BB.clear();
    std::string line;
    platform::LineReader lines(in);
    while (lines.Read(line)) {
        const long lineNumber = lines.LineNumber();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        // Tested before the line is parsed, so a line beyond the capacity stops with this message
        // even when its text is malformed. Blank lines don't count.
        if (static_cast<int>(AA.size()) >= capacity) {
            SAY("Internal I/O error:");
            SAY("  gnudata read2 exceeds max. pnts.");
            STOP_MEM(1);
        }
        std::size_t pos = 0;
        double x = 0, y = 0;
        if (!ReadField(line, pos, x) || !ReadField(line, pos, y)) {
            SAY("I/O error");
            SAY(" line " + std::to_string(lineNumber) + " of " + name +
                " does not begin with two numbers");
            STOP_MEM(1);
        }
        AA.push_back(x);
        BB.push_back(y);
    }
    // The loop ends alike at the end of the text and on a read failure, so the failure is asked
    // for here, before the points read so far can pass for the whole file.
    if (lines.Failed()) {
        SAY("I/O error");
        SAY(" " + lines.FailureText(name));
        STOP_MEM(1);
    }
    if (AA.empty()) {
        SAY("I/O error");
        SAY(" empty input file: " + name + " holds no point, a line of two numbers x y");
        STOP_MEM(1);
    }
    return static_cast<int>(AA.size());
}

void TMPTEST() {
    std::vector<double> x, y;
    int NUM = 0;
    {
        platform::InputStream in;
        const platform::InputOpening opening = platform::OpenInputFile(kInputName, in);
        if (!opening.IsOpen()) {
            using Outcome = platform::InputOpening::Outcome;
            const std::string name = kInputName;
            SAY("I/O error");
            if (opening.outcome == Outcome::Folder)
                SAY(" " + name + " is a folder, not a file");
            else if (opening.outcome == Outcome::Missing)
                SAY(" empty input file: " + name + " is missing");
            else
                SAY(" " + name + " cannot be read: " + opening.reason);
            STOP_MEM(1);
        }
        NOTE_INPUT_FILE(kInputName, in.Descriptor());
        NUM = GNUDATA_READ2(in, kInputName, x, y, kPointCapacity);
    }
    CHECK_COORDINATE_RANGE(x, y, kInputName);
    // Only the count drops; x and y still hold the closing point, and SEPHOLE works on the first
    // NUM entries. A square given as five lines goes in with NUM = 4.
    NUM = NUM - 1;
    std::vector<double> XQ, YQ;
    std::vector<int> JPT;
    int NUMQ = 0;
    SEPHOLE(x, y, NUM, XQ, YQ, JPT, NUMQ, CUT_CONTROL::MIN_SPACE);

    OutputFile plot("fort.811");
    OutputFile offsetPlot("fort.911");
    for (int k = 0; k < NUMQ; ++k) {
        // JPT holds 1-based starts, turned here into a 0-based half-open range: JPT = 1, 5, 9
        // gives the indexes 0 to 3 and then 4 to 7.
        const auto first = JPT[k] - 1, last = JPT[k + 1] - 1;
        if (first >= last)
            continue;
        const std::vector<double> cx(XQ.begin() + first, XQ.begin() + last);
        const std::vector<double> cy(YQ.begin() + first, YQ.begin() + last);
        WriteCurve(plot, cx, cy);
        // Starts as a copy, so a curve with fewer than three different vertices appears unshifted
        // in the offset plot and both files keep the same number of curves.
        std::vector<double> XJ = cx, YJ = cy;
        if (DISTINCT_VERTEX_COUNT(cx, cy) >= 3)
            SHIFT_IN_OUT(cx, cy, kOffset, kOffsetOutward, XJ, YJ);
        WriteCurve(offsetPlot, XJ, YJ);
    }
    plot.Commit();
    offsetPlot.Commit();
}

} // namespace oltrane
