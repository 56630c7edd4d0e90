// The project document: one project (the .cut file and the polygon layout it names,
// with everything derived from them), its loading and saving, the undo history, the
// colour pool, the converter run and the decks written from it. The document talks to
// the user only through the platform's message hook and the file-choice hook, and to
// its windows only through IDocumentViews, so the whole workflow runs without a window.
#pragma once

#include "app/document/conversion_values.h"
#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/cut_line_set.h"
#include "app/document/cutfile/project_context.h"
#include "app/document/import/gdsii_conversion.h"
#include "app/document/mesh_block.h"
#include "app/document/staged_files.h"
#include "app/document/workflow/result_folder.h"
#include "app/document/workflow/shown_result_set.h"
#include "app/geometry/layer_map.h"
#include "app/geometry/ruler.h"
#include "app/geometry/undo.h"
#include "app/model/input_3d.h"
#include "app/model/text_helpers.h"
#include "platform/run_input_file.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The z-segment structure view of application mode 1.
class IGL2dView {
public:
    virtual ~IGL2dView() = default;
    // Reads one 2D structure input ("geo<n>.in") into z-segment `segment` (1, 2, ...).
    virtual void ImportSegmentGeometry(int segment, const std::string& path) = 0;
    // After the inputs were read: the structure holds `count` z-segments.
    virtual void SetSegmentCount(int count) = 0;
    virtual void Redraw() = 0;
    // The z-segment editing commands (32869 to 32877): runs one, or tells whether it is
    // enabled; false for an identifier the view does not know.
    virtual bool RunZSegmentCommand(int /*id*/) { return false; }
    virtual bool IsZSegmentCommandEnabled(int /*id*/) const { return false; }
    // Writes "zmesh.zst" and one "geo<n>.in" per z-segment beside the project file at
    // `path`; false (reported) when they could not all be written.
    virtual bool SaveStructureFiles(const std::string& path) = 0;
    // The project was replaced or emptied (New, Open, a recent file, Close, an import that
    // replaces it): the view forgets its structure and all it kept about it, and shows the
    // empty structure a started program shows.
    virtual void ResetStructure() {}
};

// What the document needs of its windows (the layer list and the layout view). The GUI
// implements it; without it the document works alone.
class IDocumentViews {
public:
    virtual ~IDocumentViews() = default;
    // The layer list moves its edits into the cut file and the edited layout.
    virtual void StoreLayersInDocument() = 0;
    // A field being typed into (the process-step pane's label) gives its text to the
    // document as losing the focus would, so that a save or the save question sees it.
    virtual void CommitTypedFields() {}
    virtual void RefreshLayerGrid() = 0;
    // The layer numbers the layer list shows.
    virtual std::set<int> GetAllMaskLayers() = 0;
    // Reset of the layout view: stretch factors 1, zoom to fit.
    virtual void ResetLayoutView() = 0;
    virtual void InvalidateLayoutView(bool erase) = 0;
    virtual void SetDrawingExtents(double xmin, double xmax, double ymin, double ymax,
                                   double xStretch, double yStretch) = 0;
    virtual void ClearProcessPanel() = 0;
    // The layout view forgets its polygon selection and current polygon: they named
    // polygons of a layout that is no longer shown.
    virtual void ClearLayoutSelection() {}
    // After Undo, Redo or a layer's deletion: the process-step pane shows its layer and
    // polygon as the document now holds them, and forgets what no longer exists.
    virtual void ReloadProcessPanel() {}
    // The layout view shows a converter run for decks (false) or for viewing (true).
    virtual void SetConverterMode(bool viewsOnly) = 0;
    // The document read the converter's results again or forgot them: the windows that
    // show them (the layout view, the z-plane list) show what it holds now.
    virtual void CutResultsChanged() {}
    // The layer list's save and cut (mode 0: the converter's generating mode).
    virtual void SaveAndCut(int /*mode*/) {}
    // The layer numbers of the rows selected in the layer list.
    virtual std::set<int> GetSelectedMaskLayers() { return {}; }
    // The application mode the windows were built for (0: layer list, layout view and
    // process-step pane).
    virtual int GetAppMode() const { return 0; }
    // The z-segment view; only application mode 1 has one.
    virtual IGL2dView* FindGL2dView() { return nullptr; }
    // The main window's title (application mode 1 shows the product name after a save).
    virtual void SetMainWindowTitle(const std::string& /*title*/) {}
    // The cut-file sheet has a window and its "add cut with mouse" or "Set xrange/yrange
    // with mouse" box is checked.
    virtual bool IsAddCutWithMouseChecked() const { return false; }
    virtual bool IsSetAreaWithMouseChecked() const { return false; }
    // The layout view back to the select tool (edit-mode word exactly 0x1).
    virtual void ReturnLayoutViewToSelection() {}
    // After the cut file was written: a cut-file sheet with a window takes the document's
    // cut file as its copy and shows it again.
    virtual void ReloadCutFileSheet() {}
    // A conversion refused a value of the cut file: the cut-file sheet shows where it is set.
    virtual void ShowCutFileSetting(CutFileSetting /*setting*/) {}
    // The project is about to be replaced or emptied (New, Open, a recent file, Close, an
    // import that replaces it) or the program ends: every window opened for it closes,
    // unapplied, and every run started for it stops with all it started, so that nothing
    // composed for one project ever reaches another.
    virtual void EndProjectWindows() {}
    // Before the project is replaced or emptied: a child program that runs for it without
    // the window waiting (the Preview's simulator) is ended only when the user agrees, and
    // then at once. False: the user keeps the run, and with it the project.
    virtual bool MayEndProjectRuns() { return true; }
};

