#include "platform/name_removal.h"

#include "platform/name_replacement.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int RemoveJudgedEntry(const std::string& path, const struct stat& entry, const HeldFile& held) {
    if (!held.StandsAt(path, entry))
        return EEXIST;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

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
    return RemoveOwnName(path, held);
}

int RemoveOwnName(const std::string& path, const HeldFile& made) {
    // Proven the very file just before it goes: a file that took the name since stays.
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0)
        return errno == ENOENT ? 0 : errno;
    return RemoveJudgedEntry(path, entry, made);
}

bool RemoveOwnNameInHandler(const std::string& path, const HeldFile& made) {
    // lstat, the held file's proof and unlink are all a handler may call; a name that
    // cannot be looked at holds nothing it could remove.
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0)
        return true;
    // A file that cannot be told from the one made is never said to be another's.
    const int error = RemoveJudgedEntry(path, entry, made);
    return error == 0 || (error == EEXIST && !made.MayStandAt(entry));
}

int RemoveUsersLeftover(const std::string& path, nlink_t names) {
    const HeldFile file = HeldFile::HoldAt(path);
    if (!file.Exists())
        return errno == ENOENT ? 0 : errno;
    return IsUsersRegularFile(file, names) ? RemoveNameOf(path, file) : EEXIST;
}

int RemoveWhatStandsAt(const std::string& path) {
    const HeldFile found = HeldFile::HoldAt(path);
    if (!found.Exists())
        return errno == ENOENT ? 0 : errno;
    return RemoveNameOf(path, found);
}

void RemoveOwnFolder(const std::string& path) {
    // Without its trailing "/", a link under the name is the entry removed, not its folder.
    std::string name = path;
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    if (name.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(name, ignored);
}

} // namespace platform
