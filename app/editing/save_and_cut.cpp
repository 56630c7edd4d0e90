// The layer list's save and cut, its 2D save and cut and its store of the grid into the
// document.
#include "app/document/cutfile/default_cut_file.h"
#include "app/document/korvex_doc.h"
#include "app/document/save_and_cut_2d.h"
#include "app/editing/layer_list.h"
#include "app/editing/layout_editor.h"
#include "platform/message_box.h"
#include "platform/project_folder_lock.h"

void CLayerList::SaveAndCut(int mode) {
    SaveAndCutAsking(mode, {});
}

void CLayerList::CutIntoPlanes() {
    SaveAndCutAsking(0, "Cut into planes");
}

void CLayerList::SaveAndCutAsking(int mode, const std::string& command) {
    if (!document || mode != 0)
        return;
    if (document->HasProjectFile() && platform::SayReadOnlyFolder(document->GetProjectFolder()))
        return;
    // A value the layout no longer allows is refused before the save writes anything, judged
    // with the layers the save is to mark as used: those ticked in the list.
    CCutFile asSaved = document->cutFile;
    if (document->IsModified()) {
        std::set<int> ticked;
        GetAllMaskLayers(ticked);
        for (CMaskLayer& entry : asSaved.GetLayers())
            entry.used = ticked.count(entry.layerNumber) != 0;
    }
    if (document->HasProjectFile() &&
        !document->CheckConversionValues(document->IsModified() ? "Nothing was saved or converted"
                                                                : "Nothing was converted",
                                         &asSaved))
        return;
    if (!command.empty() && document->HasProjectFile() && !document->MaySaveFor(command))
        return;
    SetWaitCursor(true);
    if (!document->HasProjectFile()) {
        platform::ShowMessage("Save the project first!");
    } else {
        // A conversion refused on its way leaves no lock file that it made.
        platform::LockFilesMade lockFiles;
        // The save and the conversion wait once, before either begins, for the folder and
        // for a run at work in it, so that the window's conversion is the folder's last.
        platform::FolderAction action;
        if (!action.WaitToConvert(document->GetProjectFolder())) {
            SetWaitCursor(false);
            return;
        }
        // A save that failed has been reported; the converter never runs on older files.
        if (document->IsModified() && !document->OnFileSave()) {
            SetWaitCursor(false);
            return;
        }
        if (!document->cutFile.Validate()) {
            platform::ShowMessage("Cut file is not valid!");
            SetWaitCursor(false);
            return;
        }
        document->cutFile.SetCutRunRequested(1);
        if (document->RunOltrane(document->cutFile, false))
            lockFiles.Keep();
    }
    if (layoutView)
        layoutView->ZoomToFit();
    if (layoutView) {
        layoutView->ClearSelection();
        layoutView->Invalidate();
    }
    SetWaitCursor(false);
}

void CLayerList::UntickEmptyLayers() {
    const auto& layers = document->editedLayout.layers;
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        const auto layer = layers.find(GetRowLayerNumber(row));
        if (layer != layers.end() && layer->second.polygons.empty())
            grid.SetCheck(row, ILayerGrid::NUMBER, false);
    }
    if (layoutView)
        layoutView->ClearSelection();
    InvalidateLayoutView();
    document->SetModifiedFlag();
}

void CLayerList::StoreLayersInDocument() {
    CCutFile& cutFile = document->cutFile;
    if (cutFile.GetSubstrate().empty())
        cutFile.SetSubstrate(DefaultSubstrate());
    if (cutFile.GetHoriMeshRatio().empty())
        cutFile.SetHoriMeshRatio(DefaultMeshRatio("hori_mesh_ratio"));
    if (cutFile.GetVertMeshRatio().empty())
        cutFile.SetVertMeshRatio(DefaultMeshRatio("vert_mesh_ratio"));

    UntickEmptyLayers();
    std::set<int> ticked;
    GetAllMaskLayers(ticked);
    document->UpdateCutFileLayers(ticked);

    const int layerCount = int(document->editedLayout.layers.size());
    for (int row = 1; row < grid.GetRowCount() && row <= layerCount; ++row) {
        ApplyCellEdit(row, ILayerGrid::LABEL, false);
        if (appMode != 1)
            ApplyCellEdit(row, ILayerGrid::POLARITY, false);
    }
    std::set<int> bent;
    if (appMode != 1 && GetBendLayers(bent)) {
        // Only the entries the grid shows take its "Bend" box.
        std::set<int> shown;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            shown.insert(GetRowLayerNumber(row));
        for (CMaskLayer& entry : cutFile.GetLayers())
            if (shown.count(entry.layerNumber) != 0)
                entry.SetInsert(bent.count(entry.layerNumber) != 0);
    }
    document->ShowLayers(ticked);
    document->SetModifiedFlag();
    if (layoutView)
        layoutView->ForgetHiddenPolygons();
}

void CLayerList::OnSaveAndCut2D() {
    if (!document || !dialogs || document->cutFile.HasMixCoord())
        return;
    if (!document->HasProjectFile()) {
        platform::ShowMessage("Save the project first!");
        return;
    }
    const auto request = dialogs->Cut2D();
    if (!request)
        return;
    SetWaitCursor(true);
    const bool decksCut = RunSaveAndCut2D(*document, *request);
    if (layoutView) {
        if (decksCut)
            layoutView->ZoomToFit();
        layoutView->Invalidate();
    }
    SetWaitCursor(false);
}