class CKORVEXApp;
namespace platform {
struct LoggedRun;
}
class IImportDialog;

// What a save does with a GDSII file beside the project that the project did not write.
enum class GdsCopyAnswer { Replace, Keep, Cancel };

class CKORVEXDoc : public IProjectContext {
public:
    static constexpr int UNDO_CAPACITY = 20;

    // The application the document belongs to; the first document made becomes its active one.
    explicit CKORVEXDoc(CKORVEXApp& app);
    ~CKORVEXDoc() override;
    CKORVEXDoc(const CKORVEXDoc&) = delete;
    CKORVEXDoc& operator=(const CKORVEXDoc&) = delete;

    CKORVEXApp& GetApp() const { return app_; }

    void SetViews(IDocumentViews* views) { views_ = views; }
    IDocumentViews* GetViews() const { return views_; }

    // --- the framework's part: path and modified flag ---
    const std::string& GetPathName() const { return path_; }
    void SetPathName(const std::string& path, bool addToRecentFiles = true);
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    // --- new, open, save, close (document_file.cpp) ---
    // Ends the windows and runs of the project first (IDocumentViews::EndProjectWindows),
    // once the user agrees to end a run that goes on (IDocumentViews::MayEndProjectRuns);
    // false, with the project kept, when they do not.
    bool OnNewDocument();
    // A file that cannot be read is said, and leaves the recent-file list, before any
    // question about the project shown.
    bool OnOpenDocument(const std::string& path);
    // Opens `path` in place of the project shown once the user has answered SaveModified's
    // question (a recent file, a drop); a file that cannot be read is said before it.
    bool OpenAfterSaveQuestion(const std::string& path);
    // Writes the .cut file, the polygon text and the mesh templates, all or none; false
    // (reported, naming the file; the document stays modified) when any could not be
    // written, and then every file of the project is as it was.
    bool OnSaveDocument(const std::string& path);
    // Save: the project files with the process deck and the GDSII file, all or none.
    // False when nothing was saved (reported; the document stays modified).
    bool OnFileSave();
    bool OnFileSaveAs();
    // Before closing: asks to save a modified document (Yes, No or Cancel). False when the
    // user cancels the question, or wants to save and the save failed or was cancelled:
    // whatever would end the project must stop.
    bool SaveModified();
    // Before `command`, which saves the whole project as a step of its own: with unsaved
    // changes, asks whether they may be saved with it. True when nothing is unsaved or the
    // user agrees; Cancel (Escape, closing the box) gives false, and the command then
    // writes nothing.
    bool MaySaveFor(const std::string& command);
    bool SaveAndReopen();

