// The layout view's context menu 164, the hit test of the mixed-coordinate blocks, the
// polygon commands and the preview's save and cut.
#include "app/editing/layout_editor.h"

#include "app/document/korvex_doc.h"
#include "app/document/workflow/process_preview.h"
#include "app/editing/command_table.h"
#include "app/editing/layer_list.h"
#include "app/editing/polygon_fit.h"
#include "app/model/string_utils.h"
#include "platform/message_box.h"
#include "platform/process_runner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

using namespace command;
using Zentri::Drawing::CMyPoint;

namespace {

// A number at the start of the text; 0 when there is none.
double LeadingNumber(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The most copies one "Repeat shapes" makes: far more than a layout is drawn with, and few
// enough for the window to hold and draw.
constexpr int REPEAT_COPY_LIMIT = 100000;

// A count of copies in full ("%.0f"), however large.
std::string FormatCount(double count) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", count);
    return text;
}

// Pasting into a layer that the layout lacks is refused with a message; true then.
bool RefuseMissingLayer(const CKORVEXDoc& document, int layer) {
    if (document.editedLayout.layers.count(layer) != 0)
        return false;
    platform::ShowMessage("The layout has no layer " + std::to_string(layer) +
                          ", nothing is pasted!");
    return true;
}

// The confirmation of "Delete polygon", with the number of polygons that will go.
std::string DeletePolygonsQuestion(std::size_t count) {
    return "The selected polygons will be deleted from its layer, are you sure?\n\n" +
           std::to_string(count) + (count == 1 ? " polygon" : " polygons") + " will be deleted.";
}

} // namespace

// --- context menu 164 ---

void CLayoutEditor::ShowContextMenu(const MouseInput& input) {
    ForgetHiddenPolygons();
    if (selection.empty())
        PickAtPoint(input.x, input.y, (input.modifiers & MouseInput::CTRL) != 0);
    const unsigned chosen = TrackContextMenu(ContextMenuDisabledItems(), input.x, input.y);
    if (chosen != 0)
        PostCommand(chosen);
}

std::set<unsigned> CLayoutEditor::ContextMenuDisabledItems() {
    // "Add new block" and "Modify block" are inactive in the resource.
    std::set<unsigned> disabled = {ADD_NEW_BLOCK, MODIFY_BLOCK};
    if (document && document->cutFile.HasMixCoord()) {
        disabled.erase(ADD_NEW_BLOCK);
        if (HitTestBlocks(rightClickX, rightClickY) != 0) {
            disabled.erase(MODIFY_BLOCK);
            Invalidate();
        }
    }
    if (!selection.empty() || !clipboard.empty()) {
        if (clipboard.empty())
            disabled.insert({PASTE_POLYGONS, PASTE_POLYGONS_TO});
        if (selection.empty())
            disabled.insert({REPEAT_SHAPES, CLEAR_POLYGON_SELECTION});
        if (selection.size() >= 2)
            disabled.insert(POLYGON_PROPERTIES);
    }
    return disabled;
}

int CLayoutEditor::HitTestBlocks(double x, double y) {
    if (!document)
        return 0;
    const std::vector<CCutSegmentEnd>& records = document->cutFile.GetCutSegmentEnds();
    // Ends that belong to no section of the cut path make no blocks.
    if (std::any_of(records.begin(), records.end(),
                    [](const CCutSegmentEnd& end) { return end.value < 1; }))
        return 0;
    std::vector<CMyPoint> points;
    int block = 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const bool last = i + 1 == records.size();
        if (records[i].value == block || last) {
            points.emplace_back(records[i].x, records[i].y, 0.0);
            if (!last)
                continue;
        }
        // The points come in pairs, one on each side of the cut path: the even ones in
        // order, then the odd ones back, go round the block.
        std::vector<CMyPoint> outline;
        for (std::size_t k = 0; k < points.size(); k += 2)
            outline.push_back(points[k]);
        for (std::size_t k = points.size() - points.size() % 2; k >= 2; k -= 2)
            outline.push_back(points[k - 1]);
        if (outline.size() >= 3 &&
            Zentri::Drawing::PointInPolygon(outline.data(), outline.size(), CMyPoint(x, y))) {
            currentBlock = block;
            blockOutline = outline;
            return block;
        }
        ++block;
        points.clear();
        // Neighbouring blocks share their boundary pair.
        for (std::size_t k = i >= 2 ? i - 2 : 0; k <= i; ++k)
            points.emplace_back(records[k].x, records[k].y, 0.0);
    }
    return 0;
}

// --- commands ---

