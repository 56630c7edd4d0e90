// What the layer list and the layout view ask of the user through dialogs: one function
// per dialog, plain values in, the answer out (nothing for Cancel). The window
// implements it with Qt dialogs; tests answer with scripted values.
#pragma once

#include "app/document/conversion_values.h"
#include "app/document/import/import_dialog.h"
#include "app/document/save_and_cut_2d.h"
#include "app/geometry/colorref.h"
#include "app/geometry/polyline.h"
#include "app/geometry/ruler.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

class CCutFile;
class CCutSegment;
class CKORVEXDoc;

// One polygon of the edited layout: layer number and index into the layer's polygons.
struct PolygonRef {
    int layer = 0;
    int index = 0;
    bool operator==(const PolygonRef&) const = default;
};

// "Repeat shape" (dialog 219).
struct RepeatShapeAnswer {
    int layer = 1;
    int xCount = 0;
    float xPitch = 0;
    int yCount = 0;
    float yPitch = 0;
};

// "Move Polygons" (dialog 246).
struct MoveShapesAnswer {
    double dx = 0;
    double dy = 0;
};

// "Paste to..." (dialog 178): the clipboard centre and the target as texts, the layer.
struct PasteToValues {
    std::string centreX, centreY, targetX, targetY;
    int layer = 0;
};

// The "Layer property" sheet: what it is opened on.
struct LayerSheetRequest {
    enum Kind { NewPolygon = 0, ExistingLayer = 1, NewLayer = 2, DrawnPolygon = 3 };
    Kind kind = ExistingLayer;
    int layer = 0;
    int polygonIndex = 0;
    std::string title = "Layer property";
    int page = 0;
    // The polygon its first page shows; for a drawn polygon, the shape to store.
    CPolyline polygon;
};

// The cut-file property sheet (" *.cut file properties"): a modeless window with its own
// copy of the cut file and five pages (0 Files, 1 Add Cut, 2 Simulation Area, 3 Others,
// 4 Substrate 2D mesh).
class ICutFileSheet {
public:
    static constexpr int PAGE_ADD_CUT = 1;
    static constexpr int PAGE_SIMULATION_AREA = 2;
    static constexpr int PAGE_OTHERS = 3;
    static constexpr int PAGE_SUBSTRATE = 4;

    virtual ~ICutFileSheet() = default;
    virtual bool HasWindow() const = 0;
    // Takes over the values of the cut file (the sheet keeps its own copy).
    virtual void Load(const CCutFile& cutFile) = 0;
    // Creates the window when it has none and shows it on top (show), or hides it.
    virtual void Show(bool show) = 0;
    virtual CCutFile& GetCutFile() = 0;
    virtual void SetActivePage(int page) = 0;
    virtual int GetActivePage() const = 0;
    // Recomputes the active page's modified state from its controls.
    virtual void UpdateModified() = 0;
    // Shown to correct the value of `setting` that a conversion refused: until the window
    // closes, OK keeps it open while that value is still refused (UncorrectedSettingRefusal).
    virtual void CorrectSetting(CutFileSetting setting) = 0;
    // The cut positions of the "Add Cut" page.
    virtual std::vector<float> GetAddCutPositions() const = 0;
    // Adds x (cut direction x) or y (direction y) to the "Add Cut" page's positions.
    virtual void AddCutAtPosition(float x, float y) = 0;
    virtual void CheckAddCutWithMouse() = 0;
    virtual bool IsAddCutWithMouseChecked() const = 0;
    virtual bool IsSetAreaWithMouseChecked() const = 0;
};

class IViewDialogs {
public:
    virtual ~IViewDialogs() = default;
    // "Layer select" (dialog 160): one of the candidates.
    virtual std::optional<PolygonRef> LayerSelect(const std::vector<PolygonRef>& candidates) = 0;
    virtual std::optional<RepeatShapeAnswer> RepeatShape(int layer) = 0;
    virtual std::optional<MoveShapesAnswer> MoveShapes() = 0;
    virtual std::optional<PasteToValues> PastePolygonsTo(const PasteToValues& initial) = 0;
    // The "Layer property" sheet; true when OK applied it to the document.
    virtual bool LayerProperties(CKORVEXDoc& document, const LayerSheetRequest& request) = 0;
    // "Grid properties" (dialog 137) on a copy of the grid settings.
    virtual std::optional<CGrid> GridProperties(const CGrid& grid) = 0;
    // "Extract GDS Layer" (dialog 225) on the given layers; the export is its own.
    virtual void ExtractGdsLayer(const std::set<int>& layers) = 0;
    // "Display mask for a cut" (dialog 176).
    virtual void DisplayCutMasks(const CCutSegment& segment) = 0;
    // "Select one cut plane" (dialog 227).
    virtual void SelectOneCutPlane() = 0;
    // The modeless "Meshes" (dialog 175) on a copy of the document's segmented mesh.
    virtual void SegmentedMeshes() {}
    // The modeless "Customize z planes" (dialog 177).
    virtual void CustomizeZPlanes() {}
    virtual std::optional<COLORREF> ChooseColour(COLORREF initial) = 0;
    // The cut-line generator (dialog 254) on a block in a mode; true for OK.
    virtual bool GenerateCut(int block, int mode, double startX, double startY) = 0;
    // "2D Simulation" (dialog 228): the cut direction and location.
    virtual std::optional<Cut2DRequest> Cut2D() = 0;
    virtual ICutFileSheet& CutFileSheet() = 0;
    virtual IImportDialog& ImportDialog() = 0;
};

// The document's cut-file sheet shown (show) or hidden, loaded from the document's cut
// file when it has no window yet; a project without a project file gets "Please save the
// project first!" instead. False when refused.
bool ShowCutFileProperties(CKORVEXDoc& document, ICutFileSheet& sheet, bool show);
// The same with the sheet taking over the values of `cutFile`.
// The sheet shown on the page where `setting` is set, to correct its value.
void ShowCutFileSettingPage(CKORVEXDoc& document, ICutFileSheet& sheet, CutFileSetting setting);
// The sheet's page where `setting` is set.
int SheetPageOf(CutFileSetting setting);
// Why the sheet, shown to correct the value of `setting` that a conversion refused, stays open
// on OK: that refusal again, while the project, as the sheet leaves it, still holds a value of
// that setting that a conversion would refuse (ConversionValueProblemOf); none once the
// converter takes it.
std::optional<std::string> UncorrectedSettingRefusal(const CKORVEXDoc& document,
                                                     CutFileSetting setting);
bool ShowCutFilePropertiesFor(CKORVEXDoc& document, ICutFileSheet& sheet, const CCutFile& cutFile,
                              bool show);