    // A project file written outside a Save, as a Save puts its files in place: `text` is
    // written in full beside `path`, then, under the folder's exclusive lock and only while
    // the file is still what it was at `read` (the stamp taken before the text was read),
    // renamed over it. The new file becomes this window's record of it when the record was
    // `read` (or there was none), so that the next Save asks about the file only when
    // another window or program changed it. False when nothing was written: `failure` then
    // says why, or is empty when the user cancelled the wait for the folder.
    bool ReplaceProjectFile(const std::string& path, const std::string& text, const FileStamp& read,
                            std::string& failure);

    // --- contents (document.cpp) ---
    void ResetContents();
    void ClearProjectSteps();
    void ApplyMaskLayerVisibility();
    // Each layout layer takes the polarity of its project entry.
    void ApplyMaskLayerPolarities();
    void UpdateCutFileLayers(const std::set<int>& used);
    void ShowLayers(const std::set<int>& numbers);
    COLORREF GetLayerColor(int layerNumber);
    int GetMaxLayerNumber() const;
    bool IsLayoutEmpty() const { return editedLayout.layers.empty(); }
    bool GetLayoutExtents(float& xmin, float& xmax, float& ymin, float& ymax) const;
    void FitViewToLayout();
    bool IsGridShown() const { return ruler.grid.shown != 0 && ruler.shown; }
    void OnProcessedView();
    void OnPreviewView();
    // The layer numbers of the layer list (the cut file's and the layout's without views).
    std::set<int> GetLayerListNumbers() const;
    // The layer selected in the layer list when exactly one is, else -1.
    int GetSingleSelectedLayer() const;
    void RefreshLayerList();
    // The cut-file sheet's "add cut with mouse" and "Set xrange/yrange with mouse" boxes.
    bool IsAddCutWithMouse() const { return views_ && views_->IsAddCutWithMouseChecked(); }
    bool IsSetAreaWithMouse() const { return views_ && views_->IsSetAreaWithMouseChecked(); }
    int AppMode() const { return views_ != nullptr ? views_->GetAppMode() : 0; }

    // --- undo ---
    // The edited layout as the newest step; the steps undone before are dropped.
    void SaveUndoSnapshot();
    // An edit changed what a save writes: the project is modified, and what it holds now
    // is one undo step.
    void RecordChange();
    // What the project holds now becomes the current step, with what changed since the
    // step was taken (what a save or a cut stores from the layer list): no step is added,
    // so that the next Undo still takes back the last change.
    void RecordInCurrentStep();
    // A history of one step, the edited layout as it is now: nothing from before (an
    // earlier project, the other view) can come back through Undo or Redo. Gives the
    // stored copy the step holds, for others to share.
    CStoredLayout StartFreshHistory();
    void Undo();
    void Redo();
    // Removes the layers and their cut-file entries as one undo step; Undo brings both
    // back as they were.
    void DeleteLayers(const std::set<int>& numbers);
    bool CanUndo() const { return undoHistory.CanUndo(); }
    bool CanRedo() const { return undoHistory.CanRedo(); }

