// The pre-scan of the control file: before the main pass it collects the layer list of
// every begin_layer block (so that the polygon reading, which gdstxt_file starts, knows
// which layers to keep) and the modify_data and insidehole statements.
#pragma once

#include "platform/input_file.h"
#include "tools/oltrane/tables.h"

#include <string>

// Reads the open control file on its own before the main pass and fills LAY_READ,
// NUM_LAY_READ, INSIDEHOLE, OVERLAP_TOL and MIN_SPACE.
void QUICK_SCAN_CUTFILE(platform::InputStream& file, const std::string& fileName);

// found = 1 when the layer equals one of the first n entries of the list, else 0.
void OKLAYER(int layer, int n, oltrane::Table<int>& list, int& found);
