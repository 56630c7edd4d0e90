// The statements of the z-slicing file zmesh.zst.
#pragma once

#include "tools/oltrane/crlf_file.h"

#include <vector>

namespace oltrane {

// The taper list of the current layer: taper t runs from XTAP_FROM[t] on the previous cut
// to XTAP_TO[t] on cut ICL_TAP2[t].
struct TaperList {
    std::vector<double> XTAP_FROM, XTAP_TO;
    std::vector<int> ICL_TAP2;
    int NTAPER() const { return static_cast<int>(ICL_TAP2.size()); }
    void Clear() {
        XTAP_FROM.clear();
        XTAP_TO.clear();
        ICL_TAP2.clear();
    }
};

// The "taper_connect" settings.
struct TaperSettings {
    int TAPER_CONNECT = 0;
    int OUTER_BOUNDARY_LEFT = 1;
    int OUTER_BOUNDARY_RIGHT = 1;
};

// begin_zst, the solution method and the include of the taper-label file.
void ZMESH_HEAD(CrLfFile& zmesh);

// The entry of plane i at `position`: a single plane from and to the same position.
void ZMESH_PLANE_ENTRY(CrLfFile& zmesh, int i, double position);

// The entry of plane i on a cylindrical section whose origin is shifted by RMIN.
void ZMESH_CYLINDRICAL_PLANE_ENTRY(CrLfFile& zmesh, int i, double position, double RMIN);

// The outer-boundary taper record of plane ICL (nothing for plane 1 or both flags off).
void PRINT_TAPER_BOUN(int ICL, CrLfFile& zmesh, const TaperSettings& taper);

// The taper records of segment ICL of layer JLAY (only with taper_connect).
void PRN_TAPER_INFO2(CrLfFile& zmesh, int JLAY, int ICL, const TaperList& tapers,
                     const TaperSettings& taper);

// The two ring-plane lines of one ring of an inserted layer: its cross-section data file
// and its ring mesh with qualifiers.
void ZMESH_RING_PLANE_PAIR(CrLfFile& zmesh, const std::string& xz, const std::string& xy);

// What the tail needs beyond the plane count.
struct ZmeshTail {
    std::vector<int> LAYER_ORDER; // inserted layers in the order of the layer block
    int INSERT_MESH_EXIST = 0;    // 1 once an inserted layer got a deck
    int CUTDIR = 1;
    double XRANGE[2] = {0, 0};
    double YRANGE[2] = {0, 0};
};

// The insert lines, one load_mesh line per plane and the closing lines.
void ZMESH_TAIL(CrLfFile& zmesh, int NCLASS, const ZmeshTail& tail);

} // namespace oltrane
