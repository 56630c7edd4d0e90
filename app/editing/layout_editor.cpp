/*
 * Turns mouse, key and tool input of the layout view into pans and zooms, selections, drawn
 * polygons, simulation areas and cuts. The bits of editMode decide what a press, move or release
 * means, and the document's own mouse flags for cuts and areas count as tools as well. Pixel
 * positions go through the view transform to world coordinates. The rubber band, the circle, the
 * arc and the polygon being drawn all share drawingPolygon, so it has to be consumed before it is
 * cleared. A finished shape goes to the layer sheet through FinishDrawnPolygon, while clicks and
 * drags in select mode fill the selection that the commands work on.
 */
#include "app/editing/layout_editor.h"

#include "app/document/korvex_doc.h"
#include "app/editing/command_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace command;
using Zentri::Drawing::CMyPoint;

namespace {

// Bits that make the view leave select mode.
constexpr unsigned TOOL_BITS = editmode::SIMULATION_AREA | editmode::ADD_CUT |
                               editmode::ZOOM_WINDOW | 0x10 | 0x20 | editmode::POLYGON |
                               editmode::RECTANGLE | editmode::CIRCLE | editmode::ARC |
                               editmode::ZOOM_MOUSE;

// Compares each axis on its own, in pixels and strictly below the limit, so the accepted region is
// a square around the point, not a circle.
bool WithinTolerance(int ax, int ay, int bx, int by) {
    return std::abs(ax - bx) < CLayoutEditor::CLOSING_TOLERANCE &&
           std::abs(ay - by) < CLayoutEditor::CLOSING_TOLERANCE;
}

} // namespace

// The selection holds layer numbers and polygon indices of the previous document, so it is emptied
// with the change. With a null document UpdateProjection returns at once and the view is only
// repainted.
void CLayoutEditor::SetDocument(CKORVEXDoc* newDocument) {
    document = newDocument;
    selection.clear();
    UpdateProjection();
    Invalidate();
}

// --- view transform ---

void CLayoutEditor::SetDrawingExtents(double xMin, double xMax, double yMin, double yMax) {
    transform.SetDrawingExtents(xMin, xMax, yMin, yMax);
}

void CLayoutEditor::SetStretch(double x, double y) {
    transform.stretchX = x;
    transform.stretchY = y;
}

// Zoom and pan are reset before the document fits the view, so that the fit does not start from
// the old zoom.
void CLayoutEditor::ZoomToFit() {
    if (!document)
        return;
    transform.ResetZoomAndPan();
    document->FitViewToLayout();
}

// Drops the view state that belongs to one layout: zoom, pan, tool, half-drawn shapes, block
// outline and clipboard. The selection is not touched here; SetDocument empties it.
void CLayoutEditor::ResetView() {
    transform.Reset();
    lastMouseX = lastMouseY = 0;
    panned = false;
    editMode = editmode::SELECT;
    // Nothing begun on the layout shown before is finished on another.
    CancelPolyline();
    arcClickCount = 0;
    currentBlock = 0;
    blockOutline.clear();
    clipboard.clear();
}

void CLayoutEditor::UpdateProjection() {
    if (!document)
        return;
    transform.UpdateWindow(ClientWidth(), ClientHeight());
    OnProjectionChanged();
}

// Stores the size only. The transform learns of a new size when UpdateProjection runs.
void CLayoutEditor::SetClientSize(int width, int height) {
    clientWidth = width;
    clientHeight = height;
}

void CLayoutEditor::ScreenToWorld(int x, int y, double& wx, double& wy) const {
    transform.ScreenToWorld(x, y, ClientWidth(), ClientHeight(), wx, wy);
}

void CLayoutEditor::WorldToScreen(double x, double y, int& sx, int& sy) const {
    transform.WorldToScreen(x, y, ClientWidth(), ClientHeight(), sx, sy);
}

