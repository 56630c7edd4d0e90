// Writing a whole text on a file descriptor.
#pragma once

#include <string_view>

namespace platform {

// Writes all of `text`, going on after interrupted and partial writes. Returns 0, or the
// system error code of the write that failed (ENOSPC for one that wrote nothing).
int WriteAll(int fd, std::string_view text);

} // namespace platform
