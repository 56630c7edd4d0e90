#include "platform/standard_streams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

void OpenClosedStandardStreams() {
    for (int stream = 0; stream <= 2; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is taken, which is this stream's: the ones below are open.
        if (::open("/dev/null", O_RDWR | O_NOCTTY) < 0)
            ::open("/", O_RDONLY | O_DIRECTORY);
    }
}

} // namespace platform