// World y grows upwards and screen y downwards, so the top left pixel comes from xMin with yMax
// and the bottom right one from xMax with yMin.
void CLayoutEditor::WorldRectToScreen(double xMin, double xMax, double yMin, double yMax, int& left,
                                      int& top, int& right, int& bottom) const {
    WorldToScreen(xMin, yMax, left, top);
    WorldToScreen(xMax, yMin, right, bottom);
}

// Takes over zoom, stretch and pan alone. Drawing extents set through SetDrawingExtents stay those
// of this view.
void CLayoutEditor::RestoreZoomAndPan(const CViewTransform& other) {
    transform.zoomX = other.zoomX;
    transform.zoomY = other.zoomY;
    transform.stretchX = other.stretchX;
    transform.stretchY = other.stretchY;
    transform.panX = other.panX;
    transform.panY = other.panY;
}

double CLayoutEditor::GetUnitsPerPixelX() const {
    return transform.UnitsPerPixelX(ClientWidth(), ClientHeight());
}

double CLayoutEditor::GetUnitsPerPixelY() const {
    return transform.UnitsPerPixelY(ClientWidth(), ClientHeight());
}

// --- tools ---

bool CLayoutEditor::IsSelectMode() const {
    // Select mode is the absence of a tool, not the presence of the SELECT bit. The two document
    // flags below can end it even when no tool bit is set.
    if ((editMode & TOOL_BITS) != 0)
        return false;
    if (document && document->IsAddCutWithMouse())
        return false;
    return !(document && document->IsSetAreaWithMouse());
}

// Brings the SELECT bit in line with IsSelectMode. The tool setters put the bit in together with
// their tool and rely on this call to take it out again when the tool excludes selecting.
void CLayoutEditor::KeepSelectBitOnlyInSelectMode() {
    if (IsSelectMode())
        editMode |= editmode::SELECT;
    else
        editMode &= ~editmode::SELECT;
}

// Works as a toggle: choosing the active tool again returns to plain select mode. The assignment
// replaces the whole mask, so at most one tool set this way is active, and the converter bits of
// SetConverterMode go with it.
void CLayoutEditor::SetToolMode(unsigned bit, bool cancelPolygon) {
    editMode = (editMode & bit) != 0 ? editmode::SELECT : (bit | editmode::SELECT);
    KeepSelectBitOnlyInSelectMode();
    if (cancelPolygon)
        CancelPolyline();
}

// Unlike SetToolMode this does not toggle: a second call with the same bit leaves the tool on.
void CLayoutEditor::SetTool(unsigned bit) {
    editMode = bit | editmode::SELECT;
    KeepSelectBitOnlyInSelectMode();
}

bool CLayoutEditor::OnToolCommand(unsigned id) {
    switch (id) {
    case SELECT:
        editMode = editmode::SELECT;
        KeepSelectBitOnlyInSelectMode();
        return true;
    case ZOOM_WINDOW:
        SetToolMode(editmode::ZOOM_WINDOW, false);
        return true;
    case ZOOM_MOUSE:
        SetToolMode(editmode::ZOOM_MOUSE, false);
        return true;
    case SIMULATION_AREA:
        // Set directly and not through SetToolMode, so choosing the command again keeps the tool
        // active.
        editMode = editmode::SELECT | editmode::SIMULATION_AREA;
        KeepSelectBitOnlyInSelectMode();
        return true;
    case MASK_LOCATION:
        SetToolMode(editmode::MASK_LOCATION, false);
        selection.clear();
        return true;
    case DRAW_POLYGON:
        SetToolMode(editmode::POLYGON, true);
        return true;
    case DRAW_RECTANGLE:
        SetToolMode(editmode::RECTANGLE, true);
        return true;
    case DRAW_CIRCLE:
        SetToolMode(editmode::CIRCLE, true);
        return true;
    case DRAW_ARC:
        editMode =
            (editMode & editmode::ARC) != 0 ? editmode::SELECT : (editmode::ARC | editmode::SELECT);
        KeepSelectBitOnlyInSelectMode();
        // The click count and the points in drawingPolygon describe the same arc, so both are
        // reset together whether the tool goes on or off.
        arcClickCount = 0;
        CancelPolyline();
        return true;
    default:
        return false;
    }
}

