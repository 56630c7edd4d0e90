// The fatal end of the cut stages: print the message lines and stop the run.
#pragma once

#include <string>
#include <vector>

namespace oltrane {

// Prints each line with one leading blank on the console, then ends the run with exit
// status 1 through STOP_MEM, which also discards the unfinished result files.
[[noreturn]] void STOP_CUT(const std::vector<std::string>& lines);

} // namespace oltrane