    // --- paths and the converter run (converter_run.cpp) ---
    bool HasProjectFile() const;
    // The project folder (with its "/"); empty without a project file.
    std::string GetProjectFolder() const;
    void GetPathParts(std::string& folder, std::string& name, std::string& extension,
                      bool onlyProjectFiles) const;
    std::string GetCutFilePath() const;
    // The open project's .cut and polygon-text name, for the writers other than Save.
    KnownProject GetKnownProject() const { return {GetCutFilePath(), cutFile.GetGdsTxtFile()}; }
    bool FileExists(const std::string& name) const;
    std::string GetViewLayerPath() const;
    void EnsureTempDeck();
    // Removes every file the converter can write from the project folder (the one list of
    // `results::IsConverterOutput`). Returns the first file that could not be removed, with
    // the system's reason; empty when all are gone.
    std::string DeleteOltraneOutputs();
    // "Cut into planes": clears the converter's files, runs it on `cutFile` and reads its
    // results. True when it ran to its end with status 0 and left its success marker; any
    // other end is reported and forgets the earlier results. Its answer file and the
    // converter's temporaries go after every end; results a failed or stopped converter put
    // in place without its markers are no result, and stay until the next conversion clears
    // them. `readByName`, when given, is a copy of the project file that the converter reads
    // by its name: it runs only while the name holds that copy.
    bool RunOltrane(const CCutFile& cutFile, bool viewsOnly,
                    const platform::RunInputFile* readByName = nullptr);
    // True when the project's cut file (or `asSaved`, the cut file as a coming save writes
    // it) holds no value that the converter would refuse as it reads the project file (the
    // file as it stands, or as the save writes it when the project is modified:
    // FindCutTextProblem; a project without its file has none yet) and none that the layout
    // as it is now puts out of bounds (FindConversionValueProblem). Otherwise says why, then
    // `notDone` (a sentence without its full stop) and where the value is set, and has the
    // windows show that place; nothing is written.
    bool CheckConversionValues(const std::string& notDone, const CCutFile* asSaved = nullptr);
    // The same for the values of `runFile`, a cut file that a run converts in place of the
    // project's, as the converter reads them: from its file when `written`, else as its
    // write would give them.
    bool CheckConverterText(const std::string& notDone, const CCutFile& runFile, bool written);
    // The value of the project's cut file that CheckConversionValues would refuse now, without
    // a word; none when it would refuse none, or only a project file it cannot read.
    std::optional<ConversionValueProblem> ConversionValueProblemOf() const;
    // The project holds the result of a complete conversion: zmesh.zst is in the project
    // folder and its planes have been read since the results were last forgotten. Commands that
    // edit converter results need it.
    bool HasCutResults() const;
    // Forgets the converter's results: the cut planes, the result and cross-section
    // layouts and the cut-segment ends; the windows show that nothing is left.
    void ForgetCutResults();
    // Reads the converter's last result set back into the document (results::ReloadCutResults:
    // only a whole set, under the folder's shared lock), the cut planes of zmesh.zst in the
    // direction and area of the cut file the converter ran on (the document's own by default).
    void ReloadCutResults() { ReloadCutResults(cutFile); }
    void ReloadCutResults(const CCutFile& runFile);
    // Why the converter's set in the project folder is not this project's, as the last
    // reading found (results::ConverterSet::notOwn), a sentence without its full stop; empty
    // when it is, or when none stands. Every command that writes the converter's files
    // refuses with it.
    const std::string& ForeignSetReason() const { return foreignSet_; }
    // The stamp of the result set shown (results::StampResultSet when it was read), which a
    // command on the converter's per-plane files compares with the set on disk.
    const results::ResultSetStamp& ShownResultSet() const { return shownSet_; }
    // Runs `work`, a command on the converter's per-plane files, while the project folder is
    // held (a lock of `kind`) and the result set there is the one shown. Otherwise says why,
    // followed by `notDone`, once the folder is released, and, when a run has replaced the
    // set, shows the set now on disk in its place, so that the next command acts on that
    // one. What `work` says is said once the folder is released. False when `work` did not
    // run (also when the user cancelled the wait for the folder). The folders `alsoFolders`,
    // where `work` writes too, are held with the project folder; `work` is given the hold,
    // whose folders it reads and writes through.
    bool WithShownSet(platform::FolderLocks::Kind kind, const std::string& notDone,
                      const std::function<void(const results::ShownSetHold&)>& work,
                      const std::vector<std::string>& alsoFolders = {});