// The two run bits exclude each other: setting one clears the other. The remaining bits, and with
// them the active tool, are kept.
void CLayoutEditor::SetConverterMode(bool viewsOnly) {
    if (viewsOnly)
        editMode = (editMode | editmode::VIEWS_RUN) & ~editmode::DECK_RUN;
    else
        editMode = (editMode | editmode::DECK_RUN) & ~editmode::VIEWS_RUN;
    KeepSelectBitOnlyInSelectMode();
}

void CLayoutEditor::CancelPolyline() {
    drawingPolygon.clear();
    drawingPolygon.closed = 0;
}

// --- mouse and keys ---

bool CLayoutEditor::IsDragBeyondTolerance() const {
    // Measures from the press to the position of the last mouse move. OnLButtonUp uses it to tell
    // a click from a drag.
    return !WithinTolerance(currentX, currentY, pressX, pressY);
}

// Remembers the press for the drag test and the rubber band. Only the arc tool acts on the press
// itself: the first click sets the centre, the second the start point and radius, and further left
// clicks change nothing, because the arc is finished by the right button.
void CLayoutEditor::OnLButtonDown(const MouseInput& input) {
    pressX = currentX = input.x;
    pressY = currentY = input.y;
    blockOutline.clear();
    if ((editMode & editmode::ARC) == 0)
        return;
    if (arcClickCount == 0) {
        ScreenToWorld(input.x, input.y, arcCentreX, arcCentreY);
        // The point also makes drawingPolygon non-empty, which OnMouseMove requires before it
        // draws the arc preview.
        drawingPolygon.emplace_back(arcCentreX, arcCentreY);
        arcClickCount = 1;
    } else if (arcClickCount == 1) {
        ScreenToWorld(input.x, input.y, arcSecondX, arcSecondY);
        drawingPolygon.emplace_back(arcSecondX, arcSecondY);
        arcClickCount = 2;
        Invalidate();
    }
}

// Handles one gesture per move, in this order: a right-button pan, the open polygon's moving
// vertex, then a left-button drag. The arc preview comes afterwards and on its own, so in arc mode
// it replaces a rubber band built by the same move.
void CLayoutEditor::OnMouseMove(const MouseInput& input) {
    currentX = input.x;
    currentY = input.y;
    ScreenToWorld(input.x, input.y, mouseX, mouseY);
    if ((input.buttons & MouseInput::RIGHT) != 0 &&
        !WithinTolerance(input.x, input.y, pressX, pressY)) {
        // The picture follows at the release.
        SetViewCursor(ViewCursor::Pan);
        // Adds the pixels since the previous move in world units: from x 100 to 110 at 0.5 units
        // per pixel, panX grows by 5. The y difference is reversed because screen y grows
        // downwards.
        transform.panX += (input.x - lastMouseX) * GetUnitsPerPixelX();
        transform.panY += (lastMouseY - input.y) * GetUnitsPerPixelY();
        panned = true;
    } else if ((editMode & editmode::POLYGON) != 0 && !drawingPolygon.empty()) {
        // The last vertex is a placeholder that follows the mouse; OnLButtonUp adds it with the
        // first click. Without it, this line would move a vertex the user has already set.
        drawingPolygon.back() = {mouseX, mouseY};
        Invalidate();
    } else if ((input.buttons & MouseInput::LEFT) != 0) {
        // Also built for the circle tool, where MakeCircle then overwrites it with a circle around
        // the press point through the mouse.
        BuildRubberBand();
        if ((editMode & editmode::CIRCLE) != 0) {
            double centreX, centreY;
            ScreenToWorld(pressX, pressY, centreX, centreY);
            drawingPolygon.MakeCircle(centreX, centreY,
                                      Zentri::Drawing::Distance(centreX, centreY, mouseX, mouseY),
                                      CIRCLE_VERTICES);
        }
        Invalidate();
    }
    if ((editMode & editmode::ARC) != 0 && !drawingPolygon.empty()) {
        if (arcClickCount == 1) {
            drawingPolygon.assign({{arcCentreX, arcCentreY}, {mouseX, mouseY}});
        } else if (arcClickCount == 2) {
            // The second click fixes the radius, so the mouse supplies only the third point of the
            // arc and does not change its size.
            const double radius =
                Zentri::Drawing::Distance(arcCentreX, arcCentreY, arcSecondX, arcSecondY);
            drawingPolygon.MakeArcFromPoints(arcCentreX, arcCentreY, arcSecondX, arcSecondY, mouseX,
                                             mouseY, radius, ARC_STEPS);
        }
        Invalidate();
    }
    // Updated on every move, whichever branch ran, so that the next pan step counts from here.
    lastMouseX = input.x;
    lastMouseY = input.y;
    ShowMousePosition(mouseX, mouseY);
    if (document && dialogs && dialogs->CutFileSheet().HasWindow() &&
        !document->IsAddCutWithMouse() && !document->IsSetAreaWithMouse())
        SetViewCursor(ViewCursor::Arrow);
}

