// What the import asks the user: which of the imported layers to merge, the unit factor
// and the point-density reduction. The dialog implements the interface; tests script it.
#pragma once

#include "app/geometry/polyline.h"

#include <string>
#include <vector>

struct ImportDialogRequest {
    std::vector<int> layers;                       // imported layer numbers, ascending
    bool gdsiiImport = true;                       // the import was started by "Import GDSII  data"
    double minX = 0, maxX = 0, minY = 0, maxY = 0; // extents of the imported data
};

struct ImportDialogAnswer {
    bool import = false;     // "Import"; false: cancelled
    std::vector<int> layers; // the selected layer numbers, in list order
    double unitFactor = 1.0; // data unit times unit factor gives micrometres
    float maxAngle = 180.0f; // maximum vertex internal angle in degrees
};

class IImportDialog {
public:
    virtual ~IImportDialog() = default;
    // Shows the dialog with `initial` filled in; the answer the user gave.
    virtual ImportDialogAnswer Ask(const ImportDialogRequest& request,
                                   const ImportDialogAnswer& initial) = 0;
};

// The dialog's initial answer: Import, every layer, unit factor 1 (trovik already writes
// micrometres), 180 degrees.
ImportDialogAnswer InitialImportAnswer(const ImportDialogRequest& request);

// Answers with the initial answer (tests that do not script the dialog use it).
class CInitialImportAnswers : public IImportDialog {
public:
    ImportDialogAnswer Ask(const ImportDialogRequest&, const ImportDialogAnswer& initial) override {
        return initial;
    }
};

// Why the imported data cannot be scaled by `factor`: a factor that is not a positive
// finite number, or one that takes the data beyond what the project can hold (a
// coordinate or range above the largest single-precision number, as the .cut file stores
// ranges) or shrinks data of some extent onto one point. Empty when it can.
std::string ImportScaleProblem(const ImportDialogRequest& request, double factor);

// "x(%e, %e)" with the axis letter: a data range as the dialog shows it.
std::string ImportRangeText(char axis, double min, double max);

// The angles the preview thins with: 60 to 180 degrees; Import refuses any other.
constexpr float MIN_IMPORT_ANGLE = 60.0f;
constexpr float MAX_IMPORT_ANGLE = 180.0f;
bool IsImportAngle(float angle);

// The dialog's preview: a closed regular polygon of 200 vertices on the circle that fits
// the client rectangle inset by 10 pixels (radius half the inset width), thinned with
// `angle` as the import thins the layout.
CPolyline ImportPreviewPolygon(int clientWidth, int clientHeight, float angle);
