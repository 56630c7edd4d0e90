// A folder on a file system that keeps file times to the second and gives a removed file's
// inode number to the next file made, as ext3, ext4 made with 128-byte inodes and many NFS
// servers do: ext4 made with "-I 128" in a file, loop-mounted while the object lives. Only
// root can mount one; where it cannot be had, Why() says why and the test skips that part.
#pragma once

#include "platform/process_runner.h"
#include "tests/support/test_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

class CoarseTimeFolder {
public:
    CoarseTimeFolder() {
        if (::geteuid() != 0) {
            why_ = "only root can mount a file system";
            return;
        }
        const std::filesystem::path image = place_ / "ext4.img";
        std::filesystem::create_directory(place_ / "mounted");
        { std::ofstream(image).close(); }
        std::filesystem::resize_file(image, 32 << 20);
        if (!Run("/usr/sbin/mkfs.ext4", {"-q", "-F", "-I", "128", image.string()}) ||
            !Run("/usr/bin/mount", {"-o", "loop", image.string(), (place_ / "mounted").string()})) {
            why_ = "no loop-mounted ext4 could be made here: " + output_;
            return;
        }
        mounted_ = true;
        path_ = place_ / "mounted" / "work";
        std::filesystem::create_directory(path_);
        // The file system keeps whole seconds only.
        const std::filesystem::path probe = path_ / "probe";
        WriteFile(probe, "probe");
        struct stat status {};
        if (::stat(probe.c_str(), &status) != 0 || status.st_mtim.tv_nsec != 0)
            why_ = "the mounted file system keeps times finer than a second";
        std::filesystem::remove(probe);
    }
    ~CoarseTimeFolder() {
        if (mounted_)
            Run("/usr/bin/umount", {(place_ / "mounted").string()});
    }
    CoarseTimeFolder(const CoarseTimeFolder&) = delete;
    CoarseTimeFolder& operator=(const CoarseTimeFolder&) = delete;

    // Empty when the folder is there.
    const std::string& Why() const { return why_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    bool Run(const std::string& program, const std::vector<std::string>& args) {
        const std::filesystem::path output = place_ / "output.txt";
        const auto result = platform::RunChild(
            {program, args, place_.Path().string(), "/dev/null", output.string()}, 60);
        output_ = ReadFile(output);
        return result.finished && result.exitCode == 0;
    }

    TempFolder place_;
    std::filesystem::path path_;
    std::string why_;
    std::string output_;
    bool mounted_ = false;
};

} // namespace testsupport
