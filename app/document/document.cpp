// The document's contents: construction, reset, layer colours, visibility, extents,
// the processed-view switch, undo and the steps it lends to the .cut file.
#include "app/document/cutfile/project_paths.h"
#include "app/document/fabrion_key_file.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/document/project_undo.h"
#include "app/document/two_views.h"
#include "app/document/workflow/converter_results.h"
#include "app/model/file_utils.h"
#include "platform/message_box.h"

#include <algorithm>
#include <limits>

using Zentri::Command::C3DInput;
using Zentri::Command::Create3DInput;

namespace {

// Used as a whole by the constructor when the keyword file yields no material names.
const std::vector<std::string> FALLBACK_MATERIALS = {"silicon", "oxide",    "oxynitr", "nitride",
                                                     "poly",    "photores", "alumin",  "gaas"};

// A COLORREF keeps red in its low byte and blue in its third, as `add` below packs them: 0xE7BFC8
// is red 0xC8, green 0xBF, blue 0xE7.
const COLORREF FIXED_COLOURS[] = {0xE7BFC8, 0x8B7FFF, 0xA449A3, 0x4CB122, 0x150088, 0x7F7F7F,
                                  0x008080, 0xFF8080, 0x00FFFF, 0xB464C8, 0x7878C8, 0x64B496,
                                  0x00C8FF, 0x00C8C8, 0x0096FF, 0x0064C8, 0x0064FF, 0x0032C8,
                                  0x00C896, 0x643200, 0x009696, 0x646400, 0x006496, 0x003296,
                                  0xFF3200, 0xC83200, 0x963200, 0xC86400};

// The fixed colours, then the colours mixed from the level list.
void FillColourPool(std::deque<COLORREF>& pool) {
    pool.assign(std::begin(FIXED_COLOURS), std::end(FIXED_COLOURS));
    const unsigned levels[] = {0x00, 0x80, 0xFF, 0x40, 0xC0};
    auto add = [&pool](unsigned r, unsigned g, unsigned b) {
        // Greys are left out, black and white with them, and so is a colour with fewer than two
        // non-zero parts, such as pure red.
        if (r == g && g == b)
            return;
        if ((r != 0) + (g != 0) + (b != 0) < 2)
            return;
        pool.push_back(r + 256 * g + 65536 * b);
    };
    // The first pass mixes only the first three levels, so these stronger colours are handed out
    // before the finer mixes of the second pass.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (levels[i] == 0 && levels[j] == 0)
                continue;
            for (int k = 0; k < 3; ++k)
                add(levels[i], levels[j], levels[k]);
        }
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            if (levels[i] == 0 && levels[j] == 0)
                continue;
            const bool firstLevels = i < 3 && j < 3;
            // With i and j both among the first three levels, k starts at 3, since the first pass
            // already made the mixes with k below 3. For i = 1 and j = 4 no such mix exists yet,
            // and k runs from 0.
            for (int k = firstLevels ? 3 : 0; k < 5; ++k)
                add(levels[i], levels[j], levels[k]);
        }
}

// Null steps are passed over, so there may be fewer texts than entries in the list.
std::vector<std::string> StepTexts(const Zentri::Command::C3DInputList& list) {
    std::vector<std::string> texts;
    for (C3DInput* step : list.steps)
        if (step != nullptr)
            texts.push_back(step->Format(false));
    return texts;
}

} // namespace

CKORVEXDoc::CKORVEXDoc(CKORVEXApp& app) : app_(app) {
    // The simulator's keyword file lies two folders above the program folder.
    const std::string exeDir = app_.GetExeDir();
    const CFabrionKeyFile keyFile(GetParentFolder(GetParentFolder(exeDir)) + "fabrion.key");
    if (!keyFile.ReadMaterialNames(materials))
        materials.assign(FALLBACK_MATERIALS.begin(), FALLBACK_MATERIALS.end());
    // The program has one document; the first one made is the active one.
    if (app_.GetDocument() == nullptr)
        app_.SetDocument(this);
}