// First finishes what the active tool was doing, then, if the view is in select mode, treats the
// release as a click or the end of a selection drag. The branches below use document unchecked
// because of this early return.
void CLayoutEditor::OnLButtonUp(const MouseInput& input) {
    if (!document)
        return;
    panned = false;
    double x, y;
    ScreenToWorld(input.x, input.y, x, y);
    if ((editMode & editmode::POLYGON) != 0) {
        // The size includes the vertex that follows the mouse. The first click stores two vertices
        // and each later one adds one, so size 4 means three placed vertices and the follower: the
        // earliest click that can close the outline.
        if (drawingPolygon.size() >= 4) {
            const auto first = drawingPolygon.front();
            // The pixel tolerance is converted to world units per axis, so the closing distance
            // looks the same on the screen at any zoom.
            const auto nearFirst = [&](double px, double py) {
                return std::fabs(px - first.x) < CLOSING_TOLERANCE * GetUnitsPerPixelX() &&
                       std::fabs(py - first.y) < CLOSING_TOLERANCE * GetUnitsPerPixelY();
            };
            if (nearFirst(x, y)) {
                // The closing click is no vertex: the vertex that followed the mouse to it
                // goes, and the outline ends exactly on the first vertex.
                while (drawingPolygon.size() > 3 &&
                       nearFirst(drawingPolygon.back().x, drawingPolygon.back().y))
                    drawingPolygon.pop_back();
                // With A, B, C and a follower near A, the loop removes the follower and stops at
                // three vertices; adding the first one again gives A, B, C, A.
                drawingPolygon.push_back(first);
                drawingPolygon.Close();
                FinishDrawnPolygon();
            } else {
                drawingPolygon.emplace_back(x, y);
            }
        } else {
            drawingPolygon.emplace_back(x, y);
            if (drawingPolygon.size() == 1)
                drawingPolygon.emplace_back(x, y); // the vertex that follows the mouse
            else
                drawingPolygon.closed = 1; // the preview shows the closing edge
        }
        Invalidate();
    } else if ((editMode & editmode::RECTANGLE) != 0) {
        // A drag leaves the four corners of the rubber band here; a click without a move leaves
        // nothing, and no rectangle is made.
        if (drawingPolygon.size() >= 3)
            FinishDrawnPolygon();
        CancelPolyline();
        Invalidate();
    } else if ((editMode & editmode::ZOOM_WINDOW) != 0) {
        ZoomToRectangle();
    } else if ((editMode & editmode::CIRCLE) != 0) {
        // Must be set before the call below, which copies the polygon into the sheet's request.
        drawingPolygon.isCircle = 1;
        FinishDrawnPolygon();
        drawingPolygon.Reset();
    } else if ((editMode & editmode::SIMULATION_AREA) != 0 || document->IsSetAreaWithMouse()) {
        FinishSimulationArea();
    } else if ((editMode & editmode::MASK_LOCATION) != 0) {
        ShowMaskAtClick(input.x, input.y);
    } else if ((editMode & editmode::ADD_CUT) != 0 || document->IsAddCutWithMouse()) {
        AddCutAtMouse();
    }

    // The mode is read again because FinishDrawnPolygon may just have returned to select mode, and
    // the same release then continues here. After a drawn rectangle the band is already cleared,
    // so SelectInRectangle returns on its size and leaves the selection alone.
    if (!IsSelectMode())
        return;
    if (IsDragBeyondTolerance()) {
        FinishSelectRectangle();
        return;
    }
    const bool ctrl = (input.modifiers & MouseInput::CTRL) != 0;
    PickAtPoint(input.x, input.y, ctrl);
    if (selection.empty())
        return;
    // Taken before the question below. With Ctrl the selection is being built up piece by piece,
    // so it must not be reduced to the polygon chosen for the step pane.
    const bool severalUnderClick = !ctrl && selection.size() > 1;
    const PolygonRef chosen = ChoosePolygon(selection.GetEntries());
    if (chosen.layer == 0)
        return;
    // A plain click over several layers: the polygon chosen in "Layer select" alone is
    // selected and highlighted, so that Delete, move and the sheet act on it only.
    if (severalUnderClick) {
        SelectPolygon(chosen.layer, chosen.index);
        Invalidate();
    }
    LoadStepPane(chosen.layer, chosen.index);
}