bool CLayoutEditor::IsCommandEnabled(unsigned id) const {
    switch (id) {
    case PASTE_POLYGONS:
    case PASTE_POLYGONS_TO:
        return !clipboard.empty();
    case POLYGON_PROPERTIES:
        return selection.size() <= 1;
    case FABRION_COMMAND:
        return appMode != 1 && document && !document->IsLayoutEmpty();
    case CLOSE_POLYLINE:
        return (editMode & editmode::POLYGON) != 0 && drawingPolygon.closed == 0 &&
               drawingPolygon.size() >= 4;
    case CANCEL_POLYLINE:
        return (editMode & editmode::POLYGON) != 0 && drawingPolygon.size() >= 2 &&
               drawingPolygon.closed == 0;
    default:
        return true;
    }
}

bool CLayoutEditor::RunCommand(unsigned id) {
    // A layer hidden since the selection was made (through Undo, too) is not acted on.
    ForgetHiddenPolygons();
    switch (id) {
    case COPY_POLYGONS:
        CopyPolygons();
        break;
    case PASTE_POLYGONS:
        PastePolygons();
        break;
    case PASTE_POLYGONS_TO:
        PastePolygonsTo();
        break;
    case REPEAT_SHAPES:
        RepeatShapes();
        break;
    case MOVE_SHAPES:
        MoveShapes();
        break;
    case DELETE_POLYGON:
        DeletePolygons();
        break;
    case CLEAR_POLYGON_SELECTION:
        selection.clear();
        Invalidate();
        break;
    case LAYER_PROPERTIES:
        OpenPropertySheet(1);
        break;
    case POLYGON_PROPERTIES:
        OpenPropertySheet(0);
        break;
    case FABRION_COMMAND:
        OpenPropertySheet(2);
        break;
    case ADD_START_POINT:
        AddStartPoint();
        break;
    case ADD_NEW_BLOCK:
        RunGenerateCut(0, 1);
        break;
    case MODIFY_BLOCK:
        RunGenerateCut(currentBlock, 2);
        break;
    case DELETE_LAST_BLOCK:
        RunGenerateCut(currentBlock, 3);
        break;
    case CLOSE_POLYLINE:
        ClosePolyline();
        break;
    case CANCEL_POLYLINE:
        CancelPolyline();
        Invalidate();
        break;
    case PONTREL:
        OpenPontrel();
        break;
    default:
        return false;
    }
    return true;
}

void CLayoutEditor::CopyPolygons() {
    clipboard.clear();
    for (const auto& [layer, index] : selection)
        if (const CPolyline* polygon = FindPolygon(layer, index))
            clipboard.emplace(layer, *polygon);
}

bool CLayoutEditor::GetClipboardCentre(double& x, double& y) const {
    bool any = false;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    for (const auto& [layer, polygon] : clipboard) {
        double l, r, b, t;
        if (!polygon.GetExtents(l, r, b, t))
            continue;
        if (!any) {
            xMin = l, xMax = r, yMin = b, yMax = t;
            any = true;
        }
        xMin = std::min(xMin, l), xMax = std::max(xMax, r);
        yMin = std::min(yMin, b), yMax = std::max(yMax, t);
    }
    if (!any)
        return false;
    x = (xMin + xMax) / 2;
    y = (yMin + yMax) / 2;
    return true;
}

std::pair<double, double> CLayoutEditor::PasteOffset(double x, double y, bool asOffset) const {
    double centreX = 0, centreY = 0;
    if (!asOffset && GetClipboardCentre(centreX, centreY))
        return {x - centreX, y - centreY};
    return {x, y};
}

std::string CLayoutEditor::PasteProblem(std::pair<double, double> offset) const {
    for (const auto& [ownLayer, polygon] : clipboard) {
        CPolyline copy = polygon;
        copy.Offset(offset.first, offset.second);
        if (std::string problem = PolygonFitProblem(copy, *document); !problem.empty())
            return problem;
    }
    return {};
}

