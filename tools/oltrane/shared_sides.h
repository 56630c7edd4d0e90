// Polygons and sides that inserted layers share through same_polygon and shared_side
// entries: which entry owns each tag, and whether a shared side runs the other way in the
// owning polygon.
#pragma once

#include "tools/oltrane/insert_polygons.h"

namespace oltrane {

// JSAME_SIDE of an entry that stands for the whole polygon.
constexpr int kWholePolygon = -9999;

// For kept polygon P of inserted layer L: the entries that name it (SSIDECM::NSS_FIND,
// JSAME_FIND, ISIDE_FIND) and for each the owner of its tag (IS_MIN, JOPPOS, JLAY_WR,
// IP_WR, ISIDE_WR). The owner is the entry whose layer comes first in LAYER_ORDER, the
// first in the table among entries of that layer; an entry on a layer that is not
// inserted never owns a tag. The entries must name kept polygons (CHECK_SAME_ENTRIES).
void CHECK_SAME_POLY(int L, int P, InsertLayers& inserts);

// 1 when side s1 of the polygon of entry j1 runs the opposite way to side s2 of the
// polygon of entry j2, else 0; always 0 when either side is the whole polygon. Sides with
// different numbers of edges stop the run ("Inconsistent side info error code 8128").
int CHECK_OPPOS(int j1, int s1, int j2, int s2, InsertLayers& inserts);

// Segments P1-P2 and P3-P4 whose ends lie within `tolerance` (sum of the two end
// distances): the same way sets result 0, opposite ways set 1 (1 wins when both hold);
// otherwise result keeps its value.
void ORDER_CHECK(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                 double Y4, double tolerance, int& result);

} // namespace oltrane
