// The dopant choices offered by the process-step pane and the dialogs (index 0: none).
#pragma once

#include <string>
#include <vector>

const std::vector<std::string>& DopantNames();