// In polygon mode a double click finishes an open outline. Otherwise it picks again at the point
// and opens the sheet on page 1, the page that the "Layer properties" command uses.
// OpenPropertySheet empties the selection when it is done.
void CLayoutEditor::OnLButtonDblClk(const MouseInput& input) {
    if ((editMode & editmode::POLYGON) != 0 && drawingPolygon.size() >= 4 &&
        drawingPolygon.closed == 0) {
        drawingPolygon.Close();
        FinishDrawnPolygon();
        Invalidate();
        return;
    }
    PickAtPoint(input.x, input.y, (input.modifiers & MouseInput::CTRL) != 0);
    if (!selection.empty())
        OpenPropertySheet(1);
}

void CLayoutEditor::OnRButtonDown(const MouseInput& input) {
    pressX = currentX = input.x;
    pressY = currentY = input.y;
    // The pan counts from the press, whether or not a move came before it.
    lastMouseX = input.x;
    lastMouseY = input.y;
    SetViewCursor(ViewCursor::Pan);
}

// A release near the press opens the context menu; a longer drag was a pan. In polygon and arc
// mode the release also ends the drawing, whichever of the two it was.
void CLayoutEditor::OnRButtonUp(const MouseInput& input) {
    blockOutline.clear();
    // Stored before the menu opens, because the block hit test, pasting and the cut dialogs read
    // this position.
    ScreenToWorld(input.x, input.y, rightClickX, rightClickY);
    SetViewCursor(ViewCursor::Arrow);
    if (!document)
        return;
    if (WithinTolerance(currentX, currentY, pressX, pressY))
        ShowContextMenu(input);
    if ((editMode & editmode::POLYGON) != 0) {
        // Three vertices are enough here, the follower included: after two clicks the mouse
        // position becomes the third corner of a triangle.
        if (drawingPolygon.size() >= 3) {
            drawingPolygon.Close();
            FinishDrawnPolygon();
        } else {
            CancelPolyline();
        }
    } else if ((editMode & editmode::ARC) != 0) {
        // Before the second click there is only a line from the centre to the mouse, so the
        // drawing is dropped.
        if (arcClickCount == 2) {
            drawingPolygon.Close();
            FinishDrawnPolygon();
        } else {
            CancelPolyline();
        }
        arcClickCount = 0;
    } else if (panned) {
        Invalidate();
    }
    pressX = currentX = input.x;
    pressY = currentY = input.y;
    panned = false;
}

