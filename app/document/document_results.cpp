// The document's side of the converter results, the layout import and the
// reorganisation: it hands its members to the routines that do the work.
#include "app/document/cutfile/default_cut_file.h"
#include "app/document/cutfile/file_choice.h"
#include "app/document/import/import_merge.h"
#include "app/document/import/reorganize_command.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/document/workflow/converter_results.h"
#include "platform/message_box.h"

namespace {

class CDocumentImportHost : public IImportHost {
public:
    explicit CDocumentImportHost(CKORVEXDoc& doc) : doc_(doc) {}
    CLayerMap& EditedLayout() override { return doc_.editedLayout; }
    CLayerMap& ImportedLayout() override { return doc_.importedLayout; }
    CCutFile& CutFile() override { return doc_.cutFile; }
    int ImportLayoutFile(const std::string& path) override { return doc_.ImportLayoutFile(path); }
    void SetImportTarget(bool on) override { doc_.importTarget = on; }
    void SetGdsiiImport(bool on) override { doc_.gdsImport = on; }
    bool IsGdsiiImport() const override { return doc_.gdsImport; }
    std::string GetPathName() const override { return doc_.GetPathName(); }
    void SetPathName(const std::string& path) override { doc_.SetPathName(path); }
    // The project's cut file, with what was changed in it since the last save, stays the
    // project's; only a document without one reads the .cut beside it.
    bool LoadCutFile() override {
        const CCutFile& own = doc_.cutFile;
        return (!own.GetPathName().empty() && own.Validate()) ||
               doc_.cutFile.LoadForDocument(doc_.GetPathName());
    }
    void CreateDefaultCutFile() override {
        const std::string cutPath = doc_.GetCutFilePath();
        std::set<int> numbers;
        doc_.editedLayout.GetLayerNumbers(numbers, true);
        CLayoutExtents extents;
        doc_.editedLayout.GetExtents(extents.xmin, extents.xmax, extents.ymin, extents.ymax, true);
        std::string folder, name, extension;
        doc_.GetPathParts(folder, name, extension, true);
        ::CreateDefaultCutFile(doc_.cutFile, cutPath, numbers, extents, name);
    }
    // An open cut-file sheet shows the merged project: its copy from before the merge would
    // drop the imported layers' entries on OK.
    void CommitMerge() override {
        doc_.RecordChange();
        if (doc_.GetViews() != nullptr) {
            doc_.GetViews()->RefreshLayerGrid();
            doc_.GetViews()->ReloadCutFileSheet();
        }
    }
    void FitViewToLayout() override { doc_.FitViewToLayout(); }
    bool IsModified() const override { return doc_.IsModified(); }
    void SetModified(bool on) override { doc_.SetModifiedFlag(on); }
    // The merge is undone and forgotten: no Redo brings it back.
    void DropLastUndoStep() override {
        if (doc_.CanUndo())
            doc_.Undo();
        doc_.undoHistory.DropUndone();
    }
    void ResetDocument() override { doc_.OnNewDocument(); }
    void SettleConvertedText(bool confirmed) override { doc_.SettleConvertedText(confirmed); }

private:
    CKORVEXDoc& doc_;
};

class CDocumentReorganizeHost : public IReorganizeHost {
public:
    explicit CDocumentReorganizeHost(CKORVEXDoc& doc) : doc_(doc) {}
    CLayerMap& EditedLayout() override { return doc_.editedLayout; }
    bool IsModified() const override { return doc_.IsModified(); }
    bool SaveDocument() override { return doc_.OnFileSave(); }
    bool MaySaveUnsavedChanges() override { return doc_.MaySaveFor("Reorganize GDS Data"); }
    void RecordChange() override { doc_.RecordChange(); }
    std::string GetPathName() const override { return doc_.GetPathName(); }
    std::string GetGdsTxtFile() const override { return doc_.cutFile.GetGdsTxtFile(); }
    void SaveAndCut() override {
        if (doc_.GetViews() != nullptr)
            doc_.GetViews()->SaveAndCut(0);
    }

private:
    CKORVEXDoc& doc_;
};

} // namespace

std::string CKORVEXDoc::GetProgramFolder() const {
    return app_.GetExeDir();
}

bool CKORVEXDoc::WriteGeoInputs() {
    std::vector<results::MeshSegmentText> segments;
    bool anyText = false;
    for (CMeshSegment& segment : meshSegments) {
        segments.push_back({segment.block.from, segment.block.to, segment.templateFile.GetText()});
        anyText = anyText || !segments.back().text.empty();
    }
    CCutLineSet::PlaneMap planes;
    cutPlanes.MapPlanesByPosition(planes);
    // Another project's set shows no planes, and gets no decks either: that is said.
    if (!anyText || (planes.empty() && ForeignSetReason().empty()))
        return true;
    // Planes without a complete conversion behind them get no decks: the next conversion
    // writes them.
    const std::string folder = GetProjectFolder();
    if (!HasCutResults()) {
        platform::ShowMessage(
            "The geometry decks geo*.in were not written: " +
                (ForeignSetReason().empty()
                     ? "the project has no complete conversion (" + folder + "zmesh.zst is missing)"
                     : ForeignSetReason()) +
                ". \"3D save and cut\" writes them.",
            platform::MessageKind::Ok, platform::MessageIcon::Warning);
        return true;
    }
    // The decks belong to the planes shown: they are written into that set only, while no
    // console run puts its results in place.
    std::string failure;
    if (!WithShownSet(platform::FolderLocks::Kind::Exclusive,
                      ". The geometry decks geo*.in were not written.",
                      [&](const results::ShownSetHold& hold) {
                          failure = results::WriteGeoInputs(hold.Folder(), cutPlanes, segments);
                      }))
        return false;
    if (!failure.empty())
        platform::ShowMessage("Can not create file " + failure);
    return failure.empty();
}

int CKORVEXDoc::ImportPolygonData(const std::string& path, IImportDialog& dialog) {
    CDocumentImportHost host(*this);
    return ::ImportPolygonData(host, dialog, path);
}

void CKORVEXDoc::OnImportCommand(int commandId, IImportDialog& dialog) {
    CDocumentImportHost host(*this);
    RunImportCommand(&host, dialog, commandId, [](const ImportCommand& command) {
        FileChoiceRequest request;
        request.kind = FileChoiceKind::Open;
        request.filter = command.filter;
        request.defaultExtension = command.defaultExtension;
        request.initialName = command.initialFileName;
        return ChooseFile(request).value_or(std::string());
    });
}

void CKORVEXDoc::OnReorganizeGdsData() {
    CDocumentReorganizeHost host(*this);
    ::OnReorganizeGdsData(host);
}
