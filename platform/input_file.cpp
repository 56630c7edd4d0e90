/*
 * Turns a name, or an entry of a held folder, into an open regular file and delivers it as an
 * InputStream, a C stream or a whole string. Both ways in meet in OpenRegularAt, which checks kind
 * and size on the descriptor and returns it or fills in a refusal. From there the descriptor has
 * one owner at a time: DescriptorReadBuffer, the C stream, or ReadOpened, which closes it before
 * it returns.
 */
#include "platform/input_file.h"

#include "platform/planted_links.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <system_error>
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

// A size within the limit, such as the 0 that ReadOpened passes, selects the wording for growth,
// since the final size is then unknown.
InputOpening TooLargeRefusal(std::uintmax_t size, std::uintmax_t limit) {
    return Refused(InputOpening::Outcome::TooLarge,
                   (size > limit ? "it holds " + std::to_string(size) + " bytes, more"
                                 : std::string("it grew while it was read to more")) +
                       " than the limit of " + std::to_string(limit) + " bytes");
}

InputOpening SystemRefusal(int error) {
    // A name with a file where a folder should be (ENOTDIR) names no file either.
    return Refused(error == ENOENT || error == ENOTDIR ? InputOpening::Outcome::Missing
                   : error == EISDIR                   ? InputOpening::Outcome::Folder
                                                       : InputOpening::Outcome::Failed,
                   std::strerror(error));
}

// The open descriptor of the named regular file, or -1 with `refusal` set. The open does not
// wait for a FIFO's writer or a device; the descriptor reads in blocking mode again.
// The entry `last` of the folder open on `at` is opened with `flags` added.
int OpenRegularAt(int at, const std::string& last, int flags, InputOpening& refusal,
                  std::uintmax_t sizeLimit) {
    // O_NOCTTY keeps a terminal named here from becoming the process's controlling terminal before
    // the check of its kind turns it away.
    const int fd = ::openat(at, last.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
    if (fd < 0) {
        refusal = SystemRefusal(errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        // The refusal is built before close, which may change errno.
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
    // A file of exactly the limit passes: with a limit of 100, 100 bytes are accepted and 101
    // refused.
    if (std::uintmax_t(status.st_size) > sizeLimit) {
        refusal = TooLargeRefusal(std::uintmax_t(status.st_size), sizeLimit);
        ::close(fd);
        return -1;
    }
    const int modeFlags = ::fcntl(fd, F_GETFL);
    if (modeFlags >= 0)
        ::fcntl(fd, F_SETFL, modeFlags & ~O_NONBLOCK);
    return fd;
}

int OpenRegular(const std::string& name, InputOpening& refusal, std::uintmax_t sizeLimit) {
    // Opened below the folder that a walk of the name reached, past no planted link.
    const NameWalk walk(name, true);
    // Asked before Error(), so that a planted link is reported with its own reason instead of a
    // system error's text.
    if (walk.Refused()) {
        refusal = Refused(InputOpening::Outcome::Failed, PlantedLinkReason(walk.Planted()));
        return -1;
    }
    if (walk.Error() != 0) {
        refusal = SystemRefusal(walk.Error());
        return -1;
    }
    return OpenRegularAt(walk.Folder(), walk.Last(), walk.NoFollow(), refusal, sizeLimit);
}

// The same for the entry `leaf` of the held `folder`; a link there is not followed.
int OpenRegular(const HeldFolder& folder, const std::string& leaf, InputOpening& refusal,
                std::uintmax_t sizeLimit) {
    // A default HeldFolder reports ENOENT here, so the outcome is Missing; a folder that failed to
    // open passes on its recorded error.
    if (!folder.Exists()) {
        refusal = SystemRefusal(folder.OpenError());
        return -1;
    }
    return OpenRegularAt(folder.Descriptor(), leaf, O_NOFOLLOW, refusal, sizeLimit);
}

} // namespace

DescriptorReadBuffer::~DescriptorReadBuffer() {
    Close();
}

void DescriptorReadBuffer::Attach(int fd) {
    // Closing also drops the buffered characters, so none of the earlier file is served as the new
    // one's.
    Close();
    fd_ = fd;
}

void DescriptorReadBuffer::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    setg(nullptr, nullptr, nullptr);
}

DescriptorReadBuffer::int_type DescriptorReadBuffer::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (fd_ < 0)
        return traits_type::eof();
    data_.resize(std::size_t(1) << 16);
    ssize_t got = 0;
    do
        got = ::read(fd_, data_.data(), data_.size());
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        const int error = errno;
        // Building the exception may change errno, so the read's value is put back before the
        // throw. The extraction functions of std::istream catch the exception and set badbit, and
        // pass it on only where the stream's exceptions() mask asks for badbit.
        std::system_error failure(error, std::generic_category());
        errno = error;
        throw failure;
    }
    if (got == 0)
        return traits_type::eof();
    setg(data_.data(), data_.data(), data_.data() + got);
    return traits_type::to_int_type(*gptr());
}

