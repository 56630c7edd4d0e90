/*
 * Keeps one process-wide list that pairs the final name of a result with its temporary one:
 * writers add to it and look names up in it, and the end of a run either renames or deletes the
 * listed files, then empties the list.
 */
#include "tools/oltrane/result_files.h"

#include "tools/common/output_file.h"

#include <filesystem>
#include <vector>

namespace {
struct PendingResult {
    std::string name;
    std::string temporaryName;
};
// Never destroyed: the list is still used by the exit handler after static destruction.
std::vector<PendingResult>& Pending() {
    static auto* pending = new std::vector<PendingResult>();
    return *pending;
}
} // namespace

std::string BEGIN_RESULT_FILE(const std::string& name) {
    std::error_code ignored;
    // symlink_status does not follow links, so a link or a device under this name is not removed
    // here.
    if (std::filesystem::symlink_status(name, ignored).type() ==
        std::filesystem::file_type::regular)
        std::filesystem::remove(name, ignored);
    std::string temporaryName = OUTPUT_TEMPORARY_NAME(name);
    REMOVE_UNLESS_KEPT(temporaryName);
    Pending().push_back({name, temporaryName});
    return temporaryName;
}

void COMMIT_RESULT_FILES() {
    for (const auto& result : Pending()) {
        REMOVE_UNLESS_KEPT(result.name);
        std::error_code error;
        std::filesystem::rename(result.temporaryName, result.name, error);
        if (error)
            STOP_ON_OUTPUT_ERROR(result.name, error.value());
    }
    // Cleared only after the loop, so a stop inside it still finds the temporary names not yet
    // renamed.
    Pending().clear();
}

void DISCARD_RESULT_FILES() {
    for (const auto& result : Pending()) {
        std::error_code ignored;
        std::filesystem::remove(result.temporaryName, ignored);
    }
    Pending().clear();
}

std::string RESULT_WRITE_NAME(const std::string& name) {
    for (const auto& result : Pending())
        if (result.name == name)
            return result.temporaryName;
    return name;
}
