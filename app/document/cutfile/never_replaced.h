// Names at which the window never puts a project file or an export: what stands there is
// the system's (a device, FIFO, socket or stream, or any name under /dev, /proc or /sys).
// They are refused before any question is asked about them, so that no question offers a
// replacement the write would then refuse.
#pragma once

#include <string>
#include <vector>

// "<name> (<why>)" for the first of `names` that the window never replaces; empty when none.
// A folder or nothing at a name is no refusal here: the write itself names a folder.
std::string NeverReplacedName(const std::vector<std::string>& names);
