/*
 * Repeats write from an offset until the whole text is out; an empty text returns 0 without a
 * call.
 */
#include "platform/descriptor_write.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

int WriteAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes ends the loop too, which could otherwise spin without progress.
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

} // namespace platform
