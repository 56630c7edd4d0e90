// Another process that holds a folder while a test acts on it, as a run holds it: by a lock
// of the folder's lock file (platform/folder_lock.h), taken here by hand.
#pragma once

#include "platform/folder_lock.h"
#include "tests/support/hang_guard.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Takes the folder's rename lock in this process, as a run does: an open-file-description
// lock of its byte of the folder's lock file, made readable and writable by everyone where
// missing. `operation` is flock's: LOCK_EX or LOCK_SH, with LOCK_NB not to wait. Whether
// it holds the lock; it holds it until the process ends or `fd` is closed.
inline bool TakeFolderLock(const std::string& folder, int operation, int* fd = nullptr) {
    const std::string path = folder + "/" + platform::kFolderLockFileName;
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file < 0 || ::fchmod(file, 0666) != 0)
        return false;
    struct flock range {};
    range.l_type = (operation & LOCK_EX) != 0 ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    range.l_start = platform::kFolderRenameLockByte;
    range.l_len = 1;
    if (::fcntl(file, (operation & LOCK_NB) != 0 ? F_OFD_SETLK : F_OFD_SETLKW, &range) != 0) {
        ::close(file);
        return false;
    }
    if (fd != nullptr)
        *fd = file;
    return true;
}

// Another process that holds a folder, as a console run does: by the folder's lock
// (`operation` as TakeFolderLock's) or by its run mark (operation 0), until Release(). With
// `after`, it takes the folder only once a file of that name is there, and then makes `after` +
// ".held"; the constructor returns at once. Its pipes are closed on exec, so a program the test
// starts meanwhile keeps no end of them and Release() frees the folder while that program runs;
// holders may be released in any order.
class FolderHolder {
public:
    FolderHolder(const std::string& folder, int operation, const std::string& after = {}) {
        int ready[2];
        EXPECT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(go_, O_CLOEXEC), 0);
        child_ = ::fork();
        if (child_ == 0) {
            KeepOnly(ready[1], go_[0]);
            if (!after.empty())
                WaitUntil([&] { return std::filesystem::exists(after); });
            if (operation != 0)
                TakeFolderLock(folder, operation);
            else
                platform::MarkRunIn(folder);
            if (!after.empty())
                WriteFile(after + ".held", "");
            if (after.empty()) // else the test has closed its end already
                (void)!::write(ready[1], "x", 1);
            // Its end of `go_` went with KeepOnly: the number may be the mark's now.
            char byte = 0;
            (void)!::read(go_[0], &byte, 1); // until the test closes its end
            ::_exit(0);
        }
        char byte = 0;
        if (after.empty()) {
            EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        }
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(go_[0]);
    }
    ~FolderHolder() { Release(); }
    void Release() {
        if (child_ <= 0)
            return;
        ::close(go_[1]);
        ::waitpid(child_, nullptr, 0);
        child_ = 0;
    }

private:
    // Closes every descriptor the child inherited but the two it uses, so that it keeps no
    // end of another holder's pipe (which would keep that holder from ending) and no lock
    // the test itself holds.
    static void KeepOnly(int first, int second) {
        const auto low = static_cast<unsigned>(std::min(first, second));
        const auto high = static_cast<unsigned>(std::max(first, second));
        ::close_range(3, low - 1, 0);
        ::close_range(low + 1, high - 1, 0);
        ::close_range(high + 1, ~0U, 0);
    }

    pid_t child_ = 0;
    int go_[2] = {-1, -1};
};

} // namespace testsupport
