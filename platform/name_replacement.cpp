#include "platform/name_replacement.h"

#include <cerrno>

namespace platform {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

StandingName WhatStandsAt(const std::string& path) {
    StandingName standing;
    if (::lstat(path.c_str(), &standing.status) != 0) {
        standing.error = errno == ENOENT ? 0 : errno;
        return standing;
    }
    const mode_t type = standing.status.st_mode;
    standing.holder = S_ISREG(type)   ? NameHolder::File
                      : S_ISLNK(type) ? NameHolder::Link
                      : S_ISDIR(type) ? NameHolder::Folder
                                      : NameHolder::Special;
    return standing;
}

int ReplacementRefusal(const StandingName& standing) {
    if (standing.error != 0)
        return standing.error;
    return standing.holder == NameHolder::Folder ? EISDIR : 0;
}

bool IsEarlierFile(const StandingName& standing) {
    return standing.holder == NameHolder::File;
}

} // namespace platform