    // --- decks (process_deck.cpp) ---
    // Each writer of temp.in is false, the failure shown with the system's reason, when
    // the deck could not be written (true when there is nothing to write).
    // The skeleton of temp.in: head, one block per layer of the layer list, tail.
    bool WriteTempDeck();
    std::optional<std::string> ComposeTempDeck() const;
    // temp.in from the document's steps and the layers' own steps.
    bool WriteProcessDeck();
    std::optional<std::string> ComposeProcessDeck();
    // Writes a composed temp.in (nothing when there is none) and records it as written here.
    bool WriteComposedDeck(const std::optional<std::string>& deck);
    // Appends one step per line of the head of a deck ("main.in": of the project's).
    void Read3DInputsFromDeck(Zentri::Command::C3DInputList& list, const std::string& deckName);
    // The label of layer `number` in the decks: "N_mask", or "N_" + its name.
    std::string GetLayerLabel(int number, bool nameWhenPresent) const;

    // --- files that follow the kept planes (z_plane_files.cpp) ---
    // After planes were switched off: the geometry decks geo<n>.in, the used layers' mask
    // decks and zmesh.zst follow the planes that stay on, all put in place together or
    // none. Each kept plane's geometry deck goes as it is to the number the plane takes,
    // and the decks of numbers no segment has any more go. A deck name to be moved,
    // replaced or removed that is no regular file refuses the whole change. A failure is
    // shown, names the file and leaves every file as it was; false then.
    bool WriteKeptPlaneFiles();

    // --- segmented mesh templates (mesh_templates.cpp) ---
    // Writes the mesh files all together or none (a project without a path has none).
    // False when they could not be written: reported with the file and the system's
    // reason, and the document is marked modified, so that Save writes the meshes later.
    bool WriteMeshTemplates();
    void ReadMeshTemplates();
    // The mesh files of the project folder staged for a save; `names` gets their names.
    bool StageMeshTemplates(StagedFileSet& files, std::set<std::string>& names);
    // After the staged mesh files were put in place: the templates live in the project
    // folder and mesh files of earlier saves not written again are removed.
    void FinishMeshTemplates(const std::set<std::string>& names);

    // --- layout files (layout_import.cpp) ---
    int ImportLayoutFile(const std::string& path);
    // True when ImportLayoutFile reads the file as it stands and can show no message but
    // its refusal (a block whose layer number cannot be read): a polygon text (".txt")
    // that can be read.
    static bool ImportsQuietly(const std::string& path);
    std::string GetPolygonTextPath(const std::string& path) const;
    // Reads the polygon text into the imported layout (with the import-target flag) or the
    // edited one; a refused text leaves both as they were. Its messages name `shownName`
    // when it is given.
    GdsTextRead ReadPolygonText(const std::string& path, const std::string& shownName = {});
    // The import that read a converted GDSII file ends, and the conversion goes: confirmed,
    // an import that makes the GDSII file the project puts trovik's polygon text beside it.
    void SettleConvertedText(bool confirmed);
    bool ParsePolygonBlock(const std::string& block);

    // --- converter results, import and reorganisation (document_results.cpp) ---
    // The folder of the running program, where trovik and pelmora are looked for.
    std::string GetProgramFolder() const;
    // Writes the geometry deck of every plane that lies in a mesh segment; false, reported
    // with the first deck that could not be written and why, when any could not be.
    bool WriteGeoInputs();
    // The import of a layout file; the dialog gives the layers and units to merge.
    int ImportPolygonData(const std::string& path, IImportDialog& dialog);
    // Import commands 32835 and 32837 with the file-choice hook.
    void OnImportCommand(int commandId, IImportDialog& dialog);
    // "Reorganize GDS Data" (32971).
    void OnReorganizeGdsData();

    // --- z-segment commands (zsegment_commands.cpp) ---
    // The document carries the z-segment editing commands 32869 to 32877 and hands each to
    // the z-segment view; false for another identifier or without that view.
    bool OnZSegmentCommand(int id);
    bool IsZSegmentCommandEnabled(int id) const;

