/*
 * Puts a run's z-slicing file in place only at its end: BEGIN_ZMESH clears the old result and
 * registers an exit handler, and COMMIT_ZMESH renames the temporary file, which leaves that
 * handler nothing to remove.
 */
#include "tools/oltrane/zmesh_file.h"

#include "tools/oltrane/cut_stop.h"

#include <cstdlib>
#include <filesystem>

namespace oltrane {

namespace {

void RemoveTemporaryZmesh() {
    std::error_code ignored;
    std::filesystem::remove(kZmeshTemporaryName, ignored);
}

} // namespace

void BEGIN_ZMESH() {
    // A static's initialiser runs once, so repeated calls register a single handler.
    static const bool registered = std::atexit(RemoveTemporaryZmesh) == 0;
    (void)registered;
    std::error_code error;
    std::filesystem::remove(kZmeshName, error);
    if (error)
        STOP_CUT({"Error: cannot remove the old " + std::string(kZmeshName)});
}

void COMMIT_ZMESH() {
    if (!std::filesystem::exists(kZmeshTemporaryName))
        return;
    std::error_code error;
    std::filesystem::rename(kZmeshTemporaryName, kZmeshName, error);
    if (error)
        STOP_CUT(
            {"Error: cannot rename " + std::string(kZmeshTemporaryName) + " to " + kZmeshName});
}

} // namespace oltrane