// True means the key was used. Delete with nothing selected returns false.
bool CLayoutEditor::OnKeyUp(ViewKey key) {
    switch (key) {
    case ViewKey::Escape:
        if ((editMode & (editmode::POLYGON | editmode::ARC)) != 0)
            CancelPolyline();
        editMode = editmode::SELECT;
        Invalidate();
        return true;
    case ViewKey::Delete:
        // Done before the test for an empty selection, so that a selection lying wholly in hidden
        // layers counts as none and no question is asked.
        ForgetHiddenPolygons();
        if (selection.empty())
            return false;
        RunCommand(DELETE_POLYGON);
        return true;
    case ViewKey::Other:
        break;
    }
    return false;
}

// --- picking and selection ---

void CLayoutEditor::ForgetHiddenPolygons() {
    if (!document)
        return;
    // The layers are collected first, since dropping entries during the loop would change the
    // selection it walks through. A layer the layout no longer has is not dropped here;
    // FindPolygon returns null for it.
    std::set<int> hidden;
    for (const auto& [layer, index] : selection) {
        const auto found = document->editedLayout.layers.find(layer);
        if (found != document->editedLayout.layers.end() && !found->second.visible)
            hidden.insert(layer);
    }
    for (int layer : hidden)
        selection.DropLayer(layer);
}

// Null for a missing document, layer or index, so callers can skip outdated selection entries. The
// pointer leads into the layer's vector and is valid only until polygons are added to or removed
// from that layer.
const CPolyline* CLayoutEditor::FindPolygon(int layer, int index) const {
    if (!document)
        return nullptr;
    const auto found = document->editedLayout.layers.find(layer);
    if (found == document->editedLayout.layers.end() || index < 0 ||
        std::size_t(index) >= found->second.polygons.size())
        return nullptr;
    return &found->second.polygons[std::size_t(index)];
}

// Offers at most one polygon per visible layer. If an outer polygon starts at x 0 and one inside
// it at x 20, a click within both finds left edges 0 and 20, and the inner one wins.
void CLayoutEditor::PickAtPoint(int x, int y, bool ctrl) {
    if (!document)
        return;
    double wx, wy;
    ScreenToWorld(x, y, wx, wy);
    Selection candidates;
    for (const auto& [number, layer] : document->editedLayout.layers) {
        if (!layer.visible)
            continue;
        int best = -1;
        double bestLeft = 0;
        for (std::size_t i = 0; i < layer.polygons.size(); ++i) {
            const CPolyline& polygon = layer.polygons[i];
            Zentri::Drawing::CMyPolygon outline;
            outline.vertices.assign(polygon.begin(), polygon.end());
            outline.tolerance = 1e-8;
            if (!outline.Contains(wx, wy))
                continue;
            double left = 0, right = 0, bottom = 0, top = 0;
            polygon.GetExtents(left, right, bottom, top);
            // The innermost of nested polygons: the greatest left edge, ties the lower index.
            if (best < 0 || left > bestLeft) {
                best = int(i);
                bestLeft = left;
            }
        }
        if (best >= 0)
            candidates.emplace(number, best);
    }
    // Without Ctrl the result replaces the selection, so a click on empty ground clears it. With
    // Ctrl a single polygon is switched in or out and the rest stays.
    if (!ctrl) {
        selection.Replace(candidates);
    } else {
        const PolygonRef chosen = ChoosePolygon(candidates);
        if (chosen.layer != 0)
            selection.Toggle(chosen);
    }
    Invalidate();
}

// Reduces the candidates to one and asks only when there are several. Callers read layer 0 as no
// choice, which covers an empty set, a cancelled question and a view without dialogs.
PolygonRef CLayoutEditor::ChoosePolygon(const Selection& candidates) {
    if (!document || candidates.empty())
        return {};
    if (candidates.size() == 1)
        return {candidates.begin()->first, candidates.begin()->second};
    std::vector<PolygonRef> list;
    for (const auto& [layer, index] : candidates)
        list.push_back({layer, index});
    const auto chosen = dialogs ? dialogs->LayerSelect(list) : std::nullopt;
    if (!chosen)
        return {};
    Invalidate();
    return *chosen;
}

