/*
 * Passes the message lines to SAY in the given order, then ends the run through STOP_MEM.
 */
#include "tools/oltrane/cut_stop.h"

#include "tools/oltrane/console.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/module_data.h"

namespace oltrane {

void STOP_CUT(const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        SAY(line);
    STOP_MEM();
}

} // namespace oltrane