bool CLayoutEditor::PasteClipboard(double x, double y, int layer, bool asOffset) {
    if (clipboard.empty() || !document)
        return false;
    const auto [dx, dy] = PasteOffset(x, y, asOffset);
    if (const std::string problem = PasteProblem({dx, dy}); !problem.empty()) {
        platform::ShowMessage(problem);
        return false;
    }
    bool shown = false;
    for (const auto& [ownLayer, polygon] : clipboard) {
        const int target = layer == -1 ? ownLayer : layer;
        const auto found = document->editedLayout.layers.find(target);
        if (found == document->editedLayout.layers.end())
            continue;
        CPolyline copy = polygon;
        copy.Offset(dx, dy);
        found->second.SetColor(document->GetLayerColor(target));
        found->second.AddPolygon(std::move(copy));
        // A copy is pasted where it can be seen: a hidden layer is shown with it.
        if (!found->second.visible) {
            found->second.SetVisible(true);
            if (const auto entry = document->cutFile.FindLayer(target);
                entry != document->cutFile.GetLayers().end())
                entry->used = true;
            shown = true;
        }
    }
    document->SetModifiedFlag();
    if (shown)
        document->RefreshLayerList();
    Invalidate();
    return true;
}

void CLayoutEditor::PastePolygons() {
    if (!document)
        return;
    // Copies of a layer deleted since the copy have nowhere to go.
    for (const auto& [layer, polygon] : clipboard)
        if (RefuseMissingLayer(*document, layer))
            return;
    if (PasteClipboard(rightClickX, rightClickY, -1, false))
        document->SaveUndoSnapshot();
}

void CLayoutEditor::PastePolygonsTo() {
    if (clipboard.empty() || !document || !dialogs)
        return;
    double centreX = 0, centreY = 0;
    GetClipboardCentre(centreX, centreY);
    PasteToValues values;
    values.centreX = DoubleToString(centreX);
    values.centreY = DoubleToString(centreY);
    values.targetX = DoubleToString(rightClickX);
    values.targetY = DoubleToString(rightClickY);
    values.layer = clipboard.begin()->first;
    const auto answer = dialogs->PastePolygonsTo(values);
    if (!answer || RefuseMissingLayer(*document, answer->layer))
        return;
    if (PasteClipboard(LeadingNumber(answer->targetX), LeadingNumber(answer->targetY),
                       answer->layer, false))
        document->SaveUndoSnapshot();
}

void CLayoutEditor::RepeatShapes() {
    if (selection.empty() || !document || !dialogs)
        return;
    CopyPolygons();
    const auto answer = dialogs->RepeatShape(selection.begin()->first);
    if (!answer || RefuseMissingLayer(*document, answer->layer))
        return;
    // One row along x and one column along y from the originals, all in one layer: only as
    // many copies as the window holds, and only when the farthest of each still fits the
    // project (the nearer ones lie between it and the originals).
    const double copies = (double(answer->xCount) + answer->yCount) * double(clipboard.size());
    if (copies > REPEAT_COPY_LIMIT) {
        platform::ShowMessage("Repeat shapes would make " + FormatCount(copies) +
                              " copies: it makes at most " + std::to_string(REPEAT_COPY_LIMIT) +
                              " at once, each a polygon that the window holds and the "
                              "project's GDSII file keeps.");
        return;
    }
    for (const auto& farthest : {std::pair{double(float(answer->xCount) * answer->xPitch), 0.0},
                                 std::pair{0.0, double(float(answer->yCount) * answer->yPitch)}})
        if (const std::string problem = PasteProblem(farthest); !problem.empty()) {
            platform::ShowMessage(problem);
            return;
        }
    for (int i = 1; i <= answer->xCount; ++i)
        PasteClipboard(double(float(i) * answer->xPitch), 0, answer->layer, true);
    for (int j = 1; j <= answer->yCount; ++j)
        PasteClipboard(0, double(float(j) * answer->yPitch), answer->layer, true);
    document->SaveUndoSnapshot();
    Invalidate();
}

void CLayoutEditor::MoveShapes() {
    if (selection.empty() || !document || !dialogs)
        return;
    CopyPolygons();
    const auto answer = dialogs->MoveShapes();
    if (!answer)
        return;
    for (const auto& [layer, index] : selection)
        if (const CPolyline* polygon = FindPolygon(layer, index)) {
            CPolyline copy = *polygon;
            copy.Offset(answer->dx, answer->dy);
            if (const std::string problem = PolygonFitProblem(copy, *document); !problem.empty()) {
                platform::ShowMessage(problem);
                return;
            }
        }
    std::set<int> moved;
    for (const auto& [layer, index] : selection)
        if (FindPolygon(layer, index)) {
            CLayoutLayer& owner = document->editedLayout.layers.at(layer);
            owner.polygons[std::size_t(index)].Offset(answer->dx, answer->dy);
            moved.insert(layer);
        }
    for (int layer : moved)
        document->editedLayout.layers.at(layer).RecomputeExtents();
    document->SetModifiedFlag();
    document->SaveUndoSnapshot();
    // A save from the pane must never put a moved polygon back where it was.
    ReloadStepPane(moved);
    Invalidate();
}

