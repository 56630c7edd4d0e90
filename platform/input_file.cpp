#include "platform/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// What kind of file the mode names, for a refusal.
std::string KindReason(mode_t mode) {
    if (S_ISDIR(mode))
        return std::strerror(EISDIR);
    if (S_ISFIFO(mode))
        return "it is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

InputOpening Refused(InputOpening::Outcome outcome, std::string reason) {
    return InputOpening{outcome, std::move(reason)};
}

InputOpening SystemRefusal(int error) {
    return Refused(error == ENOENT   ? InputOpening::Outcome::Missing
                   : error == EISDIR ? InputOpening::Outcome::Folder
                                     : InputOpening::Outcome::Failed,
                   std::strerror(error));
}

// The open descriptor of the named regular file, or -1 with `refusal` set. The open does not
// wait for a FIFO's writer or a device; the descriptor reads in blocking mode again.
int OpenRegular(const std::string& name, InputOpening& refusal) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        refusal = SystemRefusal(errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        refusal = SystemRefusal(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        refusal = Refused(S_ISDIR(status.st_mode) ? InputOpening::Outcome::Folder
                                                  : InputOpening::Outcome::NotRegular,
                          KindReason(status.st_mode));
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

InputOpening OpenInputFile(const std::string& name, std::ifstream& in) {
    InputOpening opening;
    const int fd = OpenRegular(name, opening);
    if (fd < 0)
        return opening;
    // The stream opens the very file that was checked, through its descriptor's link: a
    // file put in the name's place meanwhile is never read.
    errno = 0;
    in.open("/proc/self/fd/" + std::to_string(fd), std::ios::binary);
    const int error = errno;
    ::close(fd);
    if (!in.is_open())
        return Refused(InputOpening::Outcome::Failed,
                       error != 0 ? std::strerror(error) : "the file cannot be opened");
    opening.outcome = InputOpening::Outcome::Open;
    return opening;
}

InputOpening OpenInputFile(const std::string& name, std::FILE*& file) {
    InputOpening opening;
    file = nullptr;
    const int fd = OpenRegular(name, opening);
    if (fd < 0)
        return opening;
    file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        return Refused(InputOpening::Outcome::Failed, std::strerror(error));
    }
    opening.outcome = InputOpening::Outcome::Open;
    return opening;
}

} // namespace platform