// With 65536 bytes buffered and 100 of them consumed, the descriptor stands at 65536 and the
// reader at 100: a relative seek by 0 becomes one by 100 - 65536 = -65436 and lands on 100. Even a
// mere query of the position therefore drops the buffer, and the next read fetches those bytes
// again.
DescriptorReadBuffer::pos_type DescriptorReadBuffer::seekoff(off_type offset,
                                                             std::ios_base::seekdir direction,
                                                             std::ios_base::openmode which) {
    const pos_type failed(off_type(-1));
    if (fd_ < 0 || !(which & std::ios_base::in)) {
        errno = EBADF;
        return failed;
    }
    // The descriptor stands after the buffered characters not yet read.
    if (direction == std::ios_base::cur)
        offset -= egptr() - gptr();
    const int whence = direction == std::ios_base::beg   ? SEEK_SET
                       : direction == std::ios_base::cur ? SEEK_CUR
                                                         : SEEK_END;
    const off_t position = ::lseek(fd_, offset, whence);
    if (position < 0)
        return failed;
    // The buffered characters belong to the old position; with the buffer empty, the next read
    // calls underflow at the new one.
    setg(nullptr, nullptr, nullptr);
    return pos_type(off_type(position));
}

DescriptorReadBuffer::pos_type DescriptorReadBuffer::seekpos(pos_type position,
                                                             std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

InputStream::InputStream() : std::istream(&buffer_) {}

void InputStream::close() {
    buffer_.Close();
    // Makes reads on the closed stream fail at once; OpenInputFile has to clear it after attaching
    // a file.
    setstate(std::ios::eofbit);
}

bool InputStream::Rewind() {
    // A pass that ran to the end leaves eofbit set, and often failbit, which would stop later
    // reads even though the seek succeeded.
    clear();
    if (rdbuf()->pubseekpos(0, std::ios_base::in) == std::streampos(std::streamoff(0)))
        return true;
    setstate(std::ios::badbit);
    return false;
}

InputOpening OpenInputFile(const std::string& name, InputStream& in, std::uintmax_t sizeLimit) {
    // Closed before the new open, so that a refusal leaves the stream closed and not on the
    // earlier file.
    in.close();
    InputOpening opening;
    const int fd = OpenRegular(name, opening, sizeLimit);
    if (fd < 0)
        return opening;
    in.buffer_.Attach(fd);
    in.clear();
    opening.outcome = InputOpening::Outcome::Open;
    return opening;
}

namespace {

// The C stream ("rb") of the open descriptor `fd`, which it takes; as OpenInputFile.
InputOpening StreamOf(int fd, std::FILE*& file) {
    InputOpening opening;
    // On success the C stream owns the descriptor and fclose closes it; when fdopen fails, the
    // descriptor is still this function's to close.
    file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        return Refused(InputOpening::Outcome::Failed, std::strerror(error));
    }
    opening.outcome = InputOpening::Outcome::Open;
    return opening;
}

} // namespace

InputOpening OpenInputFile(const std::string& name, std::FILE*& file, std::uintmax_t sizeLimit) {
    InputOpening opening;
    file = nullptr;
    const int fd = OpenRegular(name, opening, sizeLimit);
    return fd < 0 ? opening : StreamOf(fd, file);
}

InputOpening OpenInputFile(const HeldFolder& folder, const std::string& leaf, std::FILE*& file,
                           std::uintmax_t sizeLimit) {
    InputOpening opening;
    file = nullptr;
    const int fd = OpenRegular(folder, leaf, opening, sizeLimit);
    return fd < 0 ? opening : StreamOf(fd, file);
}

namespace {

// Reads the open regular file `fd` whole into `text` and closes it, as ReadInputFile.
InputOpening ReadOpened(int fd, std::string& text, std::uintmax_t sizeLimit) {
    InputOpening opening;
    try {
        // Room for the whole file and one byte more, which tells a file that grew.
        struct stat status {};
        const std::uintmax_t expected =
            ::fstat(fd, &status) == 0 ? std::min<std::uintmax_t>(status.st_size, sizeLimit) : 0;
        std::size_t size = 0;
        for (;;) {
            // A file of 10000 bytes gets room for 10001: one read takes 10000, the next has one
            // byte of room, gets 0 and ends the loop. If the file grew, that byte fills and the
            // room becomes max(14096 + 1, 20002, 10001) = 20002. A file whose status gives 0 bytes
            // starts with 4096 and doubles.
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
            // Checked after each read, so a file that keeps growing is dropped once it passes the
            // limit.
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
        // Caught here so that the descriptor is still closed below and the caller gets a refusal.
        opening = Refused(InputOpening::Outcome::Failed, "out of memory");
    }
    ::close(fd);
    // A read that failed halfway leaves no partial text with the caller.
    if (!opening.IsOpen())
        text.clear();
    return opening;
}

} // namespace

InputOpening ReadInputFile(const std::string& name, std::string& text, std::uintmax_t sizeLimit) {
    text.clear();
    InputOpening opening;
    const int fd = OpenRegular(name, opening, sizeLimit);
    return fd < 0 ? opening : ReadOpened(fd, text, sizeLimit);
}

InputOpening ReadInputFile(const HeldFolder& folder, const std::string& leaf, std::string& text,
                           std::uintmax_t sizeLimit) {
    text.clear();
    InputOpening opening;
    const int fd = OpenRegular(folder, leaf, opening, sizeLimit);
    return fd < 0 ? opening : ReadOpened(fd, text, sizeLimit);
}

} // namespace platform
