// The fuzz targets' scratch folder: one per process under the temporary folder, made the
// working folder (readers write their side files there), and the input as a file in it.
#pragma once

#include "platform/message_box.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzzsupport {

// The folder, made and entered on the first call; messages to the user go nowhere.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("tessary-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
        platform::SetMessageHandler([](const platform::MessageRequest&) { return platform::IDOK; });
        return path;
    }();
    return folder;
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Writes the bytes as `name` in the scratch folder; its full path.
inline std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = (ScratchFolder() / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << Text(data, size);
    return path;
}

} // namespace fuzzsupport
