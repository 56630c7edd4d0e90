#include "platform/name_replacement.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::NameHolder;
using platform::NameOrigin;
using testsupport::TempFolder;
using testsupport::WriteFile;

// What stands at a name, judged for a name the program derives and for one the user gave:
// only a given name is the system's, and a given name into the program's own descriptors
// (other than the standard streams) is refused; at a derived name a link is always a link.
// A folder's lock file is refused at its name, and through a link at a given name.
TEST(NameReplacement, OnlyAGivenNameIsWrittenThroughAndNeverIntoTheProgramsOwnFiles) {
    TempFolder folder;
    WriteFile(folder / "file", "x");
    WriteFile(folder / ".tessary-lock", "");
    fs::create_directory(folder / "sub");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0666), 0);
    const int own = ::open((folder / "file").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GT(own, STDERR_FILENO);
    const std::string ownFd = "/proc/self/fd/" + std::to_string(own);
    const struct {
        const char* what;
        std::string name;
        const char* link; // the name is a link to this
        NameHolder derived;
        NameHolder given;
    } cases[] = {
        {"a file", "file", nullptr, NameHolder::File, NameHolder::File},
        {"a FIFO", "fifo", nullptr, NameHolder::Special, NameHolder::Special},
        {"a link to a file", "l1", "file", NameHolder::Link, NameHolder::Link},
        {"a link to nothing", "l2", "none", NameHolder::Link, NameHolder::Link},
        {"a link to a FIFO", "l3", "fifo", NameHolder::Link, NameHolder::Special},
        {"a link to /dev/null", "l4", "/dev/null", NameHolder::Link, NameHolder::Special},
        {"a link to /dev/stdout", "l5", "/dev/stdout", NameHolder::Link, NameHolder::Special},
        {"a link to an own descriptor", "l6", ownFd.c_str(), NameHolder::Link,
         NameHolder::OwnDescriptor},
        {"a link to a link to an own descriptor", "l7", "l6", NameHolder::Link,
         NameHolder::OwnDescriptor},
        {"an own descriptor", ownFd, nullptr, NameHolder::System, NameHolder::OwnDescriptor},
        {"/dev/null", "/dev/null", nullptr, NameHolder::System, NameHolder::Special},
        // The folder's lock file is never replaced, by any name that leads to it.
        {"the lock file", ".tessary-lock", nullptr, NameHolder::LockFile, NameHolder::LockFile},
        {"a lock file's name with nothing there", "sub/.tessary-lock", nullptr,
         NameHolder::LockFile, NameHolder::LockFile},
        {"a link to the lock file", "l8", ".tessary-lock", NameHolder::Link, NameHolder::LockFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.name.front() == '/' ? c.name : (folder / c.name).string();
        if (c.link)
            fs::create_symlink(c.link, path);
        EXPECT_EQ(platform::WhatStandsAt(path, NameOrigin::Derived).holder, c.derived);
        const platform::StandingName given = platform::WhatStandsAt(path, NameOrigin::Given);
        EXPECT_EQ(given.holder, c.given);
        if (c.given == NameHolder::OwnDescriptor) {
            EXPECT_EQ(given.descriptor, own);
            EXPECT_NE(platform::RefusalReason(given, platform::ReplacementRefusal(given))
                          .find("the program's own open file"),
                      std::string::npos);
        }
    }
    ::close(own);
}

} // namespace