void CLayoutEditor::DeletePolygons() {
    std::map<int, std::set<int, std::greater<int>>> doomed;
    std::size_t count = 0;
    for (const auto& [layer, index] : selection)
        if (FindPolygon(layer, index) && doomed[layer].insert(index).second)
            ++count;
    if (platform::ShowMessage(DeletePolygonsQuestion(count), platform::MessageKind::OkCancel) !=
            platform::IDOK ||
        !document)
        return;
    for (const auto& [layer, indices] : doomed) {
        CLayoutLayer& owner = document->editedLayout.layers.at(layer);
        for (int index : indices) // highest first, so the lower indices stay valid
            owner.polygons.erase(owner.polygons.begin() + index);
        owner.RecomputeExtents();
    }
    selection.clear();
    document->SaveUndoSnapshot();
    document->SetModifiedFlag();
    for (const auto& [layer, indices] : doomed)
        StepPanePolygonsDeleted(layer, {indices.begin(), indices.end()});
    Invalidate();
}

void CLayoutEditor::OpenPropertySheet(int page) {
    if (!document)
        return;
    if (selection.empty())
        for (const auto& [number, layer] : document->editedLayout.layers)
            if (!layer.polygons.empty())
                selection.emplace(number, 0);
    const PolygonRef chosen = ChoosePolygon(selection.GetEntries());
    if (chosen.layer != 0 && dialogs) {
        LayerSheetRequest request;
        request.kind = LayerSheetRequest::ExistingLayer;
        request.layer = chosen.layer;
        request.polygonIndex = chosen.index;
        request.page = page;
        if (const CPolyline* polygon = FindPolygon(chosen.layer, chosen.index))
            request.polygon = *polygon;
        // The sheet's OK has loaded the process-step pane with the layer it left.
        if (dialogs->LayerProperties(*document, request))
            document->RefreshLayerList();
    }
    selection.clear();
}

void CLayoutEditor::RunGenerateCut(int block, int mode) {
    if (dialogs)
        dialogs->GenerateCut(block, mode, rightClickX, rightClickY);
}

void CLayoutEditor::AddStartPoint() {
    if (!document || !dialogs)
        return;
    // A cancelled or refused start point leaves the flag as it was: set over a file without
    // a start line, it would have Save drop the top-view section with the area and cuts.
    const bool hadMixCoord = document->cutFile.HasMixCoord();
    document->cutFile.SetMixCoord(true);
    if (!dialogs->GenerateCut(1, 0, rightClickX, rightClickY)) {
        document->cutFile.SetMixCoord(hadMixCoord);
        return;
    }
    if (document->IsModified())
        document->OnFileSave();
    if (!document->IsModified())
        document->cutFile.SetMixCoord(true);
}

void CLayoutEditor::ClosePolyline() {
    if (!IsCommandEnabled(CLOSE_POLYLINE))
        return;
    drawingPolygon.Close();
    FinishDrawnPolygon();
}

void CLayoutEditor::OpenPontrel() {
    if (document == nullptr)
        return;
    const std::string folder = document->GetProgramFolder();
    const std::string program = folder + "Pontrel";
    std::error_code error;
    if (!std::filesystem::is_regular_file(program, error)) {
        platform::ShowMessage("The program " + program + " does not exist!");
        return;
    }
    platform::RunProgramInThread(program, {}, folder, 1);
}

bool CLayoutEditor::PreparePreview() {
    if (!document)
        return false;
    // A preview without its simulator saves, converts and copies nothing.
    if (const std::string missing = CProcessPreview::MissingSimulator(document->GetProgramFolder());
        !missing.empty()) {
        platform::ShowMessage(missing, platform::MessageKind::Ok, platform::MessageIcon::Warning);
        return false;
    }
    // The preview saves the project and converts it: a value the layout no longer allows is
    // refused first, and unsaved changes are saved only when the user agrees.
    if (!document->CheckConversionValues("Nothing was saved or converted") ||
        !document->MaySaveFor("Preview"))
        return false;
    const bool saved = document->OnFileSave();
    if (document->IsLayoutEmpty()) {
        platform::ShowMessage("Empty Project!");
        return false;
    }
    if (document->IsModified()) {
        platform::ShowMessage("Please save the project first!");
        return false;
    }
    // A Save that failed, and said so, ends the preview also when nothing was left unsaved.
    if (!saved)
        return false;
    if (layerList)
        layerList->SaveAndCut(0);
    // A conversion that failed has said so and left no result: nothing to preview.
    return document->HasCutResults();
}
