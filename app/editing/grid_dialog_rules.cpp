/*
 * Translates between a grid and the dialog's values, checks the intervals and hands the grid to
 * the document. ValidateIntervals can change the values, so it belongs before StoreGridValues.
 */
#include "app/editing/grid_dialog_rules.h"

#include "app/document/korvex_doc.h"
#include "platform/message_box.h"

#include <cmath>
#include <cstdio>

namespace {

// Asks whether to use the recommended interval r in place of `interval`; true on Yes.
bool OfferRecommended(const char* axis, double r, double& interval) {
    // An interval is questioned when it lies more than 1.1920929e-7 below r; larger ones pass
    // unasked.
    if (!(std::fabs(r - interval) > 1.1920929e-7 && r > interval))
        return false;
    char question[256];
    std::snprintf(question, sizeof question,
                  "the %s grid inverval is smaller than the recommended smallest inverval of %g "
                  "um, do you want to use the recommended value instead?",
                  axis, r);
    if (platform::ShowMessage(question, platform::MessageKind::YesNo) != platform::IDYES)
        return false;
    interval = r;
    return true;
}

} // namespace

GridDialogValues LoadGridValues(const CGrid& grid) {
    GridDialogValues values;
    // Style 1 is choice 0 and any other style choice 1, which is stored back as 2.
    values.lineType = grid.style == 1 ? 0 : 1;
    values.shown = grid.shown;
    values.colour = grid.colour;
    values.xInterval = grid.xSpacing;
    values.yInterval = grid.ySpacing;
    values.decimals = grid.labelDecimals;
    values.intervalChoice = grid.linkSpacing ? 0 : 1;
    return values;
}

void StoreGridValues(const GridDialogValues& values, CGrid& grid) {
    grid.colour = values.colour;
    grid.shown = values.shown;
    grid.xSpacing = values.xInterval;
    grid.ySpacing = values.yInterval;
    grid.labelDecimals = values.decimals;
    grid.style = values.lineType == 1 ? 2 : 1;
    grid.linkSpacing = values.intervalChoice == 0 ? 1 : 0;
}

// At 0.5 units per pixel the recommendation is 1.5, so an interval of 1 raises the question. Yes
// changes the value and gives false; No keeps it and passes. Both axes are asked.
bool ValidateIntervals(GridDialogValues& values, double unitsPerPixelX, double unitsPerPixelY) {
    bool passed = true;
    if (OfferRecommended("x", 3 * unitsPerPixelX, values.xInterval))
        passed = false;
    if (OfferRecommended("y", 3 * unitsPerPixelY, values.yInterval))
        passed = false;
    return passed;
}

void StoreGridInDocument(CKORVEXDoc& document, const CGrid& grid) {
    document.ruler.grid = grid;
    // Showing the grid turns the ruler on, but hiding it leaves the ruler as it is.
    if (grid.shown != 0)
        document.ruler.shown = true;
}
