// Another process that holds a folder while a test acts on it.
#pragma once

#include "platform/folder_lock.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Another process that holds a folder, as a console run does: by the folder's lock
// (`operation` for flock) or by its run mark (operation 0), until Release(). With `after`,
// it takes the folder only once a file of that name is there, and then makes `after` +
// ".held"; the constructor returns at once.
class FolderHolder {
public:
    FolderHolder(const std::string& folder, int operation, const std::string& after = {}) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(go_), 0);
        child_ = ::fork();
        if (child_ == 0) {
            for (int tries = 0; !after.empty() && !std::filesystem::exists(after) && tries < 3000;
                 ++tries)
                ::usleep(10000);
            if (operation != 0)
                ::flock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY), operation);
            else
                platform::MarkRunIn(folder);
            if (!after.empty())
                WriteFile(after + ".held", "");
            (void)!::write(ready[1], "x", 1);
            char byte = 0;
            ::close(go_[1]);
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
    pid_t child_ = 0;
    int go_[2] = {-1, -1};
};

} // namespace testsupport
