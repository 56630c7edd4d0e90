// The files that name the converter's planes, rewritten when the user switches planes off:
// the geometry decks, the mask decks and zmesh.zst.
#include "app/document/cutfile/mask_deck_paths.h"
#include "app/document/cutfile/project_paths.h"
#include "app/document/korvex_doc.h"
#include "app/document/staged_files.h"
#include "app/document/workflow/geo_deck_moves.h"
#include "app/document/workflow/mask_deck_renumbering.h"
#include "app/document/workflow/plane_renumbering.h"
#include "app/document/workflow/result_folder.h"
#include "app/document/workflow/shown_result_set.h"
#include "app/document/workflow/zmesh_file.h"
#include "app/model/file_utils.h"
#include "platform/converter_sets.h"
#include "platform/input_file.h"
#include "platform/message_box.h"
#include "platform/name_replacement.h"
#include "platform/project_folder_lock.h"

#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

const std::string NOT_APPLIED =
    "! The z planes were not applied; the project files are as they were.";
const std::string NOT_APPLIED_MARKER_WITHDRAWN =
    "! The z planes were not applied, and zmesh.zst was withdrawn, as the set it vouched for "
    "could not be proven whole: please convert the project again.";
const std::string APPLIED_UNVOUCHED =
    "! The z planes' files were put in place, but they cannot be taken for one set: please "
    "convert the project again.";