// Expects the four corners in the order of BuildRubberBand: the first is the press, the second
// lies beside it at the mouse's x, so comparing their x gives the drag direction. A band of
// another size leaves the selection as it was.
void CLayoutEditor::SelectInRectangle(const CPolyline& band) {
    if (band.size() != 4 || !document)
        return;
    // Dragged to the right: polygons wholly inside; to the left: also those it touches.
    const bool toTheRight = band[1].x >= band[0].x;
    // The geometric tests take points in space: the band's and each polygon's vertices are
    // copied into these (their room is kept from polygon to polygon).
    const std::vector<CMyPoint> bandPoints(band.begin(), band.end());
    std::vector<CMyPoint> points;
    Selection chosen;
    for (const auto& [number, layer] : document->editedLayout.layers) {
        if (!layer.visible)
            continue;
        for (std::size_t i = 0; i < layer.polygons.size(); ++i) {
            const CPolyline& polygon = layer.polygons[i];
            if (polygon.empty())
                continue;
            points.assign(polygon.begin(), polygon.end());
            const bool meets = toTheRight ? Zentri::Drawing::PolygonInsidePolygon(
                                                bandPoints.data(), 4, points.data(), points.size())
                                          : Zentri::Drawing::PolygonsOverlap(
                                                bandPoints.data(), 4, points.data(), points.size());
            if (meets)
                chosen.emplace(number, int(i));
        }
    }
    // Replaces the selection even when nothing was met, so a drag over empty ground clears it.
    selection.Replace(chosen);
}

// The band is passed by reference, so the selection has to be made before CancelPolyline empties
// it.
void CLayoutEditor::FinishSelectRectangle() {
    SelectInRectangle(drawingPolygon);
    CancelPolyline();
    Invalidate();
}

// A press at (100, 50) and the mouse at (300, 150) give the corners (100, 50), (300, 50), (300,
// 150) and (100, 150). SelectInRectangle depends on this order. The corners are stored in world
// coordinates.
void CLayoutEditor::BuildRubberBand() {
    const std::pair<int, int> corners[] = {
        {pressX, pressY}, {currentX, pressY}, {currentX, currentY}, {pressX, currentY}};
    drawingPolygon.clear();
    for (const auto& [x, y] : corners) {
        double wx, wy;
        ScreenToWorld(x, y, wx, wy);
        drawingPolygon.emplace_back(wx, wy);
    }
    drawingPolygon.Close();
}

// Hands the drawn outline to the layer sheet and returns to select mode, whether or not the sheet
// was accepted. An outline with fewer than three vertices or tiny on the screen is refused and
// left in place, which is why the rectangle and circle tools clear it themselves.
void CLayoutEditor::FinishDrawnPolygon() {
    if (!document || drawingPolygon.size() < 3 ||
        drawingPolygon.IsTinyOnScreen(GetUnitsPerPixelX(), GetUnitsPerPixelY()))
        return;
    // A negative result means there is no single selected layer. The polygon then goes to a new
    // number: with 4 as the highest layer, it is offered layer 5.
    int layer = document->GetSingleSelectedLayer();
    if (layer < 0)
        layer = document->GetMaxLayerNumber() + 1;
    LayerSheetRequest request;
    request.kind = LayerSheetRequest::DrawnPolygon;
    request.layer = layer;
    request.polygon = drawingPolygon;
    if (dialogs && dialogs->LayerProperties(*document, request)) {
        document->SetModifiedFlag();
        document->RefreshLayerList();
    }
    CancelPolyline();
    document->SetModifiedFlag();
    editMode = editmode::SELECT;
    KeepSelectBitOnlyInSelectMode();
    Invalidate();
}

