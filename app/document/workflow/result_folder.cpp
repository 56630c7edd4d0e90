#include "app/document/workflow/result_folder.h"

#include "app/document/cutfile/project_paths.h"
#include "app/document/cutfile/whole_file.h"
#include "app/document/workflow/converter_outputs.h"
#include "app/model/file_utils.h"
#include "platform/converter_sets.h"
#include "platform/file_identity.h"
#include "platform/folder_lock.h"
#include "platform/fresh_file.h"
#include "platform/input_file.h"
#include "platform/name_removal.h"
#include "platform/run_temporary_name.h"
#include "platform/test_hooks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace results {

namespace {

bool RegularFileAt(const platform::HeldFolder& folder, std::string_view name) {
    struct stat status {};
    return ::fstatat(folder.Descriptor(), std::string(name).c_str(), &status, 0) == 0 &&
           S_ISREG(status.st_mode);
}

// Whether the folder named `named` is the held `folder`; an empty name stands for none.
bool SameFolder(const std::string& named, const platform::HeldFolder& folder) {
    if (named.empty())
        return false;
    const auto identity = platform::FolderIdentityOf(named);
    return identity && *identity == folder.Identity();
}

// Whether the two names stand for one folder; an empty name stands for none.
bool SameFolder(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty())
        return false;
    const auto one = platform::FolderIdentityOf(first);
    const auto other = platform::FolderIdentityOf(second);
    return one && other && *one == *other;
}

// A test stops the window just before the n-th removal of RemoveEarlierFiles, once the files
// are judged: TESSARY_TEST_STOP_AT_EARLIER_REMOVAL=n (a hook of platform/test_hooks.h).
void EarlierRemovalPointForTests(std::size_t removal) {
    platform::StopAtTestPoint("TESSARY_TEST_STOP_AT_EARLIER_REMOVAL", removal);
}

} // namespace

std::string NotOwnSetReason(const platform::HeldFolder& folder, const SetReader& reader) {
    const std::string results =
        "The converter's results in " + platform::FolderForMessage(folder.Name());
    const std::string record(platform::SOURCE_RECORD);
    const std::string recordPath = folder.EntryName(record);
    std::string text, why;
    const platform::InputOpening opening =
        platform::ReadInputFile(folder, record, text, TEXT_FILE_LIMIT);
    const bool opened = opening.IsOpen();
    struct stat entry {};
    if (!opened && ::fstatat(folder.Descriptor(), record.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return results + " carry no record of the project they were converted from (" + recordPath +
               " is missing: an older converter made them)";
    const auto parsed = opened ? platform::ReadSourceRecord(text) : std::nullopt;
    if (!parsed)
        return results + " carry a damaged record of the project they were converted from (" +
               recordPath + ": " + (opened ? "not in the record's format" : RefusalText(opening)) +
               ")";
    if (!SameFolder(parsed->resultFolder, folder))
        return results + " were converted in another folder, " + parsed->resultFolder + ", as " +
               recordPath + " says: the folder was copied or moved since";
    if (FileNameOf(parsed->cutFile) != FileNameOf(reader.cutPath) ||
        !SameFolder(GetFileFolder(parsed->cutFile), GetFileFolder(reader.cutPath)))
        return results + " are another project's: they were converted from " + parsed->cutFile;
    if (!reader.maskBase.empty() && parsed->maskBase != reader.maskBase)
        return results + " were converted from " + parsed->cutFile + " with the mask name " +
               parsed->maskBase + ", not " + reader.maskBase;
    return {};
}

std::string HandSetOver(const platform::HeldFolder& folder, const SetReader& from,
                        const SetReader& to) {
    if (!NotOwnSetReason(folder, from).empty())
        return {};
    const std::string record(platform::SOURCE_RECORD);
    std::string text;
    platform::ReadInputFile(folder, record, text, TEXT_FILE_LIMIT);
    auto parsed = platform::ReadSourceRecord(text);
    if (!parsed)
        return {};
    parsed->cutFile = to.cutPath;
    parsed->maskBase = to.maskBase;
    std::string why;
    if (!platform::WriteFreshFile(folder, record, platform::SourceRecordText(*parsed), &why))
        return folder.EntryName(record) + ": " + why;
    return {};
}

ConverterSet JudgeConverterSet(const platform::HeldFolder& folder, const SetReader& reader) {
    const bool plotMarker = RegularFileAt(folder, platform::PLOT_MARKER);
    const bool planesMarker = RegularFileAt(folder, platform::PLANES_MARKER);
    bool plotFiles = false, planeFiles = false, converterTemporaries = false;
    const std::string converterTag = platform::RunTemporaryTag(platform::CONVERTER_PROGRAM);
    for (const std::string& name : platform::NamesIn(folder)) {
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
    const bool converted = converterTemporaries || RegularFileAt(folder, platform::SOURCE_RECORD);
    // The plot script is put in place last: standing without zmesh.zst it marks a whole run
    // of the plot files only, beside which the planes files are an earlier run's.
    set.interrupted =
        converted && ((plotFiles && !plotMarker) || (planeFiles && !planesMarker && !plotMarker));
    return set;
}

ResultSetStamp StampResultSet(const platform::HeldFolder& folder) {
    return {platform::StampOf(folder.Descriptor(), std::string(platform::PLANES_MARKER)),
            platform::StampOf(folder.Descriptor(), std::string(platform::PLOT_MARKER))};
}

std::vector<FoundFile>
OwnEarlierFiles(const platform::HeldFolder& folder,
                const std::function<bool(const std::string& name)>& earlier) {
    std::vector<FoundFile> old;
    for (const std::string& name : platform::NamesIn(folder)) {
        if (!earlier(name))
            continue;
        platform::HeldFile file = platform::HeldFile::HoldAt(folder.Descriptor(), name);
        if (platform::IsUsersRegularFile(file))
            old.push_back({name, std::move(file)});
    }
    return old;
}

void RemoveEarlierFiles(const std::string& folder,
                        const std::function<bool(const std::string& name)>& earlier) {
    const platform::ProjectFolderLock lock(folder, platform::FolderLocks::Kind::Exclusive);
    if (!lock.Failure().empty())
        return;
    // Listed, held and removed in the folder the lock holds, wherever it is moved meanwhile.
    std::size_t removal = 0;
    for (const FoundFile& found : OwnEarlierFiles(lock.Folder(), earlier)) {
        EarlierRemovalPointForTests(++removal);
        platform::RemoveNameOf(lock.Folder(), found.name, found.file);
    }
}

std::string InterruptedConversionMessage(const std::string& folder) {
    return "The last conversion in " + platform::FolderForMessage(folder) +
           " was interrupted: the files it left without their success marker are no whole "
           "result and are not shown. Please run \"3D save and cut\" again.";
}

} // namespace results