CKORVEXDoc::~CKORVEXDoc() {
    // Only the registered document takes itself out: one that was made later, while another was
    // active, must not unregister that one when it goes.
    if (app_.GetDocument() == this)
        app_.SetDocument(nullptr);
}

void CKORVEXDoc::SetPathName(const std::string& path, bool addToRecentFiles) {
    path_ = path;
    if (addToRecentFiles)
        app_.AddToRecentFileList(path);
}

// Empties the contents but leaves the path and the modified flag alone, which OnNewDocument resets
// itself. The undo history is left without a first step, so OnNewDocument calls StartFreshHistory
// afterwards.
void CKORVEXDoc::ResetContents() {
    cutFile.Reset();
    editedLayout.Clear();
    cutPlanes.Clear();
    resultLayout.Clear();
    foreignSet_.clear();
    ruler.Reset();
    steps.Clear();
    // GetLayerColor rotates the pool; refilling it makes each fresh document hand out its colours
    // from the beginning again.
    FillColourPool(colourPool);
    importTarget = false;
    importedLayout.Clear();
    gdsImport = true;
    meshSegments.clear();
    crossSectionLayout.Clear();
    undoHistory.Clear();
    ruler.shown = true;
    processedView = 0;
    processedLayout.Clear();
    unprocessedLayout.Clear();
    processedBase_.Clear();
    unprocessedBase_.Clear();
    savedLayout_.Clear();
    for (CCutFile::Layers& entries : viewEntries_)
        entries.clear();
    gdsExportMark.clear();
}

void CKORVEXDoc::ClearProjectSteps() {
    steps.Clear();
    cutFile.SetMixCoord(false);
}

void CKORVEXDoc::ApplyMaskLayerVisibility() {
    for (auto& [number, layer] : editedLayout.layers) {
        const auto mask = cutFile.FindLayer(number);
        // A layer without an entry in the project file is hidden, whereas ApplyMaskLayerPolarities
        // leaves the polarity of such a layer as it is.
        layer.SetVisible(mask != cutFile.GetLayers().end() && mask->used);
    }
}

void CKORVEXDoc::ApplyMaskLayerPolarities() {
    for (auto& [number, layer] : editedLayout.layers)
        if (const auto mask = cutFile.FindLayer(number); mask != cutFile.GetLayers().end())
            layer.polarity = mask->polarity;
}

// Drops the entries whose layer is gone from the layout and sets the used flag of the rest from
// `used`. A layer that has no entry gets none here.
void CKORVEXDoc::UpdateCutFileLayers(const std::set<int>& used) {
    auto& layers = cutFile.GetLayers();
    std::erase_if(layers, [this](const CMaskLayer& mask) {
        return editedLayout.layers.count(mask.layerNumber) == 0;
    });
    for (CMaskLayer& mask : layers)
        mask.used = used.count(mask.layerNumber) != 0;
}

void CKORVEXDoc::ShowLayers(const std::set<int>& numbers) {
    resultLayout.SetVisibleLayers(numbers);
    editedLayout.SetVisibleLayers(numbers);
}

// Prefers the colour of a layer that has polygons: the edited layout's, or the imported one's when
// the edited layout lacks the number and an import is the target. Otherwise the pool gives one. A
// pool colour is not remembered for the number, so asking twice can give two colours;
// KeepLayersWithoutPolygons therefore stores the answer in the layer.
COLORREF CKORVEXDoc::GetLayerColor(int layerNumber) {
    auto ownColour = [layerNumber](const CLayerMap& layout, COLORREF& colour) {
        const auto found = layout.layers.find(layerNumber);
        if (found == layout.layers.end() || found->second.polygons.empty())
            return false;
        colour = found->second.GetColor();
        return true;
    };
    COLORREF colour = 0;
    // A layer present here but without polygons goes straight to the pool; the imported layout is
    // not asked, even if it has the same number.
    if (editedLayout.layers.count(layerNumber) != 0) {
        if (ownColour(editedLayout, colour))
            return colour;
    } else if (importTarget && ownColour(importedLayout, colour)) {
        return colour;
    }
    if (colourPool.empty())
        return 0;
    colour = colourPool.front();
    colourPool.pop_front();
    colourPool.push_back(colour);
    return colour;
}

