// The descriptors that files held open to know them (platform::HeldFile) may take. They leave
// the process a reserve free for its other work: a quarter of the soft limit the process was
// given, or 64, whichever is larger, so that a process given 64 or fewer holds nothing by a
// descriptor. Where the hard limit allows more, the soft limit is raised for this process
// alone, and held descriptors go above the limit the process was given, which its other opens
// reach last; a child starts with the soft limit the process was given.
#pragma once

#include <functional>

namespace platform {

// Whether `fd`, a descriptor the caller just took to hold a file, leaves the reserve free.
bool LeavesDescriptorReserve(int fd);

// A new close-on-exec descriptor of the file open on `fd` above the soft limit the process was
// given, raising the limit to the hard one once, where that leaves the reserve free below the
// hard limit; -1 where it cannot. errno stays as it was either way.
int HoldAboveStartingLimit(int fd);

// Runs `start`, which starts a child, with the soft limit of descriptors the process was given,
// so that the child starts with it; a raise is made again after. Safe from any thread.
void WithStartingDescriptorLimit(const std::function<void()>& start);

} // namespace platform