    // --- IProjectContext ---
    std::vector<std::string> GetProjectStepTexts() const override;
    std::map<int, std::vector<std::string>> GetLayerStepTexts() const override;
    void AppendProjectStep(const std::string& text) override;
    bool AppendLayerStep(int layerNumber, const std::string& text) override;
    std::map<int, std::string> GetEmptyLayerLooks() const override;
    void ApplyEmptyLayerLook(const std::string& look) override {
        editedLayout.ApplyLayerLook(look);
    }
    std::string GetGdsExportMark() const override { return gdsExportMark; }
    void SetGdsExportMark(const std::string& mark) override { gdsExportMark = mark; }

    // --- members, in the order the project's parts name them ---
    CLayerMap crossSectionLayout;
    std::vector<CMeshSegment> meshSegments;
    CLayerMap importedLayout;
    bool importTarget = false;
    CLayerMap editedLayout;
    CCutLineSet cutPlanes;
    CCutFile cutFile;
    CLayerMap resultLayout;
    CRuler ruler;
    tessaryStringArray materials;
    Zentri::Command::C3DInputList steps;
    bool gdsImport = true;
    // The layouts of the view not shown (stored: the one shown is editedLayout).
    CStoredLayout processedLayout;
    CStoredLayout unprocessedLayout;
    int processedView = 0;
    const std::string meshTemplateName = "zmesh.zms";
    const std::string layerFileStem = "layer";
    const std::string layerCutFileStem = "layercut";
    std::deque<COLORREF> colourPool;
    undo::CommandStack undoHistory{UNDO_CAPACITY};
    // The mark of the GDSII file this project last wrote, kept in the project file: a
    // save replaces a GDSII file without asking only when the file still carries it.
    std::string gdsExportMark;
    // trovik's polygon text of the import under way, until the import is settled.
    ConvertedGdsii convertedGdsii;

private:
    // DeleteOltraneOutputs for a run on `runFile`: its mask decks go too.
    std::string ClearConverterOutputs(const CCutFile& runFile);
    // A conversion that failed or was cancelled: the results shown are forgotten and the
    // message (when not empty) is shown, with a word on a finished set put in place since
    // the run began, which stays as it is. No file named like a result is removed: the window
    // cannot prove which of them the converter placed, and another process may have put any
    // of them there meanwhile. False.
    bool FailConversion(const std::string& message);
    // The steps of RunOltrane (converter_run.cpp). Whether the converter may read the
    // values of `runFile`; else says why.
    bool MayConvert(const CCutFile& runFile);
    // The earlier results in the project's `folder` cleared for a run on `runFile`, with
    // `answers` in place; false, with `answers` removed and the reason said, when the run may
    // not start.
    bool ClearForConversion(const std::string& folder, const CCutFile& runFile, bool viewsOnly,
                            platform::RunInputFile& answers,
                            const platform::RunInputFile* readByName);
    // The results of the ended `run` in `folder` shown, or the conversion failed.
    bool TakeConversion(const std::string& folder, const CCutFile& runFile, bool viewsOnly,
                        const platform::LoggedRun& run);
    // What stood at the plot script's name when the conversion under way began.
    platform::HeldFile plotScriptBefore_;
    // Says `problem` (when there is one) with `notDone` and shows where its value is set;
    // false then.
    bool RefuseValueProblem(const std::optional<ConversionValueProblem>& problem,
                            const std::string& notDone);
    // The values of the cut file at `path` as the converter reads them (FindCutTextProblem):
    // the file's, or what a write of `unwritten` gives. False, after saying why with
    // `notDone`, when it refuses one or cannot read the file.
    bool CheckCutText(const std::string& notDone, const std::string& path,
                      const CCutFile* unwritten);
    // The same without a word: the value refused, or none; `unreadable` says why the file
    // could not be read, empty when it was.
    std::optional<ConversionValueProblem> CutTextProblem(const std::string& path,
                                                         const CCutFile* unwritten,
                                                         std::string& unreadable) const;
    // Application mode 1: the z-segment structure files in place of the project files;
    // titles the main window "Plexamar". False (the document stays modified) on failure.
    bool SaveStructureFiles(IGL2dView& structureView);
    // What a save writes besides the project files.
    enum class SaveExtent {
        ProjectFiles, // .cut, polygon text, mesh templates
        SaveAs,       // Save As: the project complete; in mode 1 the structure files alone
        Complete      // the project files with the process deck temp.in and the GDSII file
    };
    // The files of `extent` for the project at `path`, staged and put in place together.
    // A non-empty `ownPolygonText` becomes the project's polygon text name.
    bool SaveProject(const std::string& path, SaveExtent extent,
                     const std::string& ownPolygonText = {});
    // The steps of SaveProject (document_file.cpp), each on the save under way.
    struct SaveInProgress;
    // What the views hold, taken into the document with the default steps, as the current
    // undo step: what the save writes.
    void TakeWhatIsSaved();
    // The document named as the save names it, with what it was kept for PutBackSave.
    void BeginSave(SaveInProgress& save);
    // Stages the project's files, with the GDSII copy `gdsPath` unless it is empty, in the
    // order of the project's parts: .cut, polygon text, mesh templates, deck, GDSII. A set
    // staged before goes.
    bool StageSave(SaveInProgress& save, const std::string& gdsPath);
    // The document as it was before the save, and modified.
    void PutBackSave(SaveInProgress& save);
    // Whether the save goes on past the names it refuses and the user's questions; where it
    // does not, the document is put back. A set staged again may leave `staged` false.
    bool MayStartSave(SaveInProgress& save, bool& staged);
    // The questions on the files another writer changed and on a GDSII file the project did
    // not write, asked of a staged save.
    bool MayReplaceWhatIsThere(SaveInProgress& save, bool& staged);
    // The staged files put in place under the lock of every folder they go in; false, with
    // the document put back, when the lock fails or the user refuses a file changed
    // meanwhile. `staged` is false when the files could not all be put in place.
    bool PlaceSavedFiles(SaveInProgress& save, bool& staged);
    // Says why the files were not all put in place, and puts the document back.
    void SayFailedSave(SaveInProgress& save);
    // The document and its views after the files were put in place.
    void FinishSave(SaveInProgress& save);
    // After Save As gave the project polygon text of its own: the layouts of both views
    // are named as the project, so that switching the view never names the old file.
    void NameStoredLayoutsAfter(const std::string& folder, const std::string& projectName);
    // Save As with the name chosen by the user; `extent` says what the save writes.
    bool SaveAsChosenName(SaveExtent extent);
    // Application mode 1: after the structure files, the process deck and the GDSII
    // copy of a polygon text that is there.
    bool FinishStructureSave();
    void NamePolygonTextAfter(const CStoredLayout& layout);
    // The undo step of `stored` (a copy of the edited layout) with the cut file's entries.
    std::unique_ptr<undo::MultiCommand> MakeUndoStep(const CStoredLayout& stored);
    // The GDSII file of the layout beside the project (gds_copy.cpp); empty when the project
    // has no path.
    std::string GdsCopyPath() const;
    // Whether the save may replace what stands at `gdsPath`: nothing, a folder (the save
    // reports it) or the file with the mark `mark` this project wrote, without a question;
    // else the file the project did not write only as the user answers.
    GdsCopyAnswer MayReplaceGdsCopy(const std::string& gdsPath, const std::string& mark) const;
    // The GDSII stream of `polygonText` for `gdsPath`; takes its mark. The parts of the
    // layout it leaves out go to `omissionText`.
    std::string ComposeGdsCopy(const std::string& gdsPath, const std::string& polygonText,
                               std::string& omissionText);
    // The GDSII copy of the polygon text file on disk, with the project file's new mark.
    bool WriteGdsCopy();
    // Forgets the mark unless the file at `gdsPath` carries it, so that a project file
    // never marks a GDSII file that is not there or not the project's own.
    void DropStaleGdsMark(const std::string& gdsPath);
    // The windows after Undo or Redo moved the history: the layer list, the layout view
    // and the process-step pane show the layout of the step.
    void ShowHistoryStep();
    // The windows after the processed or the unprocessed layout took the place of the other.
    void ShowOtherLayout();
    // After a failed open: a new, empty project, so that no later save can write the
    // half-loaded state over the project's files.
    void ForgetFailedOpen();
    // The steps of OnOpenDocument (document_file.cpp). Whether `path` may take the place of
    // the project shown: the user agrees to lose its changes, and it is no layout to import.
    bool MayOpenInPlaceOfProject(const std::string& path);
    // The document named after the project file opened at `path`, with what stopped saves
    // left there said; the project file's path.
    std::string TakeOpenedPath(const std::string& path);
    // The project file read; false after a failed open when it names no polygon text.
    bool ReadOpenedProjectFile(const std::string& path, const std::string& cutPath);
    // The project's polygon text imported, with its crossings said; false after a failed
    // open when it is refused.
    bool ImportOpenedLayout();
    // The project file's layers that the polygon text has no block of, kept as layers
    // without polygons; the layer list shows them all.
    void KeepLayersWithoutPolygons();
    // The opened project as the base of its history and of both views.
    void ShowOpenedProject();
    // Whether the file `path` to open cannot be read: then says why, and takes it off the
    // recent-file list.
    bool SaysUnreadable(const std::string& path);
    // The files of the project on disk as this window read or last wrote them
    // (document_file.cpp): a save that finds one changed names it and asks first.
    void RecordDiskStamp(const std::string& path);
    void RecordPlacedFiles(const StagedFileSet& files);
    // The files a save would write as the project was opened: their stamps, where not yet
    // taken when they were read.
    void RecordOpenedProjectFiles();
    // Of `targets`, those whose file on disk is no longer what was read or written here.
    std::vector<std::string> ChangedOnDisk(const std::vector<std::string>& targets) const;
    // For a save in one view: the layout of the other view when it holds an edit that was
    // never saved (it differs from what that view was last opened, saved or loaded with);
    // else null.
    CStoredLayout* OtherViewWithUnsavedEdit();
    // For a save in one view whose layout was taken before the other view's last save: the
    // user hears what the save would take back of that save and agrees (Yes) or not. True
    // when the save takes nothing back.
    bool MaySaveOverOtherViewSave();