int CKORVEXDoc::GetMaxLayerNumber() const {
    // The layers are ordered by number, so the last key is the highest. 0 stands for an empty
    // layout as well as for one whose highest layer is 0.
    return editedLayout.layers.empty() ? 0 : editedLayout.layers.rbegin()->first;
}

bool CKORVEXDoc::GetLayoutExtents(float& xmin, float& xmax, float& ymin, float& ymax) const {
    double x0, x1, y0, y1;
    const bool any = editedLayout.GetExtents(x0, x1, y0, y1, false);
    xmin = static_cast<float>(x0);
    xmax = static_cast<float>(x1);
    ymin = static_cast<float>(y0);
    ymax = static_cast<float>(y1);
    return any;
}

void CKORVEXDoc::FitViewToLayout() {
    if (views_ == nullptr)
        return;
    // Starts from an inverted box, its minimum at the largest float and its maximum at the lowest,
    // so that any real coordinate replaces the bounds.
    double xmin = std::numeric_limits<float>::max(), ymin = xmin;
    double xmax = -xmin, ymax = -xmin;
    editedLayout.GetExtents(xmin, xmax, ymin, ymax, false);
    cutFile.ExtendByArea(xmin, xmax, ymin, ymax);
    double xStretch = 1.0, yStretch = 1.0;
    const double height = ymax - ymin;
    // Keeps long, thin layouts readable by bringing the proportions to at most 10 to 1. 1000 by 20
    // has ratio 50 and gets yStretch 5; 20 by 1000 has ratio 0.02 and gets xStretch 5. A zero
    // height or width would divide by zero and keeps both factors at 1.
    if (height != 0.0) {
        const double ratio = (xmax - xmin) / height;
        if (ratio > 10.0)
            yStretch = ratio / 10.0;
        else if (ratio < 0.1 && ratio > 0.0)
            xStretch = 1.0 / (10.0 * ratio);
    }
    views_->SetDrawingExtents(xmin, xmax, ymin, ymax, xStretch, yStretch);
    views_->InvalidateLayoutView(false);
}

// The polygon-text name of the project follows the layout shown between the project's
// polygon text and its processed copy; the name keeps its extension. A layout without a
// file, or named after any other file, leaves the name as it is.
void CKORVEXDoc::NamePolygonTextAfter(const CStoredLayout& layout) {
    const std::string name = FileNameOf(layout.fileName);
    const std::string current = cutFile.GetGdsTxtFile();
    // Either name can be the processed one, depending on the direction of the switch, so the pair
    // is tested both ways.
    if (!name.empty() && !current.empty() &&
        (results::ProcessedName(name) == current || name == results::ProcessedName(current)))
        cutFile.SetGdsTxtFile(name);
}

void CKORVEXDoc::OnProcessedView() {
    // The layout and its layer entries are put aside before editedLayout is overwritten below. If
    // the processed view is already shown, editedLayout is not the preview's, and storing it would
    // overwrite the preview's copy.
    if (processedView == 0) {
        unprocessedLayout = editedLayout;
        viewEntries_[0] = cutFile.GetLayers();
    }
    processedView = 1;
    NamePolygonTextAfter(processedLayout);
    editedLayout = processedLayout.Unpack();
    // Slot 1 holds the layer entries put aside when this view was last left, slot 0 those of the
    // preview.
    twoviews::TickShownLayers(cutFile, editedLayout, viewEntries_[1]);
    // Undo works within the layout shown: none of the other view's states comes back.
    StartFreshHistory();
    ShowOtherLayout();
}

