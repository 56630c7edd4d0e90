#include "platform/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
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

InputOpening TooLargeRefusal(std::uintmax_t size, std::uintmax_t limit) {
    return Refused(InputOpening::Outcome::TooLarge,
                   (size > limit ? "it holds " + std::to_string(size) + " bytes, more"
                                 : std::string("it grew while it was read to more")) +
                       " than the limit of " + std::to_string(limit) + " bytes");
}

InputOpening SystemRefusal(int error) {
    return Refused(error == ENOENT   ? InputOpening::Outcome::Missing
                   : error == EISDIR ? InputOpening::Outcome::Folder
                                     : InputOpening::Outcome::Failed,
                   std::strerror(error));
}

// The open descriptor of the named regular file, or -1 with `refusal` set. The open does not
// wait for a FIFO's writer or a device; the descriptor reads in blocking mode again.
int OpenRegular(const std::string& name, InputOpening& refusal, std::uintmax_t sizeLimit) {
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
    if (std::uintmax_t(status.st_size) > sizeLimit) {
        refusal = TooLargeRefusal(std::uintmax_t(status.st_size), sizeLimit);
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

InputOpening OpenInputFile(const std::string& name, std::ifstream& in, std::uintmax_t sizeLimit) {
    InputOpening opening;
    const int fd = OpenRegular(name, opening, sizeLimit);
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

InputOpening OpenInputFile(const std::string& name, std::FILE*& file, std::uintmax_t sizeLimit) {
    InputOpening opening;
    file = nullptr;
    const int fd = OpenRegular(name, opening, sizeLimit);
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

InputOpening ReadInputFile(const std::string& name, std::string& text, std::uintmax_t sizeLimit) {
    text.clear();
    InputOpening opening;
    const int fd = OpenRegular(name, opening, sizeLimit);
    if (fd < 0)
        return opening;
    try {
        // Room for the whole file and one byte more, which tells a file that grew.
        struct stat status {};
        const std::uintmax_t expected =
            ::fstat(fd, &status) == 0 ? std::min<std::uintmax_t>(status.st_size, sizeLimit) : 0;
        std::size_t size = 0;
        for (;;) {
            if (text.size() == size)
                text.resize(std::max({size + 4096, size * 2, std::size_t(expected) + 1}));
            const ssize_t got = ::read(fd, text.data() + size, text.size() - size);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                opening = SystemRefusal(errno);
                break;
            }
            size += std::size_t(got);
            if (size > sizeLimit) {
                opening = TooLargeRefusal(0, sizeLimit);
                break;
            }
            if (got == 0) {
                text.resize(size);
                opening.outcome = InputOpening::Outcome::Open;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        opening = Refused(InputOpening::Outcome::Failed, "out of memory");
    }
    ::close(fd);
    if (!opening.IsOpen())
        text.clear();
    return opening;
}

} // namespace platform