void CLayoutEditor::ZoomToRectangle() {
    const int left = std::min(pressX, currentX), right = std::max(pressX, currentX);
    const int top = std::min(pressY, currentY), bottom = std::max(pressY, currentY);
    const int width = right - left, height = bottom - top;
    // A collapsed view has no scale to zoom to.
    if (width > 4 && height > 4 && ClientWidth() > 0 && ClientHeight() > 0) {
        // The factor 0.8 leaves a margin around the rectangle, and the smaller ratio keeps all of
        // it in view. For a client area of 800 by 600 and a rectangle of 200 by 100, sx is 3.2 and
        // sy 4.8, so r is 3.2; dragged to the left it becomes 0.3125.
        const float sx = float(ClientWidth()) / float(width) * 0.8f;
        const float sy = float(ClientHeight()) / float(height) * 0.8f;
        float r = std::min(sx, sy);
        if (currentX < pressX)
            r = 1 / r; // dragged to the left: zoom out
        // Set before the conversions below: both points are then read at the new scale, and the
        // multiplication by r takes their distance back to the scale the rectangle was drawn in.
        transform.zoomX = transform.zoomY = r * transform.zoomX;
        double rectX, rectY, centreX, centreY;
        ScreenToWorld((left + right) / 2, (top + bottom) / 2, rectX, rectY);
        ScreenToWorld(ClientWidth() / 2, ClientHeight() / 2, centreX, centreY);
        transform.panX += (centreX - rectX) * r;
        transform.panY += (centreY - rectY) * r;
    }
    SetViewCursor(ViewCursor::Arrow);
    CancelPolyline();
    Invalidate();
}

// Works from the rubber band's extents, so the drag direction does not matter; anything but four
// corners is ignored.
void CLayoutEditor::FinishSimulationArea() {
    if (drawingPolygon.size() != 4 || !dialogs)
        return;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    drawingPolygon.GetExtents(xMin, xMax, yMin, yMax);
    const double factor = document->cutFile.GetUnitFactor();
    // The ranges go into a copy, scaled by the unit factor, and the copy is handed to the sheet.
    // The document's own cut file is not changed by these lines.
    CCutFile area(document->cutFile);
    area.SetXRange(float(xMin * factor), float(xMax * factor));
    area.SetYRange(float(yMin * factor), float(yMax * factor));
    ICutFileSheet& sheet = dialogs->CutFileSheet();
    sheet.SetActivePage(ICutFileSheet::PAGE_SIMULATION_AREA);
    sheet.UpdateModified();
    ShowCutFilePropertiesFor(*document, sheet, area, true);
    Invalidate();
}

// Searches a strip of three pixels on either side of the click, along y when the direction is 'x'
// and along x otherwise. As the strip is set in pixels, it is equally wide on the screen at any
// zoom.
void CLayoutEditor::ShowMaskAtClick(int x, int y) {
    double a = 0, b = 0, ignored = 0;
    if (document->cutPlanes.direction == 'x') {
        // The pixel below comes first because world y grows upwards, which makes a the lower
        // bound, as in the other branch.
        ScreenToWorld(x, y + 3, ignored, a);
        ScreenToWorld(x, y - 3, ignored, b);
    } else {
        ScreenToWorld(x - 3, y, a, ignored);
        ScreenToWorld(x + 3, y, b, ignored);
    }
    ScreenToWorld(x, y, mouseX, mouseY);
    std::vector<CCutSegment> found;
    document->cutPlanes.CollectSegmentsBetween(a, b, found);
    // Takes the middle one of the segments found: index 1 of three, and also index 1 of two.
    if (!found.empty() && dialogs)
        dialogs->DisplayCutMasks(found[found.size() / 2]);
}

// The cut is placed at mouseX and mouseY, the world position of the last mouse move. When the
// sheet cannot be shown, nothing is added.
void CLayoutEditor::AddCutAtMouse() {
    if (!dialogs)
        return;
    ICutFileSheet& sheet = dialogs->CutFileSheet();
    if (!ShowCutFileProperties(*document, sheet, true))
        return;
    sheet.SetActivePage(ICutFileSheet::PAGE_ADD_CUT);
    sheet.UpdateModified();
    // The factor comes from the sheet's cut file, not the document's, because the sheet receives
    // the position.
    const float factor = sheet.GetCutFile().GetUnitFactor();
    sheet.AddCutAtPosition(float(mouseX * factor), float(mouseY * factor));
    sheet.CheckAddCutWithMouse();
    Invalidate();
}
