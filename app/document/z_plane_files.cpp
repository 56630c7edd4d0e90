// The files that name the converter's planes, rewritten when the user switches planes off:
// the geometry decks, the mask decks and zmesh.zst.
#include "app/document/cutfile/mask_deck_paths.h"
#include "app/document/cutfile/whole_file.h"
#include "app/document/korvex_doc.h"
#include "app/document/staged_files.h"
#include "app/document/workflow/geo_deck_moves.h"
#include "app/document/workflow/mask_deck_renumbering.h"
#include "app/document/workflow/plane_renumbering.h"
#include "app/document/workflow/result_folder.h"
#include "app/document/workflow/zmesh_file.h"
#include "platform/converter_sets.h"
#include "platform/message_box.h"
#include "platform/name_replacement.h"
#include "platform/project_folder_lock.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string NOT_APPLIED =
    "! The z planes were not applied; the project files are as they were.";
const std::string APPLIED_UNVOUCHED =
    "! The z planes' files were put in place, but they cannot be taken for one set: please "
    "convert the project again.";

fs::file_status StatusOf(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error);
}

// Stages the used layers' mask decks that the renumbering changes.
bool StageMaskDecks(StagedFileSet& files, const CCutFile& cutFile, const std::string& folder,
                    const CPlaneRenumbering& planes) {
    const std::string& maskBase = cutFile.GetMaskOutFile();
    if (folder.empty() || maskBase.empty() || planes.DropsNothing())
        return true;
    for (const CMaskLayer& mask : cutFile.GetLayers()) {
        if (!mask.used)
            continue;
        const std::string path = MaskDeckPath(cutFile, folder, mask);
        bool opened = false;
        const std::string text = path.empty() ? std::string() : ReadWholeFile(path, opened);
        if (!opened || files.Has(path))
            continue;
        const std::string renumbered = RenumberMaskDeck(text, planes);
        if (renumbered != text && !files.Stage(path, renumbered))
            return false;
    }
    return true;
}

// Stages the geometry decks of the segments whose deck changes: the kept plane's deck as
// it is, or the removal of a deck that no plane hands on. A name that is there and is no
// regular file goes to `refused`, and nothing more is staged.
bool StageGeoDecks(StagedFileSet& files, const std::string& folder, const CPlaneRenumbering& planes,
                   std::string& refused) {
    for (const SegmentDeckMove& move : SegmentDeckMoves(planes)) {
        const std::string target = folder + platform::GeometryDeckName(move.segment);
        const std::string source =
            move.plane == 0 ? "" : folder + platform::GeometryDeckName(move.plane);
        for (const std::string& path : {target, source}) {
            const fs::file_status status = StatusOf(path);
            if (!path.empty() && fs::exists(status) && !fs::is_regular_file(status)) {
                refused = path;
                return false;
            }
        }
        if (!source.empty() && fs::exists(StatusOf(source))) {
            if (!files.StageCopyOf(target, source))
                return false;
        } else if (fs::exists(StatusOf(target))) {
            files.StageRemoval(target);
        }
    }
    return true;
}

// Notes, for the proof of the set that zmesh.zst vouches for, every file of that set in the
// folder that the commit keeps as it is (the decks of planes that keep their number, the
// substrate deck, the ring cross-sections, the taper labels, the source record), as it
// stands now, under the folder's lock.
void KeepUnstagedSetFiles(StagedFileSet& files, const std::string& folder,
                          const CCutFile& cutFile) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string path = folder + entry->path().filename().string();
        if (platform::InMarkedSet(platform::PLANES_MARKER, entry->path().filename().string(),
                                  cutFile.GetMaskOutFile()) &&
            !files.Has(path))
            files.Proof().Keep(path);
    }
    for (const CMaskLayer& mask : cutFile.GetLayers())
        if (const std::string path = MaskDeckPath(cutFile, folder, mask);
            mask.used && !path.empty() && platform::FolderOf(path) != folder && !files.Has(path) &&
            fs::exists(StatusOf(path)))
            files.Proof().Keep(path);
}

// Makes the set's files follow the planes that stay on, all together or none; a failure is
// said and leaves every file as it was. `ownSet` tells whether the set's source record still
// names the project ("" or why not).
bool RewriteKeptPlaneFiles(const std::string& folder, const CCutLineSet& cutPlanes,
                           const CCutFile& cutFile, const std::function<std::string()>& ownSet) {
    const CPlaneRenumbering planes = CPlaneRenumbering::FromCutPlanes(cutPlanes);
    const std::string zmeshPath = folder + std::string(platform::PLANES_MARKER);
    bool opened = false;
    const std::string zmesh = ReadWholeFile(zmeshPath, opened);
    const std::string edited = ZMeshText(opened ? std::optional(zmesh) : std::nullopt, cutPlanes);
    if (planes.DropsNothing() && opened && edited == zmesh)
        return true; // nothing to change

    StagedFileSet files;
    std::string refused;
    // zmesh.zst, the success marker that tells the planes, goes first and comes back last,
    // so that a stop between the renames never leaves decks of two numberings under it.
    files.StageRemoval(zmeshPath);
    const bool staged = StageGeoDecks(files, folder, planes, refused) &&
                        StageMaskDecks(files, cutFile, folder, planes) &&
                        files.Stage(zmeshPath, edited);
    if (staged) {
        KeepUnstagedSetFiles(files, folder, cutFile);
        files.Proof().Require(ownSet);
    }
    if (staged && files.Commit())
        return true;
    files.Discard();
    platform::ShowMessage(
        refused.empty() ? "Can not write " + files.FailedTarget() + ": " + files.FailureReason() +
                              (files.FailedAfterPlacing() ? APPLIED_UNVOUCHED : NOT_APPLIED)
                        : "Can not change " + refused + ": it is not a regular file" + NOT_APPLIED,
        platform::MessageKind::Ok, platform::MessageIcon::Warning);
    return false;
}

} // namespace

bool CKORVEXDoc::WriteKeptPlaneFiles() {
    const std::string folder = GetProjectFolder();
    if (folder.empty())
        return true;
    // The planes of a failed or unfinished conversion are no result to edit, and
    // composing zmesh.zst here would make one pass for a converted project.
    if (!HasCutResults()) {
        platform::ShowMessage((ForeignSetReason().empty()
                                   ? "The project has no complete conversion: " + folder +
                                         "zmesh.zst is missing or was not read. Please run "
                                         "\"3D save and cut\" first"
                                   : ForeignSetReason()) +
                                  NOT_APPLIED,
                              platform::MessageKind::Ok, platform::MessageIcon::Warning);
        return false;
    }
    const platform::FolderAction action;
    // The set is read and rewritten while no console run puts its results in place; the
    // choice was made on the planes shown, and applies to that set, never to one that a run
    // put in their place since.
    bool rewritten = false;
    return WithShownSet(
               platform::FolderLocks::Kind::Exclusive, NOT_APPLIED,
               [&](const results::ShownSetHold& hold) {
                   rewritten = RewriteKeptPlaneFiles(folder, cutPlanes, cutFile, [&] {
                       const std::string& cutPath = cutFile.GetPathName();
                       return results::NotOwnSetReason(
                           hold.Folder(), {cutPath.empty() ? GetCutFilePath() : cutPath,
                                           cutFile.GetMaskOutFile()});
                   });
               },
               MaskDeckFolders(cutFile, folder)) &&
           rewritten;
}
