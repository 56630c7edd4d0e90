/*
 * Writes polygon points as text, one "x y" pair per line with a blank line after each polygon, and
 * keeps a numbered list of distinct material names. The list outlives the calls, while its count
 * is held by the caller and has to be passed back unchanged.
 */
#include "tools/oltrane/point_dumps.h"

#include "tools/common/text_utils.h"
#include "tools/oltrane/module_data.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

void WritePoint(std::ostream& out, double x, double y) {
    out << ' ' << SHORTEST_REAL_TEXT(x) << ' ' << SHORTEST_REAL_TEXT(y) << "\r\n";
}

// The distinct material names, kept from call to call.
std::vector<std::string> materialNames;

} // namespace

void PLOTLAYER(std::ostream& out, std::span<const int> pointCounts, int n, int layer) {
    if (n > static_cast<int>(pointCounts.size()))
        throw std::out_of_range("PLOTLAYER: fewer point counts than polygons");
    for (int i = 1; i <= n; ++i) {
        const int first = XYCUTCM::KPT_P_LAY.Get(i, layer);
        for (int j = 1; j <= pointCounts[i - 1]; ++j)
            WritePoint(out, XYCUTCM::XLONG.Get(first + j - 1), XYCUTCM::YLONG.Get(first + j - 1));
        out << "\r\n";
    }
}

void PLOT_POLY_PNTER(std::ostream& out, std::span<const double> x, std::span<const double> y,
                     std::span<const int> starts, int n) {
    // The last polygon ends where entry n + 1 begins, so that entry must exist.
    if (n >= static_cast<int>(starts.size()))
        throw std::out_of_range("PLOT_POLY_PNTER: fewer start indexes than polygons + 1");
    for (int i = 1; i <= n; ++i) {
        // Start indexes count from 1: starts of 1, 5, 8 give points 1 to 4 and 5 to 7.
        for (int k = starts[i - 1]; k < starts[i]; ++k) {
            if (k < 1 || static_cast<std::size_t>(k) > std::min(x.size(), y.size()))
                throw std::out_of_range("PLOT_POLY_PNTER: start index outside the points");
            WritePoint(out, x[k - 1], y[k - 1]);
        }
        out << "\r\n";
    }
}

void DIFF_MATER_ADD_JEE(int& count, const std::string& name) {
    const std::string material = FIXED_TEXT(name, 68);
    // A count of 0 starts a new list and drops the names of the previous one.
    if (count == 0) {
        materialNames.assign(1, material);
        count = 1;
        return;
    }
    if (std::find(materialNames.begin(), materialNames.end(), material) != materialNames.end())
        return;
    materialNames.push_back(material);
    ++count;
}

// Numbers run from 1 in order of first appearance; any number outside the list gives "void".
std::string DIFF_MATER_NAME(int k) {
    if (k < 1 || static_cast<std::size_t>(k) > materialNames.size())
        return "void";
    return materialNames[static_cast<std::size_t>(k - 1)];
}