    // What saves stopped by force left in `folder`, looked at under its lock: the files of a
    // save stopped between its renames that this window has not named yet are named (and
    // no save removes them before); with `removeNamed`, those it has named go. False when the
    // folder could not be looked at: `failure` says why, empty when the user cancelled.
    bool LookForStoppedSaves(const std::string& folder, bool removeNamed, std::string& failure);
    // Of `targets`, each with the stamp of what stands under it now.
    static std::map<std::string, FileStamp> StampsNow(const std::vector<std::string>& targets);

    std::map<std::string, FileStamp> diskStamps_;
    // The files of interrupted saves that this window named to the user.
    std::vector<FileStamp> namedSaveLeftovers_;
    // What each view was last opened, saved or loaded with.
    CStoredLayout processedBase_;
    CStoredLayout unprocessedBase_;
    // The project's layout as this window last opened or saved it, from either view.
    CStoredLayout savedLayout_;
    // The cut file's layer entries as Preview View [0] and Processed View [1] were last left.
    CCutFile::Layers viewEntries_[2];
    std::string path_;
    bool modified_ = false;
    // The stamp of the converter's result set that cutPlanes and the result layout show:
    // "Z planes" rewrites that set or none.
    results::ResultSetStamp shownSet_;
    std::string foreignSet_;
    // Takes `notOwn` as the reason the folder's set is not this project's, and says it
    // when it is news.
    void TakeForeignSet(std::string notOwn);
    CKORVEXApp& app_;
    IDocumentViews* views_ = nullptr;
};

// Splits a path into folder (with its last separator), name and extension (without its
// dot). "/" and "\" both separate; a dot in a folder name is no extension. Outputs that
// the path does not have are left as they are, except that a path with a separator
// always sets folder and name.
void SplitPathName(const std::string& path, std::string& folder, std::string& name,
                   std::string& extension);

// Reads an unsigned decimal number; `value` stays when none can be read.
void StringToULong(const std::string& text, unsigned long& value);
