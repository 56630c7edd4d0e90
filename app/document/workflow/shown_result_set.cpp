/*
 * Judges under the folder's lock whether the converter's set there is still the one shown, so the
 * answer holds while the object lives.
 */
#include "app/document/workflow/shown_result_set.h"

namespace results {

namespace {

std::vector<std::string> FoldersOf(const std::string& folder, std::vector<std::string> also) {
    also.insert(also.begin(), folder);
    return also;
}

} // namespace

ShownSetHold::ShownSetHold(const std::string& folder, platform::FolderLocks::Kind kind,
                           const ResultSetStamp& shown, const std::vector<std::string>& alsoFolders)
    : lock_(FoldersOf(folder, alsoFolders), kind), refusal_(lock_.Failure()) {
    // The stamp is taken only once the lock is held; a cancelled wait leaves the refusal empty, so
    // callers check Cancelled too.
    if (lock_.Cancelled() || !refusal_.empty() || StampResultSet(lock_.Folder()) == shown)
        return;
    replaced_ = true;
    refusal_ = "The converter's results in " + folder +
               " changed since they were shown: another run has replaced or is replacing them";
}

} // namespace results
