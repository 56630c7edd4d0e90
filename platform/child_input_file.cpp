/*
 * Writes text to a fresh file, puts it under its name and keeps a duplicate of the descriptor it
 * was written through. The members take their new values only after each step has succeeded.
 */
#include "platform/child_input_file.h"

#include "platform/fresh_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

ChildInputFile::~ChildInputFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool ChildInputFile::Write(const std::string& path, std::string_view text, std::string* why) {
    if (fd_ >= 0)
        ::close(fd_);
    // Reset before the steps that can fail, so that a failed Write does not leave the number of a
    // closed descriptor behind.
    fd_ = -1;
    placed_ = {};
    FreshFile file(path);
    if (!file.Create() || !file.Write(text)) {
        if (why != nullptr)
            *why = file.Reason();
        return false;
    }
    // The descriptor the file was written through outlives the fresh file's own.
    const int held = ::fcntl(file.Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (held < 0) {
        if (why != nullptr)
            *why = std::strerror(errno);
        return false;
    }
    if (!file.Place()) {
        ::close(held);
        if (why != nullptr)
            *why = file.Reason();
        return false;
    }
    fd_ = held;
    placed_ = file.Own();
    return true;
}

} // namespace platform
