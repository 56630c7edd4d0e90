#include "platform/name_removal.h"

#include "platform/folder_lock.h"
#include "platform/name_replacement.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int RemoveJudgedEntry(int at, const std::string& name, const struct stat& entry,
                      const HeldFile& held) {
    if (!held.StandsAt(at, name, entry))
        return EEXIST;
    return ::unlinkat(at, name.c_str(), 0) == 0 || errno == ENOENT ? 0 : errno;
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

int RemoveNameOf(const HeldFolder& folder, const std::string& name, const HeldFile& held) {
    struct stat entry {};
    if (::fstatat(folder.Descriptor(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(entry.st_mode))
        return EISDIR;
    if ((!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) || name == kFolderLockFileName)
        return EPERM;
    return RemoveJudgedEntry(folder.Descriptor(), name, entry, held);
}

int RemoveOwnName(int at, const std::string& name, const HeldFile& made) {
    // Proven the very file just before it goes: a file that took the name since stays.
    struct stat entry {};
    if (::fstatat(at, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    return RemoveJudgedEntry(at, name, entry, made);
}

bool RemoveOwnNameInHandler(int at, const std::string& name, const HeldFile& made) {
    // fstatat, the held file's proof and unlinkat are all a handler may call; a name that
    // cannot be looked at holds nothing it could remove.
    struct stat entry {};
    if (::fstatat(at, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return true;
    // A file that cannot be told from the one made is never said to be another's.
    const int error = RemoveJudgedEntry(at, name, entry, made);
    return error == 0 || (error == EEXIST && !made.MayStandAt(entry));
}

int RemoveUsersLeftover(const std::string& path, nlink_t names) {
    const HeldFile file = HeldFile::HoldAt(path);
    if (!file.Exists())
        return errno == ENOENT ? 0 : errno;
    return IsUsersRegularFile(file, names) ? RemoveNameOf(path, file) : EEXIST;
}

int RemoveUsersLeftover(const HeldFolder& folder, const std::string& leaf, nlink_t names) {
    const HeldFile file = HeldFile::HoldAt(folder.Descriptor(), leaf);
    if (!file.Exists())
        return errno == ENOENT ? 0 : errno;
    return IsUsersRegularFile(file, names) ? RemoveNameOf(folder, leaf, file) : EEXIST;
}

int RemoveWhatStandsAt(const std::string& path) {
    const HeldFile found = HeldFile::HoldAt(path);
    if (!found.Exists())
        return errno == ENOENT ? 0 : errno;
    return RemoveNameOf(path, found);
}

int RemoveWhatStandsAt(const HeldFolder& folder, const std::string& leaf) {
    const HeldFile found = HeldFile::HoldAt(folder.Descriptor(), leaf);
    if (!found.Exists())
        return errno == ENOENT ? 0 : errno;
    return RemoveNameOf(folder, leaf, found);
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
