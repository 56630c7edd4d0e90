/*
 * Turns a text stream of points into a set of curves and writes such a set back in the same
 * layout. The reader gathers points into an open curve, which an empty line or the end of the
 * input moves into the set. Input that cannot be used ends in a message followed by STOP_MEM. Both
 * directions pass the whole set through the coordinate range check, the reader after its last line
 * and the writer before its first.
 */
#include "tools/oltrane/union_run.h"

#include "tools/common/free_format_input.h"
#include "tools/common/list_directed.h"
#include "tools/common/text_utils.h"
#include "tools/oltrane/console.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/coordinate_range.h"
#include "tools/oltrane/module_data.h"

#include <string>
#include <vector>

namespace oltrane {

namespace {

constexpr std::size_t kShownLineLength = 60;

} // namespace

CurveSet READ_UNION_CURVES(std::istream& in) {
    CurveSet curves;
    std::vector<double> x, y;
    // An open curve without points is skipped, so several empty lines in a row, or empty lines at
    // the start, add no empty curves.
    auto closeCurve = [&] {
        if (!x.empty())
            curves.Append(x, y);
        x.clear();
        y.clear();
    };
    std::string line;
    FreeFormatInput lines(in);
    for (;;) {
        try {
            if (!lines.ReadSeparatedLine(line))
                break;
        } catch (const FreeFormatNoAnswer& noAnswer) {
            SAY("Sorry, " + std::string(noAnswer.what()) +
                " where the curves' points were expected");
            STOP_MEM(1);
        } catch (const FreeFormatReadError& failed) {
            SAY("Sorry, " + std::string(failed.what()));
            STOP_MEM(1);
        }
        const long lineNumber = lines.LineNumber();
        if (line.find_first_not_of(" \t") == std::string::npos) {
            closeCurve();
            continue;
        }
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
        // Closed curves and the open one are counted together before the new point is stored, so
        // exactly 4194304 points are accepted and the next one stops the run.
        if (curves.X.size() + x.size() >= UNION_POINT_LIMIT) {
            SAY("Sorry, the curves hold more than " + std::to_string(UNION_POINT_LIMIT) +
                " points, more than a trial run takes");
            STOP_MEM(1);
        }
        x.push_back(px);
        y.push_back(py);
    }
    // The last curve needs no empty line after it.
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