// Points at the member itself, not a copy: FinishSave compares the address to leave that view out
// when it gives both views the saved layout. It has to be asked before the bases are replaced,
// since the answer is measured against them.
CStoredLayout* CKORVEXDoc::OtherViewWithUnsavedEdit() {
    CStoredLayout& other = processedView == 1 ? unprocessedLayout : processedLayout;
    const CStoredLayout& base = processedView == 1 ? unprocessedBase_ : processedBase_;
    // A view never shown since its base shares the base's stored layers.
    if (other.layers == base.layers)
        return nullptr;
    // Separately stored layers may still be equal, as after a switch without an edit, so the
    // polygon texts decide.
    return other.Unpack().FormatGdsText() == base.Unpack().FormatGdsText() ? nullptr : &other;
}

// The mirror of OnProcessedView: the processed layout is put aside only when it is the one shown,
// then the preview's layout, name and entries come back.
void CKORVEXDoc::OnPreviewView() {
    if (processedView == 1) {
        processedLayout = editedLayout;
        viewEntries_[1] = cutFile.GetLayers();
    }
    processedView = 0;
    editedLayout = unprocessedLayout.Unpack();
    NamePolygonTextAfter(unprocessedLayout);
    twoviews::TickShownLayers(cutFile, editedLayout, viewEntries_[0]);
    StartFreshHistory();
    ShowOtherLayout();
}

bool CKORVEXDoc::MaySaveOverOtherViewSave() {
    // The base belongs to the view now shown, the one about to be saved, whereas
    // OtherViewWithUnsavedEdit takes the base of the view not shown.
    const CStoredLayout& base = processedView == 1 ? processedBase_ : unprocessedBase_;
    const std::string takenBack = twoviews::TakenBackText(base, savedLayout_, editedLayout);
    if (takenBack.empty())
        return true;
    const std::string saving = processedView == 1 ? "Processed View" : "Preview View";
    const std::string other = processedView == 1 ? "Preview View" : "Processed View";
    // Any answer but Yes counts as a refusal, and MayStartSave then puts the document back and
    // writes nothing.
    return platform::ShowMessage(twoviews::TakeBackQuestion(saving, other, takenBack),
                                 platform::MessageKind::YesNo,
                                 platform::MessageIcon::Warning) == platform::IDYES;
}

std::set<int> CKORVEXDoc::GetLayerListNumbers() const {
    // With a window, its layer grid decides. Without one, the layout's layers are joined with the
    // project file's entries, as either may hold a number that the other lacks.
    if (views_ != nullptr)
        return views_->GetAllMaskLayers();
    std::set<int> numbers;
    editedLayout.GetLayerNumbers(numbers, true);
    for (const CMaskLayer& mask : cutFile.GetLayers())
        numbers.insert(mask.layerNumber);
    return numbers;
}

int CKORVEXDoc::GetSingleSelectedLayer() const {
    if (views_ == nullptr)
        return -1;
    const std::set<int> selected = views_->GetSelectedMaskLayers();
    // -1 covers no window, no selection and several selected layers alike.
    return selected.size() == 1 ? *selected.begin() : -1;
}

void CKORVEXDoc::RefreshLayerList() {
    if (views_ != nullptr)
        views_->RefreshLayerGrid();
}

// Joins the layer snapshot and the project's own undo command into one step, so that a single Undo
// takes back both and they can not drift apart.
std::unique_ptr<undo::MultiCommand> CKORVEXDoc::MakeUndoStep(const CStoredLayout& stored) {
    auto step = MakeLayerSnapshot(stored, editedLayout);
    step->Add(std::make_unique<CProjectUndoCommand>(*this));
    return step;
}

void CKORVEXDoc::SaveUndoSnapshot() {
    undoHistory.Push(MakeUndoStep(CStoredLayout(editedLayout)));
}

// To be called after the change: the step pushed holds the state as it now is, not the one before.
void CKORVEXDoc::RecordChange() {
    SetModifiedFlag();
    SaveUndoSnapshot();
}

// Replaces the current step instead of adding one, so what it takes in gets no Undo of its own.
// TakeWhatIsSaved uses it for the grid's values and the default steps.
void CKORVEXDoc::RecordInCurrentStep() {
    undoHistory.ReplaceCurrent(MakeUndoStep(CStoredLayout(editedLayout)));
}

