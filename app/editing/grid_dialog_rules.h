// The values of the "Grid properties" dialog (137), how they are loaded from and stored
// into the grid settings, and the check of the intervals against the view's resolution.
#pragma once

#include "app/geometry/colorref.h"
#include "app/geometry/ruler.h"

class CKORVEXDoc;

struct GridDialogValues {
    COLORREF colour = 0;
    int shown = 0;
    int lineType = 0; // 0 "Solid", 1 "Dot"
    double xInterval = 0, yInterval = 0;
    int decimals = 0;
    int intervalChoice = 0; // 0 the default interval, 1 a customized one
};

GridDialogValues LoadGridValues(const CGrid& grid);
void StoreGridValues(const GridDialogValues& values, CGrid& grid);

// Offers, per axis, the recommended smallest interval (3 pixels of the view) when the
// interval is below it; a Yes takes the recommended value and fails the check, so the
// dialog stays open showing it.
bool ValidateIntervals(GridDialogValues& values, double unitsPerPixelX, double unitsPerPixelY);

// An edited grid back into the document; a shown grid switches the ruler on, as the grid
// is drawn with the ruler.
void StoreGridInDocument(CKORVEXDoc& document, const CGrid& grid);
