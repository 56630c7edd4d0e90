#include "app/document/workflow/shown_result_set.h"

namespace results {

ShownSetHold::ShownSetHold(const std::string& folder, platform::FolderLocks::Kind kind,
                           const ResultSetStamp& shown)
    : lock_(folder, kind), refusal_(lock_.Failure()) {
    if (lock_.Cancelled() || !refusal_.empty() || StampResultSet(folder) == shown)
        return;
    replaced_ = true;
    refusal_ = "The converter's results in " + folder +
               " changed since they were shown: another run has replaced or is replacing them";
}

} // namespace results
