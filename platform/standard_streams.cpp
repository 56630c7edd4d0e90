#include "platform/standard_streams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

bool closedAtStart[3] = {false, false, false};

} // namespace

void OpenClosedStandardStreams() {
    for (int stream = 0; stream <= 2; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        closedAtStart[stream] = true;
        // The lowest free number is taken, which is this stream's: the ones below are open.
        if (::open("/dev/null", O_RDWR | O_NOCTTY) < 0)
            ::open("/", O_RDONLY | O_DIRECTORY);
    }
}

bool WasClosedAtStart(int stream) {
    return stream >= 0 && stream <= 2 && closedAtStart[stream];
}

std::string ClosedAtStartReason(int stream) {
    static const char* const names[] = {"standard input", "standard output", "standard error"};
    return std::string(stream >= 0 && stream <= 2 ? names[stream] : "the stream") +
           " was closed when the program started";
}

} // namespace platform
