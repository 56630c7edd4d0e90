#include "platform/standard_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

bool closedAtStart[3] = {false, false, false};

// A descriptor open when the program started, with the file it was open on.
struct CallersDescriptor {
    int fd;
    dev_t device;
    ino_t inode;
};

std::vector<CallersDescriptor>& CallersDescriptors() {
    static std::vector<CallersDescriptor> descriptors;
    return descriptors;
}

// Notes every descriptor above the standard streams that is open now, as /proc lists them.
void NoteCallersDescriptors() {
    DIR* listing = ::opendir("/proc/self/fd");
    if (listing == nullptr)
        return;
    const int own = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat status {};
        if (*end != '\0' || end == entry->d_name || fd <= STDERR_FILENO || fd == own ||
            ::fstat(static_cast<int>(fd), &status) != 0)
            continue;
        CallersDescriptors().push_back({static_cast<int>(fd), status.st_dev, status.st_ino});
    }
    ::closedir(listing);
}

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
    NoteCallersDescriptors();
}

bool WasClosedAtStart(int stream) {
    return stream >= 0 && stream <= 2 && closedAtStart[stream];
}

std::string ClosedAtStartReason(int stream) {
    static const char* const names[] = {"standard input", "standard output", "standard error"};
    return std::string(stream >= 0 && stream <= 2 ? names[stream] : "the stream") +
           " was closed when the program started";
}

bool IsCallersDescriptor(int fd) {
    const auto& descriptors = CallersDescriptors();
    const auto found = std::find_if(descriptors.begin(), descriptors.end(),
                                    [&](const CallersDescriptor& d) { return d.fd == fd; });
    struct stat status {};
    return fd > STDERR_FILENO && found != descriptors.end() && ::fstat(fd, &status) == 0 &&
           status.st_dev == found->device && status.st_ino == found->inode;
}

} // namespace platform
