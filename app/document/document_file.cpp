// New, open, save, save as and close of the project document.
#include "app/document/cutfile/file_choice.h"
#include "app/document/cutfile/never_replaced.h"
#include "app/document/cutfile/project_files.h"
#include "app/document/cutfile/project_paths.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/document/project_names.h"
#include "app/document/staged_files.h"
#include "app/document/workflow/result_folder.h"
#include "app/geometry/import_checks.h"
#include "app/model/file_utils.h"
#include "app/model/string_utils.h"
#include "platform/folder_lock.h"
#include "platform/message_box.h"
#include "platform/project_folder_lock.h"
#include "platform/test_hooks.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <optional>
#include <system_error>

namespace {

bool HasExtension(const std::string& path, const std::string& extension) {
    return EndsWith(ToLower(path), extension);
}

// Document paths are absolute, so that the project folder is always known.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

bool IsFileThere(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    // A folder in the file's place is no file of the user's: the save reports it.
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// The files a save of `cutFile`'s project as `path` (absolute) writes, named as the save
// names them: the project file, its polygon text and, for a complete save, the folder's
// process deck and the GDSII copy beside the project file. A non-empty `ownPolygonText`
// becomes the project's polygon text name. Save As and the closing question judge these
// before the save; the mesh templates, which the save stages besides, the save judges.
struct SaveNames {
    std::string folder;
    std::string base;
    std::string cutPath;
    std::string polygonPath; // empty when the name is none the project folder can hold
    std::string deckPath;    // complete saves only
    std::string gdsPath;     // complete saves only
    std::vector<std::string> Files() const { return {cutPath, polygonPath, deckPath, gdsPath}; }
};

SaveNames NamesOfSave(const CCutFile& cutFile, const std::string& path, bool complete,
                      const std::string& ownPolygonText) {
    std::string name = path;
    if (!HasExtension(name, ".cut")) {
        name = cutFile.GetPathName();
        if (name.empty())
            name = path + ".cut";
    }
    SaveNames names;
    std::string extension;
    SplitPathName(name, names.folder, names.base, extension);
    names.cutPath = names.folder + names.base + ".cut";
    // A project file without its polygon text or mask name is given both after its name.
    const bool baseNames = cutFile.GetGdsTxtFile().empty() || cutFile.GetMaskOutFile().empty();
    const std::string polygonText = !ownPolygonText.empty() ? ownPolygonText
                                    : baseNames             ? names.base + "_polygon.txt"
                                                            : cutFile.GetGdsTxtFile();
    names.polygonPath = ResolveProjectFile(names.folder, polygonText);
    if (complete) {
        names.deckPath = names.folder + TEMP_DECK_NAME;
        names.gdsPath = names.folder + names.base + ".gds";
    }
    return names;
}

// Save As writes the project's files `names`. Such a file that another project owns (any
// but the project whose .cut the user chose to replace, and for the deck the open project)
// is replaced only after a question that names it and that project; a polygon text there
// that no project owns (a converted GDSII file, say) only after a question too when
// `askForPolygonText`. No to any question: nothing is saved.
bool MayTakeSaveAsFiles(const SaveNames& names, bool askForPolygonText, const KnownProject& open) {
    const std::string& cutPath = names.cutPath;
    const std::string& polygonPath = names.polygonPath;
    const std::string& deckPath = names.deckPath;
    for (const std::string& target : {polygonPath, deckPath, names.gdsPath}) {
        if (target.empty() || !IsFileThere(target))
            continue;
        std::optional<ProjectFileOwner> other;
        bool replacedProjects = false;
        for (ProjectFileOwner& owner : FindProjectsOwning(target, open)) {
            if (IsSameFile(owner.project, cutPath) ||
                (target == deckPath && IsSameFile(owner.project, open.cutPath)))
                replacedProjects = true;
            else if (!other)
                other = std::move(owner);
        }
        std::string question;
        if (other)
            question = "The file " + DescribeFile(target, other) + ", is replaced when the " +
                       "project is saved as " + FileNameOf(cutPath) + ". Replace it?";
        else if (target == polygonPath && askForPolygonText && !replacedProjects)
            question = "The file " + polygonPath +
                       " is not the polygon text of the project you replace; it may be a "
                       "converted GDSII file. Saving the project as " +
                       FileNameOf(cutPath) + " replaces it with the project's layout. Replace it?";
        if (!question.empty() &&
            platform::ShowMessage(question, platform::MessageKind::YesNo,
                                  platform::MessageIcon::Question) != platform::IDYES)
            return false;
    }
    return true;
}

// Why the converter's set in `folder` is no result of the project just saved as `saved`:
// another project's, or that of the project file the save replaced; empty without a set.
std::string SavedAsSetReason(const std::string& folder, const results::SetReader& saved) {
    const platform::ProjectFolderLock lock(folder, platform::FolderLocks::Kind::Shared);
    if (!lock.Failure().empty())
        return {};
    const results::ConverterSet set = results::JudgeConverterSet(lock.Folder(), saved);
    if (set.plotsWhole || set.planesWhole)
        return "The converter's results in " + platform::FolderForMessage(folder) +
               " were converted from the project file that this Save As replaced";
    return set.notOwn;
}

// Whether the user agrees that the save replaces the files another writer `changed` since
// this window read or wrote them, or, `whileAsked`, while the save's questions were open.
bool MayReplaceChangedFiles(const std::vector<std::string>& changed, bool whileAsked = false) {
    std::string named;
    for (const std::string& file : changed)
        named += "\n" + file;
    return platform::ShowMessage(
               std::string(whileAsked ? "While this save's questions were open, "
                                      : "Since this project was opened or last saved "
                                        "in this window, ") +
                   "another window or program has changed:" + named +
                   "\n\nSaving replaces what it wrote with this project. "
                   "Replace it? No saves nothing.",
               platform::MessageKind::YesNo, platform::MessageIcon::Warning) == platform::IDYES;
}

void ShowCrossingWarning(const layoutcheck::GroupContact& contact) {
    if (const std::string warning = layoutcheck::OpenCrossingWarningText(contact); !warning.empty())
        platform::ShowMessage(warning);
}

// The crossing check of `polygonText` on a second thread; none when no thread is to be had.
std::future<layoutcheck::GroupContact> CrossingCheckBeside(const std::string& polygonText) {
    try {
        return std::async(std::launch::async, layoutcheck::FindCrossingPolygons, polygonText);
    } catch (const std::system_error&) {
        return {};
    }
}
} // namespace

bool CKORVEXDoc::OnNewDocument() {
    // Whatever replaces or empties the project comes here first: nothing opened or started
    // for the project may outlive it, and no run of it ends unasked.
    if (views_ != nullptr) {
        if (!views_->MayEndProjectRuns())
            return false;
        views_->EndProjectWindows();
    }
    path_.clear();
    modified_ = false;
    diskStamps_.clear();
    namedSaveLeftovers_.clear();
    ClearProjectSteps();
    ResetContents();
    if (views_ != nullptr) {
        views_->RefreshLayerGrid();
        views_->ResetLayoutView();
        views_->ClearLayoutSelection();
        views_->InvalidateLayoutView(false);
        views_->ClearProcessPanel();
        if (IGL2dView* structureView = views_->FindGL2dView())
            structureView->ResetStructure();
    }
    StartFreshHistory();
    return true;
}

void CKORVEXDoc::ForgetFailedOpen() {
    // A project that cannot be opened leaves the recent-file list, as one whose project
    // file cannot be read does.
    if (!path_.empty())
        app_.RemoveFromRecentFileList(path_);
    OnNewDocument();
    if (views_ != nullptr)
        views_->RefreshLayerGrid();
}

bool CKORVEXDoc::SaysUnreadable(const std::string& path) {
    const std::string why = WhyUnreadable(path, TEXT_FILE_LIMIT);
    if (why.empty())
        return false;
    // A file that cannot be read has no place in the recent-file list.
    app_.RemoveFromRecentFileList(path);
    platform::ShowMessage("Failed to open document " + path + ".\n" + why);
    return true;
}

bool CKORVEXDoc::OpenAfterSaveQuestion(const std::string& givenPath) {
    const std::string path = AbsolutePath(givenPath);
    return !SaysUnreadable(path) && SaveModified() && OnOpenDocument(path);
}

bool CKORVEXDoc::OnOpenDocument(const std::string& givenPath) {
    const std::string path = AbsolutePath(givenPath);
    if (SaysUnreadable(path) || !MayOpenInPlaceOfProject(path))
        return false;
    if (!HasExtension(path, ".cut"))
        return true;
    // A run of the project shown goes on unless the user agrees to end it.
    if (views_ != nullptr && !views_->MayEndProjectRuns())
        return false;
    // The open waits for its folder at most once, before it changes anything; a wait the
    // user cancels leaves the project shown as it was.
    platform::FolderAction action;
    if (!action.WaitForFolder(GetFileFolder(path)) && action.Cancelled())
        return false;

    // Always a fresh document: a layout imported before must not take the opened
    // project's place.
    if (!OnNewDocument())
        return false;
    const std::string cutPath = TakeOpenedPath(path);
    if (!ReadOpenedProjectFile(path, cutPath) || !ImportOpenedLayout())
        return false;
    KeepLayersWithoutPolygons();
    ReadMeshTemplates();
    ReloadCutResults();
    ReadProjectProcessSteps(cutPath, *this);
    EnsureTempDeck();
    RecordOpenedProjectFiles();
    ShowOpenedProject();
    app_.AddToRecentFileList(cutPath);
    return true;
}

bool CKORVEXDoc::MayOpenInPlaceOfProject(const std::string& path) {
    if (modified_ && platform::ShowMessage("warning: polygon mask-layer data will be cleared.  "
                                           "Continue?",
                                           platform::MessageKind::YesNo) != platform::IDYES)
        return false;
    if (HasExtension(path, ".txt") || HasExtension(path, ".gds")) {
        platform::ShowMessage("Please import *.gds or *.txt file instead of opening");
        return false;
    }
    return true;
}

std::string CKORVEXDoc::TakeOpenedPath(const std::string& path) {
    SetPathName(path, false);
    const std::string cutPath = GetCutFilePath();
    // The recent-file list takes the project once it has opened.
    SetPathName(cutPath, false);
    // A save stopped between its renames left files of two saves: the user hears which.
    if (std::string failure;
        !LookForStoppedSaves(GetProjectFolder(), false, failure) && !failure.empty())
        platform::ShowMessage("Could not look for the files of an interrupted save: " + failure +
                                  ". Open the project again to look once more.",
                              platform::MessageKind::Ok, platform::MessageIcon::Warning);
    return cutPath;
}

bool CKORVEXDoc::ReadOpenedProjectFile(const std::string& path, const std::string& cutPath) {
    RecordDiskStamp(cutPath);
    cutFile.Read(cutPath);
    if (cutFile.GetGdsTxtFile().empty()) {
        platform::ShowMessage("gdstxt_file is empty in " + path + ",please check it!");
        ForgetFailedOpen();
        return false;
    }
    if (const std::string mixed = cutFile.MixedStepsMessage(false); !mixed.empty())
        platform::ShowMessage(mixed);
    return true;
}

bool CKORVEXDoc::ImportOpenedLayout() {
    const std::string polygonText = ResolveProjectFile(GetProjectFolder(), cutFile.GetGdsTxtFile());
    // The crossing check reads the polygon text on its own. When the import can show no
    // message, the check runs on a second thread beside it, and its warning, shown after the
    // import, is still the first message of the open; else it runs first.
    std::future<layoutcheck::GroupContact> crossing;
    if (ImportsQuietly(polygonText))
        crossing = CrossingCheckBeside(polygonText);
    if (!crossing.valid())
        ShowCrossingWarning(layoutcheck::FindCrossingPolygons(polygonText));
    RecordDiskStamp(polygonText);
    const int imported = ImportLayoutFile(polygonText);
    // A refused polygon text ends the open: its crossings are no longer news.
    if (crossing.valid() && imported != 0)
        ShowCrossingWarning(crossing.get());
    if (imported == 0) {
        ForgetFailedOpen();
        return false;
    }
    return true;
}

void CKORVEXDoc::KeepLayersWithoutPolygons() {
    // A layer of the project file of which the polygon text holds no block is a layer
    // without polygons: it keeps its place, its steps and its look (read with the steps).
    for (const CMaskLayer& entry : cutFile.GetLayers()) {
        if (editedLayout.layers.count(entry.layerNumber) != 0)
            continue;
        const COLORREF colour = GetLayerColor(entry.layerNumber);
        CLayoutLayer& layer = editedLayout.layers[entry.layerNumber];
        layer.SetLayerNumber(entry.layerNumber);
        layer.SetColor(colour);
    }
    ApplyMaskLayerVisibility();
    ApplyMaskLayerPolarities();
    std::set<int> numbers;
    editedLayout.GetLayerNumbers(numbers, true);
    cutFile.AddMissingLayers(numbers);
    if (views_ != nullptr)
        views_->RefreshLayerGrid();
}

void CKORVEXDoc::ShowOpenedProject() {
    // The opened project is the base of its history: Undo never goes before it. Both views
    // start from it and share its stored copy.
    const CStoredLayout opened = StartFreshHistory();
    if (views_ != nullptr)
        views_->RefreshLayerGrid();
    processedView = 0;
    unprocessedLayout = opened;
    processedLayout = opened;
    unprocessedBase_ = opened;
    processedBase_ = opened;
    savedLayout_ = opened;
    FitViewToLayout();
    if (views_ != nullptr)
        views_->ClearProcessPanel();
    modified_ = false;
}

bool CKORVEXDoc::OnSaveDocument(const std::string& givenPath) {
    return SaveProject(givenPath, SaveExtent::ProjectFiles);
}

// One save under way: what it writes, what it has staged, and what it changed in the
// document before its files are in place, put back when they are not (PutBackSave).
struct CKORVEXDoc::SaveInProgress {
    SaveNames names;
    bool complete = false;
    std::string ownPolygonText;
    CCutFile cutFileBefore;
    std::string pathBefore;
    std::string markBefore;
    bool modifiedBefore = false;
    std::string polygonText;
    std::optional<StagedFileSet> files;
    std::set<std::string> meshNames;
    std::string omissionText;
    // Every target as the questions saw it: the save writes over nothing else.
    std::map<std::string, FileStamp> asked;
};

bool CKORVEXDoc::SaveProject(const std::string& givenPath, SaveExtent extent,
                             const std::string& ownPolygonText) {
    // A folder written without its lock is said once in the Save, not at each of its writes.
    const platform::UnlockedNoticeScope oneNotice;
    SaveInProgress save;
    save.complete = extent == SaveExtent::Complete;
    save.names = NamesOfSave(cutFile, AbsolutePath(givenPath), save.complete, ownPolygonText);
    save.ownPolygonText = ownPolygonText;
    if (platform::SayReadOnlyFolder(save.names.folder))
        return false;
    // A save refused on its way leaves no lock file that it made: only one that wrote keeps
    // them.
    platform::LockFilesMade lockFiles;
    // Before anything is asked or written: what a stopped save left is said, or goes once
    // it was said.
    if (std::string failure; !LookForStoppedSaves(save.names.folder, true, failure)) {
        if (!failure.empty())
            platform::ShowMessage("Can not save " + save.names.cutPath + ": " + failure +
                                  ". Nothing was saved.");
        return false;
    }
    TakeWhatIsSaved();
    BeginSave(save);
    bool staged = StageSave(save, save.names.gdsPath);
    if (!MayStartSave(save, staged) || !PlaceSavedFiles(save, staged))
        return false;
    if (staged || save.files->FailedAfterPlacing())
        lockFiles.Keep();
    if (!staged) {
        SayFailedSave(save);
        return false;
    }
    FinishSave(save);
    return true;
}

void CKORVEXDoc::TakeWhatIsSaved() {
    if (views_ != nullptr) {
        views_->CommitTypedFields();
        views_->StoreLayersInDocument();
    }
    // The default steps the process deck will use are in place before the project file
    // stores the steps, so the first save already writes what every later one does.
    if (!editedLayout.layers.empty() && steps.steps.empty())
        Zentri::Command::AddDefault3DInputs(steps);
    // What the save writes is what Undo goes back from: the current step takes what the
    // grid held and the defaults, and the last change stays the one an Undo takes back.
    RecordInCurrentStep();
}

void CKORVEXDoc::BeginSave(SaveInProgress& save) {
    save.cutFileBefore = cutFile;
    save.pathBefore = path_;
    save.markBefore = gdsExportMark;
    cutFile.SetPathName(save.names.cutPath);
    if (cutFile.GetGdsTxtFile().empty() || cutFile.GetMaskOutFile().empty())
        cutFile.SetFileBaseName(save.names.base);
    if (!save.ownPolygonText.empty())
        cutFile.SetGdsTxtFile(save.ownPolygonText);
    path_ = save.names.cutPath;
    save.polygonText = editedLayout.FormatGdsText();
    save.modifiedBefore = modified_;
}

bool CKORVEXDoc::StageSave(SaveInProgress& save, const std::string& gdsPath) {
    const SaveNames& names = save.names;
    save.files.emplace();
    save.meshNames.clear();
    save.omissionText.clear();
    gdsExportMark = save.markBefore;
    // The GDSII stream comes first: the project file carries its mark. A save that writes no
    // GDSII file keeps the mark only for the file beside the project that has it.
    const std::string gdsStream =
        gdsPath.empty() ? std::string()
                        : ComposeGdsCopy(gdsPath, save.polygonText, save.omissionText);
    if (gdsPath.empty())
        DropStaleGdsMark(names.folder + names.base + ".gds");
    StagedFileSet& files = *save.files;
    bool staged = !names.polygonPath.empty() && files.Stage(names.cutPath, cutFile.Compose(this)) &&
                  files.Stage(names.polygonPath, save.polygonText) &&
                  StageMeshTemplates(files, save.meshNames);
    if (staged && save.complete) {
        if (const auto deck = ComposeProcessDeck())
            staged = files.Stage(names.deckPath, *deck);
    }
    if (staged && !gdsPath.empty())
        staged = files.Stage(gdsPath, gdsStream);
    return staged;
}

void CKORVEXDoc::PutBackSave(SaveInProgress& save) {
    save.files->Discard();
    cutFile = save.cutFileBefore;
    path_ = save.pathBefore;
    gdsExportMark = save.markBefore;
    modified_ = true;
}

bool CKORVEXDoc::MayStartSave(SaveInProgress& save, bool& staged) {
    // A name the save would refuse to replace is said before any question offers it.
    if (const std::string refused =
            staged ? NeverReplacedName(save.files->Targets()) : std::string();
        !refused.empty()) {
        PutBackSave(save);
        modified_ = save.modifiedBefore;
        platform::ShowMessage("Can not save " + refused +
                              "! Nothing was saved; the project files are as they were.");
        return false;
    }
    // Saved into the project itself, a view taken before the other view's last save takes
    // that save back only as the user agrees; No saves nothing.
    if (save.ownPolygonText.empty() && !MaySaveOverOtherViewSave()) {
        PutBackSave(save);
        modified_ = save.modifiedBefore;
        return false;
    }
    return !staged || MayReplaceWhatIsThere(save, staged);
}

bool CKORVEXDoc::MayReplaceWhatIsThere(SaveInProgress& save, bool& staged) {
    const std::string& gdsPath = save.names.gdsPath;
    save.asked = StampsNow(save.files->Targets());
    // A file that another window or program changed since this window read or wrote it is
    // replaced only when the user agrees; refused, the save writes none of the files.
    const std::vector<std::string> changed = ChangedOnDisk(save.files->Targets());
    if (!changed.empty() && !MayReplaceChangedFiles(changed)) {
        PutBackSave(save);
        return false;
    }
    // A GDSII file the project did not write is replaced, kept or the save cancelled as the
    // user answers; one just agreed to as changed is not asked about again.
    const bool gdsAgreed =
        gdsPath.empty() || std::find(changed.begin(), changed.end(), gdsPath) != changed.end();
    switch (gdsAgreed ? GdsCopyAnswer::Replace : MayReplaceGdsCopy(gdsPath, save.markBefore)) {
    case GdsCopyAnswer::Replace:
        break;
    case GdsCopyAnswer::Keep:
        staged = StageSave(save, {});
        break;
    case GdsCopyAnswer::Cancel:
        PutBackSave(save);
        return false;
    }
    return true;
}

bool CKORVEXDoc::PlaceSavedFiles(SaveInProgress& save, bool& staged) {
    // The questions are over: under the folder's lock, each target is compared with what
    // they saw and, unchanged, all are put in place before the lock goes. One changed in the
    // meantime is named, with no lock held, before anything is replaced.
    while (staged) {
        std::map<std::string, FileStamp> now;
        std::vector<std::string> changed;
        std::string lockFailure;
        bool cancelled = false;
        {
            // Every folder the save writes in, the project's and any below it, is held.
            const platform::FolderAction action;
            const platform::ProjectFolderLock lock(save.files->Folders(),
                                                   platform::FolderLocks::Kind::Exclusive);
            lockFailure = lock.Failure();
            cancelled = lock.Cancelled();
            if (lockFailure.empty()) {
                now = StampsNow(save.files->Targets());
                for (const auto& [target, stamp] : now)
                    if (!(save.asked[target] == stamp))
                        changed.push_back(target);
                if (changed.empty())
                    staged = save.files->Commit();
            }
        }
        if (!lockFailure.empty()) {
            PutBackSave(save);
            if (!cancelled)
                platform::ShowMessage("Can not save " + save.names.cutPath + ": " + lockFailure +
                                      ". Nothing was saved.");
            return false;
        }
        if (changed.empty())
            break;
        if (!MayReplaceChangedFiles(changed, true)) {
            PutBackSave(save);
            return false;
        }
        save.asked = std::move(now);
    }
    return true;
}

void CKORVEXDoc::SayFailedSave(SaveInProgress& save) {
    const StagedFileSet& files = *save.files;
    const bool named = !save.names.polygonPath.empty();
    const std::string failed =
        named ? files.FailedTarget() : "the polygon text " + cutFile.GetGdsTxtFile();
    const std::string why = named && !files.FailureReason().empty()
                                ? " (" + files.FailureReason() + ")"
                                : std::string();
    const std::string notBack = files.PutBackFailures();
    const std::string outcome =
        files.FailedAfterPlacing()
            ? "The files were put in place, but another program may have changed some of "
              "them meanwhile: please check them and save again."
        : notBack.empty() ? "Nothing was saved; the project files are as they were."
                          : "Nothing was saved." + notBack;
    PutBackSave(save);
    platform::ShowMessage("Can not save " + failed + why + "! " + outcome);
}

void CKORVEXDoc::FinishSave(SaveInProgress& save) {
    RecordPlacedFiles(*save.files);
    editedLayout.fileName = save.names.polygonPath;
    // Both views save into the project's one polygon text: what was saved is what each of
    // them shows from now on, so that no switch takes it back; but an edit of the other view
    // that was never saved stays in it, and the project stays modified for it.
    const CStoredLayout saved(editedLayout);
    CStoredLayout* unsavedOther = OtherViewWithUnsavedEdit();
    for (auto [layout, viewBase] : {std::pair{&unprocessedLayout, &unprocessedBase_},
                                    std::pair{&processedLayout, &processedBase_}}) {
        if (layout == unsavedOther)
            continue;
        *layout = saved;
        *viewBase = saved;
    }
    savedLayout_ = saved;
    cutFile.MarkWritten();
    FinishMeshTemplates(save.meshNames);
    if (views_ != nullptr)
        views_->ReloadCutFileSheet();
    SetPathName(save.names.cutPath, true);
    if (!save.omissionText.empty())
        platform::ShowMessage(save.omissionText, platform::MessageKind::Ok,
                              platform::MessageIcon::Warning);
    modified_ = unsavedOther != nullptr;
}

bool CKORVEXDoc::ReplaceProjectFile(const std::string& path, const std::string& text,
                                    const FileStamp& read, std::string& failure) {
    failure.clear();
    // A write refused on its way leaves no lock file that it made.
    platform::LockFilesMade lockFiles;
    StagedFileSet files;
    bool changed = false;
    bool placed = false;
    std::string lockFailure;
    bool cancelled = false;
    if (files.Stage(path, text)) {
        const platform::FolderAction action;
        const platform::ProjectFolderLock lock(GetFileFolder(path),
                                               platform::FolderLocks::Kind::Exclusive);
        lockFailure = lock.Failure();
        cancelled = lock.Cancelled();
        if (lockFailure.empty()) {
            // The file as it stands in the folder the lock holds, wherever it is moved.
            platform::StopAtTestPoint("TESSARY_TEST_STOP_AT_PROJECT_FILE_CHECK", 1);
            changed = !(platform::StampOf(lock.Folder().Descriptor(), FileNameOf(path)) == read);
            placed = !changed && files.Commit();
        }
    }
    if (placed || files.FailedAfterPlacing())
        lockFiles.Keep();
    if (!placed) {
        files.Discard();
        if (cancelled)
            return false;
        if (!lockFailure.empty())
            failure = "Can not write " + path + ": " + lockFailure + ". Nothing was written.";
        else if (changed)
            failure = "Another window or program changed " + path +
                      " while it was edited here. Nothing was written: please try again.";
        else
            failure = "Can not create file " + path + ": " + files.FailureReason() +
                      (files.FailedAfterPlacing()
                           ? ". It was put in place, but another program may have changed it "
                             "meanwhile: please check it."
                           : files.PutBackFailures());
        return false;
    }
    // A file another writer changed before it was read here stays unrecorded: the next Save
    // still names it, since the project it writes does not hold that writer's change.
    const auto recorded = diskStamps_.find(path);
    if (recorded == diskStamps_.end() || recorded->second == read)
        RecordPlacedFiles(files);
    return true;
}

void CKORVEXDoc::RecordDiskStamp(const std::string& path) {
    if (!path.empty())
        diskStamps_[path] = StampOf(path);
}

void CKORVEXDoc::RecordPlacedFiles(const StagedFileSet& files) {
    for (const auto& [target, stamp] : files.Placed())
        diskStamps_[target] = stamp;
}

void CKORVEXDoc::RecordOpenedProjectFiles() {
    const std::string folder = GetProjectFolder();
    std::vector<std::string> names = {folder + TEMP_DECK_NAME, GdsCopyPath(),
                                      folder + meshTemplateName};
    for (const CMeshSegment& segment : meshSegments) {
        names.push_back(ResolveProjectFile(folder, segment.block.inputFile));
        if (const std::string name = FileNameOf(segment.templateFile.GetPath()); !name.empty())
            names.push_back(folder + name);
    }
    for (const std::string& name : names)
        if (!name.empty())
            diskStamps_.try_emplace(name, StampOf(name));
}

std::vector<std::string> CKORVEXDoc::ChangedOnDisk(const std::vector<std::string>& targets) const {
    std::vector<std::string> changed;
    for (const std::string& target : targets) {
        // A name with nothing under it loses nothing to the save, and a folder in the
        // file's place is no one's file (the save reports it).
        std::error_code error;
        const auto status = std::filesystem::symlink_status(target, error);
        if (!std::filesystem::exists(status) || std::filesystem::is_directory(status))
            continue;
        const auto recorded = diskStamps_.find(target);
        if (recorded != diskStamps_.end() && !(StampOf(target) == recorded->second))
            changed.push_back(target);
    }
    return changed;
}

std::map<std::string, FileStamp> CKORVEXDoc::StampsNow(const std::vector<std::string>& targets) {
    std::map<std::string, FileStamp> stamps;
    for (const std::string& target : targets)
        stamps[target] = StampOf(target);
    return stamps;
}

bool CKORVEXDoc::LookForStoppedSaves(const std::string& folder, bool removeNamed,
                                     std::string& failure) {
    SaveLeftoverReport report;
    {
        const platform::FolderAction action;
        report = SweepSaveLeftovers(folder,
                                    removeNamed ? namedSaveLeftovers_ : std::vector<FileStamp>());
    }
    failure = report.cancelled ? std::string() : report.failure;
    if (!report.failure.empty() || report.cancelled)
        return false;
    if (!removeNamed)
        namedSaveLeftovers_.clear();
    namedSaveLeftovers_.insert(namedSaveLeftovers_.end(), report.named.begin(), report.named.end());
    if (!report.message.empty())
        platform::ShowMessage(report.message, platform::MessageKind::Ok,
                              platform::MessageIcon::Warning);
    return true;
}

bool CKORVEXDoc::SaveStructureFiles(IGL2dView& structureView) {
    // The structure files take the place of the .cut file; the writers report failures.
    if (!structureView.SaveStructureFiles(path_)) {
        modified_ = true;
        return false;
    }
    views_->SetMainWindowTitle("Plexamar");
    modified_ = false;
    return true;
}

bool CKORVEXDoc::FinishStructureSave() {
    const bool deckWritten = WriteProcessDeck();
    // The structure save writes no polygon text; the GDSII copy follows one that is there.
    const bool saved =
        (!FileExists(ResolveProjectFile(GetProjectFolder(), cutFile.GetGdsTxtFile())) ||
         WriteGdsCopy()) &&
        deckWritten;
    modified_ = !saved;
    return saved;
}

bool CKORVEXDoc::OnFileSave() {
    if (path_.empty())
        return SaveAsChosenName(SaveExtent::Complete);
    if (IGL2dView* structureView = views_ != nullptr ? views_->FindGL2dView() : nullptr)
        return SaveStructureFiles(*structureView) && FinishStructureSave();
    return SaveProject(path_, SaveExtent::Complete);
}

bool CKORVEXDoc::OnFileSaveAs() {
    return SaveAsChosenName(SaveExtent::SaveAs);
}

bool CKORVEXDoc::SaveAsChosenName(SaveExtent extent) {
    IGL2dView* structureView = views_ != nullptr ? views_->FindGL2dView() : nullptr;
    FileChoiceRequest request;
    request.kind = FileChoiceKind::Save;
    request.filter = structureView != nullptr ? "main input Files(main.in)|main.in||"
                                              : "Cut Files(*.cut)|*.cut||";
    request.confirmOverwrite = true;
    const auto chosen = ChooseFile(request);
    if (!chosen || chosen->empty())
        return false;
    std::string name = *chosen;
    if (!HasExtension(name, ".cut"))
        name += ".cut";
    const KnownProject open{HasExtension(path_, ".cut") ? path_ : std::string(),
                            cutFile.GetGdsTxtFile()};
    if (structureView != nullptr) {
        // The folder's process deck is written with the structure files, which take the
        // place of the polygon text.
        SaveNames names = NamesOfSave(cutFile, AbsolutePath(name), true, {});
        names.polygonPath.clear();
        if (!IsSameFile(names.cutPath, path_) && !MayTakeSaveAsFiles(names, false, open))
            return false;
        // The project lives where the structure files go, also when they fail.
        SetPathName(AbsolutePath(name), true);
        WriteTempDeck();
        return SaveStructureFiles(*structureView) &&
               (extent != SaveExtent::Complete || FinishStructureSave());
    }
    // A name the project file cannot carry is refused before anything is written.
    // The file name as the file system has it ("\\" is no separator here).
    const std::string fileName = name.substr(name.rfind('/') + 1);
    const std::string base = fileName.substr(0, fileName.rfind('.'));
    if (const std::string problem = ProjectNameProblem(base); !problem.empty()) {
        platform::ShowMessage(problem);
        return false;
    }
    // A copy of a project stored in its .cut file gets polygon text of its own, named as
    // the first save of a project names it, so that no save of either project writes into
    // the other's. A project not stored yet keeps the name it has, as its first save does.
    const std::string cutPath = AbsolutePath(name);
    std::string polygonText;
    const bool copy = HasExtension(path_, ".cut") && !IsSameFile(cutPath, path_);
    if (copy)
        polygonText = OwnPolygonTextName(cutFile.GetGdsTxtFile(), base);
    if (platform::SayReadOnlyFolder(GetFileFolder(cutPath)))
        return false;
    // A name the save would refuse to replace is said before any question offers it.
    const SaveNames names = NamesOfSave(cutFile, cutPath, true, polygonText);
    if (const std::string refused = NeverReplacedName(names.Files()); !refused.empty()) {
        platform::ShowMessage("Can not save " + refused + "! Nothing was saved.");
        return false;
    }
    if (!IsSameFile(cutPath, path_) && !MayTakeSaveAsFiles(names, copy, open))
        return false;
    // The existing file is replaced by the new one as it is written, never deleted first.
    // The project goes to its new place complete, as every save writes it.
    const std::string pathBefore = path_;
    if (!SaveProject(cutPath, SaveExtent::Complete, polygonText))
        return false;
    // The converter's results belong to the project they were converted from: the project
    // saved under a new name, or for the first time, has none until it is cut, and a set
    // in its folder is said.
    if (pathBefore.empty() || !IsSameFile(pathBefore, cutPath)) {
        ForgetCutResults();
        TakeForeignSet(SavedAsSetReason(GetProjectFolder(), {cutPath, cutFile.GetMaskOutFile()}));
    }
    if (!polygonText.empty())
        NameStoredLayoutsAfter(GetFileFolder(cutPath), base);
    return true;
}

void CKORVEXDoc::NameStoredLayoutsAfter(const std::string& folder, const std::string& projectName) {
    for (CStoredLayout* layout : {&unprocessedLayout, &processedLayout})
        if (!layout->fileName.empty())
            layout->fileName =
                folder + OwnPolygonTextName(FileNameOf(layout->fileName), projectName);
}

bool CKORVEXDoc::SaveModified() {
    if (views_ != nullptr)
        views_->CommitTypedFields();
    if (!modified_)
        return true;
    // A save that would be refused is not offered: the user is told why, and gives the edit
    // up or keeps the project open.
    if (!path_.empty()) {
        const std::string refused =
            NeverReplacedName(NamesOfSave(cutFile, path_, true, {}).Files());
        if (!refused.empty())
            return platform::ShowMessage("The project can not be saved: " + refused +
                                             "!\n\nClose it without saving your modify? "
                                             "Cancel keeps it open.",
                                         platform::MessageKind::OkCancel,
                                         platform::MessageIcon::Warning) == platform::IDOK;
    }
    // No gives the edit up; Cancel, Escape and closing the box keep the project as it is.
    switch (platform::ShowMessage("Do you want to save your modify?",
                                  platform::MessageKind::YesNoCancel)) {
    case platform::IDYES:
        return OnFileSave();
    case platform::IDNO:
        return true;
    default:
        return false;
    }
}

bool CKORVEXDoc::MaySaveFor(const std::string& command) {
    if (views_ != nullptr)
        views_->CommitTypedFields();
    if (!modified_)
        return true;
    const std::string files =
        path_.empty() ? std::string("under a name you choose")
                      : "into " + FileNameOf(GetCutFilePath()) +
                            (cutFile.GetGdsTxtFile().empty()
                                 ? std::string()
                                 : ", " + cutFile.GetGdsTxtFile() + " and its GDSII file");
    return platform::ShowMessage(
               "\"" + command + "\" saves the project: the changes not yet saved go " + files +
                   ".\n\nOK saves them and goes on; Cancel leaves every file "
                   "as it is.",
               platform::MessageKind::OkCancel, platform::MessageIcon::Question) == platform::IDOK;
}

bool CKORVEXDoc::SaveAndReopen() {
    if (path_.empty())
        return false;
    const std::string path = path_;
    if (!OnSaveDocument(path))
        return false;
    return OnNewDocument() && OnOpenDocument(path);
}
