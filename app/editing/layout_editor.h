// The layout view without its window: the view transform and client size, the tool of the
// edit-mode word, the mouse and key handling that picks, selects and draws polygons, the
// clipboard and the polygon commands of context menu 164. The window (CKORVEXView) feeds
// it mouse input and draws what it holds; tests drive it directly.
#pragma once

#include "app/editing/polygon_selection.h"
#include "app/editing/view_dialogs.h"
#include "app/editing/view_transform.h"
#include "app/geometry/polyline.h"

#include <map>
#include <set>
#include <vector>

class CKORVEXDoc;
class CLayerList;

// Bits of the edit-mode word.
namespace editmode {
constexpr unsigned SELECT = 0x1;
constexpr unsigned SIMULATION_AREA = 0x2;
constexpr unsigned ADD_CUT = 0x4;
constexpr unsigned ZOOM_WINDOW = 0x8;
constexpr unsigned VIEWS_RUN = 0x40;
constexpr unsigned DECK_RUN = 0x80;
constexpr unsigned POLYGON = 0x100;
constexpr unsigned RECTANGLE = 0x200;
constexpr unsigned CIRCLE = 0x400;
constexpr unsigned ARC = 0x800;
constexpr unsigned ZOOM_MOUSE = 0x1000;
constexpr unsigned MASK_LOCATION = 0x2000;
} // namespace editmode

// One mouse message: the client pixel, the buttons held and the modifier keys.
struct MouseInput {
    static constexpr unsigned LEFT = 0x1;
    static constexpr unsigned RIGHT = 0x2;
    static constexpr unsigned CTRL = 0x1;
    static constexpr unsigned SHIFT = 0x2;

    int x = 0;
    int y = 0;
    unsigned buttons = 0;
    unsigned modifiers = 0;
};

enum class ViewKey { Escape, Delete, Other };
enum class ViewCursor { Arrow, Pan };

class CLayoutEditor {
public:
    // Layer number -> polygon index, ordered by layer, in insertion order within a layer.
    using Selection = CPolygonSelection::Entries;
    using Clipboard = std::multimap<int, CPolyline>;

    // Drags and clicks closer than this many pixels along both axes are clicks.
    static constexpr int CLOSING_TOLERANCE = 10;
    static constexpr int ARC_STEPS = 20;
    static constexpr int CIRCLE_VERTICES = 20;

    explicit CLayoutEditor(int appMode = 0) : appMode(appMode) {}
    virtual ~CLayoutEditor() = default;
    CLayoutEditor(const CLayoutEditor&) = delete;
    CLayoutEditor& operator=(const CLayoutEditor&) = delete;

    virtual void SetDocument(CKORVEXDoc* newDocument);
    CKORVEXDoc* GetDocument() const { return document; }
    void SetDialogs(IViewDialogs* newDialogs) { dialogs = newDialogs; }
    void SetLayerList(CLayerList* list) { layerList = list; }

    // --- view transform ---
    void SetDrawingExtents(double xMin, double xMax, double yMin, double yMax);
    void SetStretch(double x, double y);
    // Zoom and pan back to the start, then the document fits the extents to its layout.
    void ZoomToFit();
    // Transform, tools (with the polygon being drawn and the block chosen) and clipboard
    // back to their initial state.
    void ResetView();
    // The visible window from the extents and the client size.
    void UpdateProjection();
    void ZoomBy(double factor) { transform.ZoomBy(factor); }
    void SetZoomDirection(int direction) { transform.zoomDirection = direction; }
    int GetZoomDirection() const { return transform.zoomDirection; }
    const CViewTransform& Transform() const { return transform; }
    // Takes over the zoom factors, axis stretch factors and pan of `other`.
    void RestoreZoomAndPan(const CViewTransform& other);
    void ScreenToWorld(int x, int y, double& wx, double& wy) const;
    void WorldToScreen(double x, double y, int& sx, int& sy) const;
    // left, top: the pixel of (xMin, yMax); right, bottom: that of (xMax, yMin).
    void WorldRectToScreen(double xMin, double xMax, double yMin, double yMax, int& left, int& top,
                           int& right, int& bottom) const;
    double GetUnitsPerPixelX() const;
    double GetUnitsPerPixelY() const;
    void SetClientSize(int width, int height);
    virtual int ClientWidth() const { return clientWidth; }
    virtual int ClientHeight() const { return clientHeight; }

    // --- tools ---
    // False while a drawing, zoom or drag tool is on, or the cut-file sheet's mouse
    // options are checked.
    bool IsSelectMode() const;
    // The tool commands 32811, 32798, 32896, 32831, 32909, 32805, 32810, 32888 and 32946.
    bool OnToolCommand(unsigned id);
    // The tool of `bit` without toggling (the layer list's simulation-area and add-cut
    // buttons).
    void SetTool(unsigned bit);
    // The converter run about to start: views only (0x40) or decks (0x80).
    void SetConverterMode(bool viewsOnly);
    // Drops the vertices of the polygon being drawn (no redraw).
    void CancelPolyline();
    // Empties the selection and forgets the current polygon (no redraw).
    void ClearSelection() { selection.clear(); }
    // The polygon alone is selected and is the current polygon.
    void SelectPolygon(int layer, int index) { selection.SelectOnly({layer, index}); }
    // Polygons of hidden layers leave the selection and stop being current: what is
    // hidden is not acted on.
    void ForgetHiddenPolygons();
    bool HasCopiedPolygons() const { return !clipboard.empty(); }

