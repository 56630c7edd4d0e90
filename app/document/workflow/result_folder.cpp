#include "app/document/workflow/result_folder.h"

#include "app/document/workflow/converter_outputs.h"
#include "platform/converter_sets.h"
#include "platform/fresh_file.h"

#include <cctype>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace results {

namespace {

namespace fs = std::filesystem;

// "<name><digits>.msk": a mask deck of some project.
bool IsMaskDeckName(const std::string& name) {
    const std::size_t dot = name.size() - 4;
    return name.size() > 5 && name.ends_with(".msk") &&
           std::isdigit(static_cast<unsigned char>(name[dot - 1])) &&
           name.find_first_not_of("0123456789") < dot - 1;
}

bool RegularFileAt(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

ConverterSet JudgeConverterSet(const std::string& folder, const std::string& maskBase) {
    const bool plotMarker = RegularFileAt(folder + std::string(platform::PLOT_MARKER));
    const bool planesMarker = RegularFileAt(folder + std::string(platform::PLANES_MARKER));
    bool plotFiles = false, planeFiles = false, ownDecks = false, otherDecks = false;
    std::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        switch (platform::ConverterSetOf(name)) {
        case platform::ConverterSet::Plot:
            plotFiles = true;
            break;
        case platform::ConverterSet::Planes:
            planeFiles = true;
            break;
        case platform::ConverterSet::None:
            if (!maskBase.empty() && platform::IsNumberedName(name, maskBase, ".msk", true))
                ownDecks = true;
            else if (IsMaskDeckName(name))
                otherDecks = true;
            break;
        }
    }
    ConverterSet set;
    // The mask decks of a run carry the mask_outfile name of the .cut it was made from: a
    // set beside decks of other names only was made from another project's .cut.
    const bool foreign = !maskBase.empty() && planesMarker && otherDecks && !ownDecks;
    set.plotsWhole = plotMarker && !foreign;
    set.planesWhole = planesMarker && !foreign;
    // The plot script is put in place last: standing without zmesh.zst it marks a whole run
    // of the plot files only, beside which the planes files are an earlier run's.
    set.interrupted = (plotFiles && !plotMarker) || (planeFiles && !planesMarker && !plotMarker);
    return set;
}

ResultSetStamp StampResultSet(const std::string& folder) {
    return {platform::StampOf(folder + std::string(platform::PLANES_MARKER)),
            platform::StampOf(folder + std::string(platform::PLOT_MARKER))};
}

std::vector<fs::path> OwnEarlierFiles(const std::string& folder,
                                      const std::function<bool(const std::string& name)>& earlier) {
    std::error_code error;
    std::vector<fs::path> old;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error))
        if (earlier(entry->path().filename().string()) &&
            platform::IsOwnFileOfOneName(entry->path()))
            old.push_back(entry->path());
    return old;
}

void RemoveEarlierFiles(const std::string& folder,
                        const std::function<bool(const std::string& name)>& earlier) {
    const platform::ProjectFolderLock lock(folder, platform::FolderLocks::Kind::Exclusive);
    if (!lock.Failure().empty())
        return;
    for (const fs::path& path : OwnEarlierFiles(folder, earlier))
        platform::RemoveName(path);
}

std::string InterruptedConversionMessage(const std::string& folder) {
    return "The last conversion in " + platform::FolderForMessage(folder) +
           " was interrupted: the files it left without their success marker are no whole "
           "result and are not shown. Please run \"3D save and cut\" again.";
}

} // namespace results
