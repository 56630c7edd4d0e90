#include "platform/name_removal.h"

#include "platform/name_replacement.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool IsUsersRegularFile(const HeldFile& file, nlink_t names) {
    const struct stat& held = file.Status();
    return file.Exists() && S_ISREG(held.st_mode) && held.st_nlink == names &&
           held.st_uid == ::geteuid();
}

int RemoveNameOf(const std::string& path, const HeldFile& held) {
    const StandingName standing = WhatStandsAt(path);
    if (standing.holder == NameHolder::Nothing)
        return standing.error;
    if (const int error = ReplacementRefusal(standing))
        return error;
    // Proven the very file just before it goes: a file that took the name since stays.
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!held.StandsAt(path, entry))
        return EEXIST;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

int RemoveUsersLeftover(const std::string& path, nlink_t names) {
    const HeldFile file = HeldFile::HoldAt(path);
    if (!file.Exists())
        return errno == ENOENT ? 0 : errno;
    return IsUsersRegularFile(file, names) ? RemoveNameOf(path, file) : EEXIST;
}

} // namespace platform