    // --- mouse and keys ---
    void OnLButtonDown(const MouseInput& input);
    void OnLButtonUp(const MouseInput& input);
    void OnLButtonDblClk(const MouseInput& input);
    void OnRButtonDown(const MouseInput& input);
    void OnRButtonUp(const MouseInput& input);
    void OnMouseMove(const MouseInput& input);
    void OnMouseWheel(int delta) { transform.WheelZoom(delta); }
    // A released key; true when the view consumed it.
    bool OnKeyUp(ViewKey key);

    // --- picking and selection ---
    void PickAtPoint(int x, int y, bool ctrl);
    // One pair of the list: the only one, or the user's choice; {0, 0} for none.
    PolygonRef ChoosePolygon(const Selection& candidates);
    void SelectInRectangle(const CPolyline& band);
    // The polygon of a selection entry, or null when it no longer exists.
    const CPolyline* FindPolygon(int layer, int index) const;

    // --- commands of the view (menu 164 and the commands no menu offers) ---
    // False for a command the view does not handle.
    bool RunCommand(unsigned id);
    bool IsCommandEnabled(unsigned id) const;
    // The items of menu 164 disabled for a right click (after its pick).
    std::set<unsigned> ContextMenuDisabledItems();
    // The block of the mixed-coordinate path that holds the point (1, 2, ...), 0 for none.
    int HitTestBlocks(double x, double y);
    // The save and cut that the process preview needs; false when it must not start.
    bool PreparePreview();

    unsigned editMode = 0;
    CPolygonSelection selection;
    Clipboard clipboard;
    CPolyline drawingPolygon;
    double rightClickX = 0, rightClickY = 0;
    double mouseX = 0, mouseY = 0;
    int currentBlock = 0;
    std::vector<Zentri::Drawing::CMyPoint> blockOutline;
    int arcClickCount = 0;

    // Redraws the view (nothing without a window).
    virtual void Invalidate() {}
    // Draws the scene once at once (nothing without a window).
    virtual void DrawSceneOnce() {}

protected:
    // What the window does for the editor; nothing without one.
    virtual void SetViewCursor(ViewCursor) {}
    virtual void ShowMousePosition(double, double) {}
    // Shows menu 164 at the client pixel; the chosen command, or 0.
    virtual unsigned TrackContextMenu(const std::set<unsigned>& /*disabled*/, int, int) {
        return 0;
    }
    // Runs a command once the current message has been handled.
    virtual void PostCommand(unsigned id) { RunCommand(id); }
    // The process-step pane shows a chosen polygon.
    virtual void LoadStepPane(int /*layer*/, int /*index*/) {}
    // The step pane shows its polygon anew when it belongs to one of these layers.
    virtual void ReloadStepPane(const std::set<int>& /*layers*/) {}
    // Polygons `indices` of layer `layer` were deleted: the step pane follows.
    virtual void StepPanePolygonsDeleted(int /*layer*/, const std::set<int>& /*indices*/) {}
    // The font and other resources of the drawing context after a projection change.
    virtual void OnProjectionChanged() {}

    CKORVEXDoc* document = nullptr;
    IViewDialogs* dialogs = nullptr;
    CLayerList* layerList = nullptr;
    CViewTransform transform;
    int appMode = 0;

private:
    void SetToolMode(unsigned bit, bool cancelPolygon);
    void KeepSelectBitOnlyInSelectMode();
    bool IsDragBeyondTolerance() const;
    void BuildRubberBand();
    void FinishSelectRectangle();
    void FinishDrawnPolygon();
    void ZoomToRectangle();
    void FinishSimulationArea();
    void ShowMaskAtClick(int x, int y);
    void AddCutAtMouse();
    void ShowContextMenu(const MouseInput& input);
    void CopyPolygons();
    bool GetClipboardCentre(double& x, double& y) const;
    // The offset that pastes the copies at (x, y), or by (x, y) when `asOffset`.
    std::pair<double, double> PasteOffset(double x, double y, bool asOffset) const;
    // Why the project could not keep the copies moved by the offset (PolygonFitProblem).
    std::string PasteProblem(std::pair<double, double> offset) const;
    // Pastes the copies into layer `layer` (-1: each into its own); a hidden layer that
    // takes a copy is shown, in the same undo step as the paste. False, reported, when the
    // project could not keep a copy: nothing is pasted then.
    bool PasteClipboard(double x, double y, int layer, bool asOffset);
    void PastePolygons();
    void PastePolygonsTo();
    void RepeatShapes();
    void MoveShapes();
    void DeletePolygons();
    void OpenPropertySheet(int page);
    void RunGenerateCut(int block, int mode);
    void AddStartPoint();
    void ClosePolyline();
    void OpenPontrel();

    int clientWidth = 0, clientHeight = 0;
    int pressX = 0, pressY = 0;
    int currentX = 0, currentY = 0;
    int lastMouseX = 0, lastMouseY = 0;
    double arcCentreX = 0, arcCentreY = 0;
    double arcSecondX = 0, arcSecondY = 0;
    bool panned = false;
};
