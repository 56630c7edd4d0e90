#include "tools/oltrane/union_run.h"

#include "platform/line_reader.h"
#include "tools/common/free_format_input.h"
#include "tools/common/list_directed.h"
#include "tools/common/text_utils.h"
#include "tools/oltrane/console.h"
#include "tools/oltrane/coordinate_range.h"
#include "tools/oltrane/module_data.h"

#include <string>
#include <vector>

namespace oltrane {

namespace {

constexpr std::size_t kShownLineLength = 60;

bool IsEmptyLine(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

CurveSet READ_UNION_CURVES(std::istream& in) {
    CurveSet curves;
    std::vector<double> x, y;
    auto closeCurve = [&] {
        if (!x.empty())
            curves.Append(x, y);
        x.clear();
        y.clear();
    };
    std::string line;
    platform::LineReader lines(in);
    int emptyLines = 0; // in a row
    while (lines.Read(line)) {
        const long lineNumber = lines.LineNumber();
        if (IsEmptyLine(line)) {
            if (++emptyLines >= FreeFormatInput::BLANK_LINE_LIMIT) {
                SAY("Sorry, no answer: " + std::to_string(emptyLines) +
                    " empty lines in a row where the curves' points were expected");
                STOP_MEM(1);
            }
            closeCurve();
            continue;
        }
        emptyLines = 0;
        const std::vector<std::string> items = LIST_ITEMS(line);
        double px = 0, py = 0;
        if (items.size() != 2 || !READ_LIST_REAL(items[0], px) || !READ_LIST_REAL(items[1], py)) {
            SAY("Cannot read line " + std::to_string(lineNumber) +
                " of the curves: two finite numbers x y expected");
            if (line.size() > kShownLineLength)
                line = line.substr(0, kShownLineLength) + "...";
            SAY(line);
            STOP_MEM(1);
        }
        if (curves.X.size() + x.size() >= UNION_POINT_LIMIT) {
            SAY("Sorry, the curves hold more than " + std::to_string(UNION_POINT_LIMIT) +
                " points, more than a trial run takes");
            STOP_MEM(1);
        }
        x.push_back(px);
        y.push_back(py);
    }
    if (lines.Failed()) {
        SAY("Cannot read line " + std::to_string(lines.LineNumber()) +
            " of the curves: " + lines.Error());
        STOP_MEM(1);
    }
    closeCurve();
    CHECK_COORDINATE_RANGE(curves.X, curves.Y, "the curves");
    return curves;
}

void WRITE_UNION_CURVES(std::ostream& out, const CurveSet& curves) {
    CHECK_COORDINATE_RANGE(curves.X, curves.Y, "the union");
    for (int k = 0; k < curves.N; ++k) {
        for (int i = curves.First(k); i < curves.First(k) + curves.Count(k); ++i)
            out << ' ' << SHORTEST_REAL_TEXT(curves.X[i]) << ' ' << SHORTEST_REAL_TEXT(curves.Y[i])
                << '\n';
        out << '\n';
    }
}

} // namespace oltrane