// Leaves the present state as the only step. The returned copy is the one the step was made from;
// ShowOpenedProject gives it to both views and their bases, so they share its layers and
// OtherViewWithUnsavedEdit can answer without comparing texts.
CStoredLayout CKORVEXDoc::StartFreshHistory() {
    undoHistory.Clear();
    CStoredLayout stored(editedLayout);
    undoHistory.Push(MakeUndoStep(stored));
    return stored;
}

void CKORVEXDoc::DeleteLayers(const std::set<int>& numbers) {
    // Undo returns to exactly what is shown now, with what changed since the last step.
    RecordInCurrentStep();
    for (int number : numbers) {
        editedLayout.layers.erase(number);
        // The entry goes with the layer: one left in the project file would bring the layer back
        // empty at the next open, through KeepLayersWithoutPolygons.
        std::erase_if(cutFile.GetLayers(),
                      [number](const CMaskLayer& entry) { return entry.layerNumber == number; });
    }
    SetModifiedFlag();
    SaveUndoSnapshot();
    if (views_ != nullptr)
        views_->ReloadProcessPanel();
}

void CKORVEXDoc::Undo() {
    if (!undoHistory.CanUndo())
        return;
    // Emptied first so that no layer of the present state is left beside those of the step. This
    // is why CanUndo is asked before: with no step to restore, the layout would stay empty.
    editedLayout.layers.clear();
    undoHistory.Undo(1);
    // What a save would write has changed back: closing asks to save it.
    SetModifiedFlag();
    ShowHistoryStep();
}

void CKORVEXDoc::Redo() {
    if (!undoHistory.CanRedo())
        return;
    editedLayout.layers.clear();
    undoHistory.Redo();
    SetModifiedFlag();
    ShowHistoryStep();
}

void CKORVEXDoc::ShowHistoryStep() {
    if (views_ == nullptr)
        return;
    views_->RefreshLayerGrid();
    views_->InvalidateLayoutView(false);
    views_->ReloadProcessPanel();
    views_->ReloadCutFileSheet();
}

void CKORVEXDoc::ShowOtherLayout() {
    if (views_ == nullptr)
        return;
    // The selection was made in the layout that has just been replaced, so it is dropped before
    // anything is redrawn.
    views_->ClearLayoutSelection();
    // The layer list shows the layers and ticks of the layout now shown.
    views_->RefreshLayerGrid();
    views_->InvalidateLayoutView(true);
    views_->ReloadProcessPanel();
}

std::vector<std::string> CKORVEXDoc::GetProjectStepTexts() const {
    return StepTexts(steps);
}

std::map<int, std::vector<std::string>> CKORVEXDoc::GetLayerStepTexts() const {
    std::map<int, std::vector<std::string>> texts;
    // A layer without steps still gets its number, with an empty list.
    for (const auto& [number, layer] : editedLayout.layers)
        texts[number] = StepTexts(layer.steps);
    return texts;
}

std::map<int, std::string> CKORVEXDoc::GetEmptyLayerLooks() const {
    std::map<int, std::string> looks;
    for (const auto& [number, layer] : editedLayout.layers)
        if (layer.polygons.empty()) {
            // Works on a copy, so the layout stays as it is; the copy takes its number from the
            // map key, which is what the layer is filed under.
            CLayoutLayer look = layer;
            look.SetLayerNumber(number);
            looks[number] = CLayerMap::FormatLayerLook(look);
        }
    return looks;
}

// Neither marks the document modified nor records an undo step; the same holds for
// AppendLayerStep.
void CKORVEXDoc::AppendProjectStep(const std::string& text) {
    steps.steps.push_back(Create3DInput(text));
}

bool CKORVEXDoc::AppendLayerStep(int layerNumber, const std::string& text) {
    const auto found = editedLayout.layers.find(layerNumber);
    // An unknown layer is refused, not created. OnOpenDocument therefore adds the layers without
    // polygons before it reads the process steps.
    if (found == editedLayout.layers.end())
        return false;
    found->second.steps.steps.push_back(Create3DInput(text));
    return true;
}
