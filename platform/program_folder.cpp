#include "platform/program_folder.h"

#include <filesystem>
#include <sys/auxv.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The working folder, against which a program started by a relative path is found: the one
// it was started in, since no program changes its own (its children start in theirs).
const fs::path& StartFolder() {
    static const fs::path folder = [] {
        std::error_code failed;
        return fs::current_path(failed);
    }();
    return folder;
}

// The running executable with its links followed: the system's own link to it, or, where
// /proc is missing (a chroot, a small container), the path the program was started by.
fs::path ExecutablePath() {
    std::error_code failed;
    fs::path exe = fs::read_symlink("/proc/self/exe", failed);
    if (!failed)
        return exe;
    const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (started == nullptr || *started == '\0')
        return {};
    const fs::path path = StartFolder() / started;
    exe = fs::canonical(path, failed);
    return failed ? path.lexically_normal() : exe;
}

} // namespace

std::string GetExecutableFolder() {
    const fs::path exe = ExecutablePath();
    if (exe.empty())
        return "./";
    return exe.parent_path().string() + "/";
}

std::string SiblingProgram(const std::string& name) {
    return GetExecutableFolder() + name;
}

} // namespace platform
