#include "tools/oltrane/cut_stop.h"

#include <cstdio>
#include <cstdlib>

namespace oltrane {

void STOP_CUT(const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        std::printf(" %s\n", line.c_str());
    std::fflush(stdout);
    std::exit(1);
}

} // namespace oltrane
