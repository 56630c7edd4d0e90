#include "app/document/workflow/result_folder.h"

#include "app/document/workflow/converter_outputs.h"
#include "platform/fresh_file.h"
#include "platform/message_box.h"

#include <cctype>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace results {

namespace {

namespace fs = std::filesystem;

bool RegularFileAt(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

ResultFolderLock::ResultFolderLock(const std::string& folder, platform::FolderLocks::Kind kind) {
    // A folder that is not there holds nothing to protect, and needs no word.
    struct stat status {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return;
    std::size_t failed = 0;
    const int error = locks_.Lock(
        {folder}, kind,
        [](const std::string& line) {
            platform::ShowMessage(line, platform::MessageKind::Ok,
                                  platform::MessageIcon::Information);
        },
        failed);
    if (error != 0) {
        failure_ = platform::FolderLockFailure(folder, error);
        failure_[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(failure_[0])));
    }
}

ConverterSet JudgeConverterSet(const std::string& folder) {
    ConverterSet set;
    set.plotsWhole = RegularFileAt(folder + "viewlayer.gnu");
    set.planesWhole = RegularFileAt(folder + "zmesh.zst");
    std::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end && !set.interrupted; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        set.interrupted =
            (!set.plotsWhole && IsPlotSetFile(name)) || (!set.planesWhole && IsPlaneSetFile(name));
    }
    return set;
}

void RemoveEarlierFiles(const std::string& folder,
                        const std::function<bool(const std::string& name)>& earlier) {
    const ResultFolderLock lock(folder, platform::FolderLocks::Kind::Exclusive);
    if (!lock.Failure().empty())
        return;
    std::error_code error;
    std::vector<fs::path> old;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error))
        if (earlier(entry->path().filename().string()) &&
            platform::IsOwnFileOfOneName(entry->path()))
            old.push_back(entry->path());
    for (const fs::path& path : old)
        platform::RemoveName(path);
}

std::string InterruptedConversionMessage(const std::string& folder) {
    return "The last conversion in " + platform::FolderForMessage(folder) +
           " was interrupted: the files it left without their success marker are no whole "
           "result and are not shown. Please run \"3D save and cut\" again.";
}

} // namespace results
