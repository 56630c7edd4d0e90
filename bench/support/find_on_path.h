// Finds an executable by name in the folders of PATH, as a shell would.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

namespace bench {

inline std::optional<std::string> FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((std::filesystem::path(folder) / name).c_str(), X_OK) == 0)
            return (std::filesystem::path(folder) / name).string();
    return std::nullopt;
}

} // namespace bench