// The mode of what stands at the entry `leaf` of the held `folder` (a link as a link); 0 where
// nothing does.
mode_t EntryMode(const platform::HeldFolder& folder, const std::string& leaf) {
    struct stat status {};
    return ::fstatat(folder.Descriptor(), leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
               ? status.st_mode
               : 0;
}

// The entry `leaf` of the held `folder` as it stands now, for the proof of the set.
platform::PlacedFile KeptEntry(const platform::HeldFolder& folder, const std::string& leaf) {
    return {folder.EntryName(leaf), platform::HeldFile::HoldAt(folder.Descriptor(), leaf), folder,
            leaf};
}

// Stages the used layers' mask decks that the renumbering changes, each read in the folder held.
bool StageMaskDecks(StagedFileSet& files, const results::ShownSetHold& hold,
                    const CCutFile& cutFile, const CPlaneRenumbering& planes) {
    const std::string& folder = hold.Folder().Name();
    if (folder.empty() || cutFile.GetMaskOutFile().empty() || planes.DropsNothing())
        return true;
    for (const CMaskLayer& mask : cutFile.GetLayers()) {
        const std::string path = MaskDeckPath(cutFile, folder, mask);
        if (!mask.used || path.empty() || files.Has(path))
            continue;
        std::string text;
        if (!platform::ReadInputFile(hold.Folder(platform::FolderOf(path)), FileNameOf(path), text,
                                     TEXT_FILE_LIMIT)
                 .IsOpen())
            continue;
        const std::string renumbered = RenumberMaskDeck(text, planes);
        if (renumbered != text && !files.Stage(path, renumbered))
            return false;
    }
    return true;
}

// Stages the geometry decks of the segments whose deck changes in the held `folder`: the kept
// plane's deck as it is, or the removal of a deck that no plane hands on. A name that is there
// and is no regular file goes to `refused`, and nothing more is staged.
bool StageGeoDecks(StagedFileSet& files, const platform::HeldFolder& folder,
                   const CPlaneRenumbering& planes, std::string& refused) {
    for (const SegmentDeckMove& move : SegmentDeckMoves(planes)) {
        const std::string target = platform::GeometryDeckName(move.segment);
        const std::string source = move.plane == 0 ? "" : platform::GeometryDeckName(move.plane);
        for (const std::string& leaf : {target, source}) {
            const mode_t mode = leaf.empty() ? 0 : EntryMode(folder, leaf);
            if (mode != 0 && !S_ISREG(mode)) {
                refused = folder.EntryName(leaf);
                return false;
            }
        }
        if (!source.empty() && EntryMode(folder, source) != 0) {
            if (!files.StageCopyOf(folder.EntryName(target), folder, source))
                return false;
        } else if (EntryMode(folder, target) != 0) {
            files.StageRemoval(folder.EntryName(target));
        }
    }
    return true;
}

// Notes, for the proof of the set that zmesh.zst vouches for, every file of that set in the
// folder that the commit keeps as it is (the decks of planes that keep their number, the
// substrate deck, the ring cross-sections, the taper labels, the source record), as it
// stands now, under the folder's lock.
void KeepUnstagedSetFiles(StagedFileSet& files, const results::ShownSetHold& hold,
                          const CCutFile& cutFile) {
    const platform::HeldFolder& held = hold.Folder();
    for (const std::string& name : platform::NamesIn(held))
        if (platform::InMarkedSet(platform::PLANES_MARKER, name, cutFile.GetMaskOutFile()) &&
            !files.Has(held.EntryName(name)))
            files.Proof().Keep(KeptEntry(held, name));
    for (const CMaskLayer& mask : cutFile.GetLayers()) {
        const std::string path = MaskDeckPath(cutFile, held.Name(), mask);
        const std::string folder = platform::FolderOf(path);
        if (mask.used && !path.empty() && folder != held.Name() && !files.Has(path) &&
            EntryMode(hold.Folder(folder), FileNameOf(path)) != 0)
            files.Proof().Keep(KeptEntry(hold.Folder(folder), FileNameOf(path)));
    }
}

// Makes the set's files follow the planes that stay on, all together or none, in the folders
// `hold` holds, wherever they are moved meanwhile; a failure is said and leaves every file as
// it was. `ownSet` tells whether the set's source record still names the project ("" or why
// not).
bool RewriteKeptPlaneFiles(const results::ShownSetHold& hold, const CCutLineSet& cutPlanes,
                           const CCutFile& cutFile, const std::function<std::string()>& ownSet) {
    const platform::HeldFolder& folder = hold.Folder();
    const CPlaneRenumbering planes = CPlaneRenumbering::FromCutPlanes(cutPlanes);
    const std::string marker(platform::PLANES_MARKER);
    std::string zmesh;
    const bool opened = platform::ReadInputFile(folder, marker, zmesh, TEXT_FILE_LIMIT).IsOpen();
    const std::string edited = ZMeshText(opened ? std::optional(zmesh) : std::nullopt, cutPlanes);
    if (planes.DropsNothing() && opened && edited == zmesh)
        return true; // nothing to change
    // A set that is no longer the project's (its record names another folder, the held one
    // having been moved) is refused before anything is changed.
    if (const std::string notOwn = ownSet(); !notOwn.empty()) {
        platform::ShowMessage("Can not write " + folder.EntryName(marker) + ": " + notOwn +
                                  NOT_APPLIED,
                              platform::MessageKind::Ok, platform::MessageIcon::Warning);
        return false;
    }

    std::vector<platform::HeldFolder> held = {folder};
    for (const std::string& maskFolder : MaskDeckFolders(cutFile, folder.Name()))
        held.push_back(hold.Folder(maskFolder));
    StagedFileSet files(std::move(held));
    std::string refused;
    // zmesh.zst, the success marker that tells the planes, goes first and comes back last,
    // so that a stop between the renames never leaves decks of two numberings under it.
    files.StageRemoval(folder.EntryName(marker));
    const bool staged = StageGeoDecks(files, folder, planes, refused) &&
                        StageMaskDecks(files, hold, cutFile, planes) &&
                        files.Stage(folder.EntryName(marker), edited);
    if (staged) {
        KeepUnstagedSetFiles(files, hold, cutFile);
        files.Proof().Require(ownSet);
    }
    if (staged && files.Commit())
        return true;
    files.Discard();
    // A marker withdrawn over a set that could not be proven stays withdrawn: that is said.
    const bool withdrawn = opened && EntryMode(folder, marker) == 0;
    platform::ShowMessage(
        refused.empty() ? "Can not write " + files.FailedTarget() + ": " + files.FailureReason() +
                              (files.FailedAfterPlacing() ? APPLIED_UNVOUCHED
                               : withdrawn                ? NOT_APPLIED_MARKER_WITHDRAWN
                                                          : NOT_APPLIED)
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
                   rewritten = RewriteKeptPlaneFiles(hold, cutPlanes, cutFile, [&] {
                       const std::string& cutPath = cutFile.GetPathName();
                       return results::NotOwnSetReason(
                           hold.Folder(), {cutPath.empty() ? GetCutFilePath() : cutPath,
                                           cutFile.GetMaskOutFile()});
                   });
               },
               MaskDeckFolders(cutFile, folder)) &&
           rewritten;
}
