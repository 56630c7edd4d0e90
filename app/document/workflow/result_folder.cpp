#include "app/document/workflow/result_folder.h"

#include "app/document/cutfile/project_paths.h"
#include "app/document/cutfile/whole_file.h"
#include "app/document/workflow/converter_outputs.h"
#include "platform/converter_sets.h"
#include "platform/file_identity.h"
#include "platform/folder_lock.h"
#include "platform/fresh_file.h"
#include "platform/name_removal.h"
#include "platform/run_temporary_name.h"
#include "platform/test_hooks.h"

#include <cerrno>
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

// Whether the two names stand for one folder; an empty name stands for none.
bool SameFolder(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty())
        return false;
    const auto one = platform::FolderIdentityOf(first);
    const auto other = platform::FolderIdentityOf(second);
    return one && other && one->device == other->device && one->inode == other->inode;
}

// A test stops the window just before the n-th removal of RemoveEarlierFiles, once the files
// are judged: TESSARY_TEST_STOP_AT_EARLIER_REMOVAL=n (a hook of platform/test_hooks.h).
void EarlierRemovalPointForTests(std::size_t removal) {
    platform::StopAtTestPoint("TESSARY_TEST_STOP_AT_EARLIER_REMOVAL", removal);
}

} // namespace

std::string NotOwnSetReason(const std::string& folder, const SetReader& reader) {
    const std::string results = "The converter's results in " + platform::FolderForMessage(folder);
    const std::string recordPath = folder + std::string(platform::SOURCE_RECORD);
    bool opened = false;
    std::string why;
    const std::string text = ReadWholeFile(recordPath, opened, TEXT_FILE_LIMIT, &why);
    std::error_code error;
    if (!opened && !fs::exists(fs::symlink_status(recordPath, error)))
        return results + " carry no record of the project they were converted from (" + recordPath +
               " is missing: an older converter made them)";
    const auto record = opened ? platform::ReadSourceRecord(text) : std::nullopt;
    if (!record)
        return results + " carry a damaged record of the project they were converted from (" +
               recordPath + ": " + (opened ? "not in the record's format" : why) + ")";
    if (!SameFolder(record->resultFolder, folder))
        return results + " were converted in another folder, " + record->resultFolder + ", as " +
               recordPath + " says: the folder was copied or moved since";
    if (FileNameOf(record->cutFile) != FileNameOf(reader.cutPath) ||
        !SameFolder(GetFileFolder(record->cutFile), GetFileFolder(reader.cutPath)))
        return results + " are another project's: they were converted from " + record->cutFile;
    if (!reader.maskBase.empty() && record->maskBase != reader.maskBase)
        return results + " were converted from " + record->cutFile + " with the mask name " +
               record->maskBase + ", not " + reader.maskBase;
    return {};
}

std::string HandSetOver(const std::string& folder, const SetReader& from, const SetReader& to) {
    if (!NotOwnSetReason(folder, from).empty())
        return {};
    const std::string recordPath = folder + std::string(platform::SOURCE_RECORD);
    bool opened = false;
    auto record = platform::ReadSourceRecord(ReadWholeFile(recordPath, opened));
    if (!record)
        return {};
    record->cutFile = to.cutPath;
    record->maskBase = to.maskBase;
    std::string why;
    if (!platform::WriteFreshFile(recordPath, platform::SourceRecordText(*record), &why))
        return recordPath + ": " + why;
    return {};
}

ConverterSet JudgeConverterSet(const std::string& folder, const SetReader& reader) {
    const bool plotMarker = RegularFileAt(folder + std::string(platform::PLOT_MARKER));
    const bool planesMarker = RegularFileAt(folder + std::string(platform::PLANES_MARKER));
    bool plotFiles = false, planeFiles = false, converterTemporaries = false;
    const std::string converterTag = platform::RunTemporaryTag(platform::CONVERTER_PROGRAM);
    std::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (platform::RunTemporaryParts parts;
            platform::ParseRunTemporaryName(name, parts) && parts.program == converterTag)
            converterTemporaries = true;
        switch (platform::ConverterSetOf(name)) {
        case platform::ConverterSet::Plot:
            plotFiles = true;
            break;
        case platform::ConverterSet::Planes:
            planeFiles = true;
            break;
        case platform::ConverterSet::None:
            break;
        }
    }
    ConverterSet set;
    // A set is the reader's only when its record says it was converted from the reader's
    // .cut, in this folder: the fixed result names are shared by every project there.
    if (plotMarker || planesMarker)
        set.notOwn = NotOwnSetReason(folder, reader);
    set.plotsWhole = plotMarker && set.notOwn.empty();
    set.planesWhole = planesMarker && set.notOwn.empty();
    // Files named like results are a conversion's only when it provably left them: its record
    // stands, or its temporaries. Anyone may keep files of such names.
    const bool converted =
        converterTemporaries || RegularFileAt(folder + std::string(platform::SOURCE_RECORD));
    // The plot script is put in place last: standing without zmesh.zst it marks a whole run
    // of the plot files only, beside which the planes files are an earlier run's.
    set.interrupted =
        converted && ((plotFiles && !plotMarker) || (planeFiles && !planesMarker && !plotMarker));
    return set;
}

ResultSetStamp StampResultSet(const std::string& folder) {
    return {platform::StampOf(folder + std::string(platform::PLANES_MARKER)),
            platform::StampOf(folder + std::string(platform::PLOT_MARKER))};
}

std::vector<FoundFile>
OwnEarlierFiles(const std::string& folder,
                const std::function<bool(const std::string& name)>& earlier) {
    std::error_code error;
    std::vector<FoundFile> old;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error)) {
        if (!earlier(entry->path().filename().string()))
            continue;
        platform::HeldFile file = platform::HeldFile::HoldAt(entry->path());
        if (platform::IsUsersRegularFile(file))
            old.push_back({entry->path(), std::move(file)});
    }
    return old;
}

void RemoveEarlierFiles(const std::string& folder,
                        const std::function<bool(const std::string& name)>& earlier) {
    const platform::ProjectFolderLock lock(folder, platform::FolderLocks::Kind::Exclusive);
    if (!lock.Failure().empty())
        return;
    std::size_t removal = 0;
    for (const FoundFile& found : OwnEarlierFiles(folder, earlier)) {
        EarlierRemovalPointForTests(++removal);
        platform::RemoveNameOf(found.path, found.file);
    }
}

std::string InterruptedConversionMessage(const std::string& folder) {
    return "The last conversion in " + platform::FolderForMessage(folder) +
           " was interrupted: the files it left without their success marker are no whole "
           "result and are not shown. Please run \"3D save and cut\" again.";
}

} // namespace results
