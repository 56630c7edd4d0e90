#include "platform/program_folder.h"

#include <filesystem>

namespace platform {

std::string GetExecutableFolder() {
    std::error_code failed;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed)
        return "./";
    return exe.parent_path().string() + "/";
}

std::string SiblingProgram(const std::string& name) {
    return GetExecutableFolder() + name;
}

} // namespace platform
