/*
 * Refuses polygon coordinates too large for the later arithmetic, stopping at the first one found,
 * x values before y values.
 */
#include "tools/oltrane/coordinate_range.h"

#include "tools/common/text_utils.h"
#include "tools/oltrane/console.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/module_data.h"

#include <cmath>

namespace oltrane {

void CHECK_COORDINATE_RANGE(const std::vector<double>& x, const std::vector<double>& y,
                            const std::string& source) {
    for (const std::vector<double>* values : {&x, &y}) {
        for (double value : *values) {
            // The limit itself passes; a NaN fails the comparison and is refused too. Differences
            // reach 2e150, whose square, 4e300, still fits a double.
            if (std::fabs(value) <= kLargestDriverCoordinate)
                continue;
            SAY("Sorry, a coordinate of " + source + " is too large: " + SHORTEST_REAL_TEXT(value));
            SAY("beyond +-" + SHORTEST_REAL_TEXT(kLargestDriverCoordinate) +
                " the arithmetic of offsets and areas overflows");
            STOP_MEM(1);
        }
    }
}

} // namespace oltrane
