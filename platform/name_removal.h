// The one rule for removing a name, and the one module that removes any. A name goes only
// while it holds a file the process holds (HeldFile), proven just before it goes: a file that
// took the name since, another process's or user's, always stays. A leftover found in a
// folder (a killed run's temporary, an earlier result of the user's) is held first and goes
// only when, held, it is a regular file of the running user with the names expected
// (IsUsersRegularFile), and then only as that held file.
#pragma once

#include "platform/held_file.h"
#include "platform/held_folder.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// Whether the held `file` is a regular file of the running user with exactly `names` names:
// never a link, a folder, a device, another user's file, or one name of a file that has more
// than expected.
bool IsUsersRegularFile(const HeldFile& file, nlink_t names = 1);

// Removes the entry `path` (a link goes as a name, never the file it leads to) only while it
// holds the file `held`: 0 when the name is gone or was never there, EEXIST when another file
// stands there, else the system's error code. A folder, FIFO, device or socket is refused,
// as is every name platform/name_replacement.h keeps from removal.
int RemoveNameOf(const std::string& path, const HeldFile& held);
// The same for the entry `name` of the folder `folder` holds (see platform/held_folder.h),
// which its judgement found under no system folder: a folder, FIFO, device or socket and the
// folder's lock file are refused.
int RemoveNameOf(const HeldFolder& folder, const std::string& name, const HeldFile& held);

// Removes the name `name` in the folder open on `at` (AT_FDCWD: a path) that the process
// itself gave the file `made` (a temporary, a lock file it made), only while it holds that
// file, proven just before it goes; no rule of names keeps it, the file being the process's
// own. Returns as RemoveNameOf.
int RemoveOwnName(int at, const std::string& name, const HeldFile& made);
inline int RemoveOwnName(const std::string& path, const HeldFile& made) {
    return RemoveOwnName(AT_FDCWD, path, made);
}

// The one removal, which every other form ends in: the entry `name` in the folder open on
// `at`, whose status `entry` the caller has just taken (lstat) and judged by its rules, goes
// only while it is the held file. Returns as RemoveNameOf.
int RemoveJudgedEntry(int at, const std::string& name, const struct stat& entry,
                      const HeldFile& held);

// RemoveOwnName for a signal handler: makes only the calls a handler may make, and allocates
// nothing. False only when the name still holds `made`, or may hold it
// (HeldFile::MayStandAt), and could not be removed.
bool RemoveOwnNameInHandler(int at, const std::string& name, const HeldFile& made);

// Holds the entry that stands at `path` now, whatever it is (a link goes as a name), and
// removes it as that held file: for a name the window clears whoever made it, so that a file
// put there since stays. Returns as RemoveNameOf.
int RemoveWhatStandsAt(const std::string& path);
// The same for the entry `leaf` of the held `folder`, by the rule of RemoveNameOf for a held
// folder.
int RemoveWhatStandsAt(const HeldFolder& folder, const std::string& leaf);

// Holds what stands at `path` and removes it as that held file when it is a regular file of
// the running user with `names` names: 0 when the name is gone or was never there, EEXIST
// when it holds anything else, else the system's error code.
int RemoveUsersLeftover(const std::string& path, nlink_t names = 1);
// The same for the entry `leaf` of the held `folder`.
int RemoveUsersLeftover(const HeldFolder& folder, const std::string& leaf, nlink_t names = 1);

// Removes the folder `path` that this process made, with everything in it; a link inside it
// goes as a name, and a link under `path` itself is removed, never followed.
void RemoveOwnFolder(const std::string& path);

} // namespace platform
