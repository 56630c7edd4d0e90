#include "platform/descriptor_reserve.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {
namespace {

// The limits of descriptors the process was given, read at their first use, before any
// raise.
struct GivenLimits {
    rlim_t soft = 0;
    rlim_t hard = 0;
    rlim_t reserve = 0;
};

const GivenLimits& Given() {
    static const GivenLimits given = [] {
        const int saved = errno;
        struct rlimit limit {};
        GivenLimits read;
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
            read.soft = limit.rlim_cur;
            read.hard = limit.rlim_max;
        }
        read.reserve = std::max<rlim_t>(read.soft / 4, 64);
        errno = saved;
        return read;
    }();
    return given;
}

// Guards the raise and the moments the given limit is back for a child's start.
std::mutex limitLock;
bool raised = false;

// Sets the soft limit to `soft`; whether it was set. errno stays as it was.
bool SetSoftLimit(rlim_t soft) {
    const int saved = errno;
    const struct rlimit limit { soft, Given().hard };
    const bool set = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    errno = saved;
    return set;
}

} // namespace

bool LeavesDescriptorReserve(int fd) {
    const GivenLimits& given = Given();
    return given.soft > given.reserve && static_cast<rlim_t>(fd) < given.soft - given.reserve;
}

int HoldAboveStartingLimit(int fd) {
    const GivenLimits& given = Given();
    if (given.hard == RLIM_INFINITY || given.hard <= given.soft + given.reserve)
        return -1;
    const std::lock_guard<std::mutex> hold(limitLock);
    if (!raised && !SetSoftLimit(given.hard))
        return -1;
    raised = true;
    const int saved = errno;
    int held = ::fcntl(fd, F_DUPFD_CLOEXEC, static_cast<int>(given.soft));
    if (held >= 0 && static_cast<rlim_t>(held) >= given.hard - given.reserve) {
        ::close(held);
        held = -1;
    }
    errno = saved;
    return held;
}

void WithStartingDescriptorLimit(const std::function<void()>& start) {
    const std::lock_guard<std::mutex> hold(limitLock);
    if (!raised) {
        start();
        return;
    }
    // Held descriptors stand above the given limit only: below it, the child's own opens
    // find what the process was given.
    const bool lowered = SetSoftLimit(Given().soft);
    start();
    if (lowered)
        SetSoftLimit(Given().hard);
}

} // namespace platform
