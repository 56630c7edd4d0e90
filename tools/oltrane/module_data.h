// The converter's module data: state that more than one routine of oltrane reads and
// writes by name. Four groups: XYCUTCM (polygon points and per-polygon and per-layer
// tables, sized from the polygon text), MIXCM (mixed-coordinate sections and cuts),
// SSIDECM (same-polygon and shared-side entries, insert-ring side bookkeeping) and
// CUT_CONTROL (the control file's settings). Texts are kept without trailing blanks.
#pragma once

#include "tools/oltrane/tables.h"

#include <array>
#include <string>

// Polygon points and per-polygon / per-layer tables. L is a layer number 0..MAX_LAYER,
// i a polygon of a layer 1..MAX_POL, S an action slot 1..39, k a point 1..MAX_PNT.
namespace XYCUTCM {
using oltrane::Grid;
using oltrane::Table;

// True from ALLOC_XYCUTCM until DEALLOC_XYCUTCM.
inline bool ALLOCATED = false;
// The sizes passed to ALLOC_XYCUTCM (the per-layer tables run from layer 0 to MAX_LAYER).
inline int MAX_LAYER = -1;
inline int MAX_POL = 0;
inline int MAX_PNT = 0;

inline Table<double> XLONG{1, 0.0};                  // x of every stored point, micrometres
inline Table<double> YLONG{1, 0.0};                  // y of every stored point
inline Table<int> ISLONG{1, 0};                      // side tag of every stored point
inline Grid<int> KPT_P_LAY{1, 0, 1};                 // (i, L): index of the polygon's first point
inline Grid<int> NSS_P_LAY{1, 0, 1};                 // (i, L): largest side tag of the polygon
inline Table<std::string> GNUFILE{1, ""};            // layer plot file names in the order opened
inline Grid<int> NUM_PNT{1, 0, 0};                   // (i, L): point count of the polygon
inline Grid<int> JHOLE_FLAG{1, 0, 0};                // (i, L): 1 when the polygon is a hole
inline Table<int> NUM_POL{0, 0};                     // (L): polygons stored for the layer
inline Table<std::string> FLAY_ST{0, ""};            // (L): file name of the layer's mask deck
inline Table<double> PR_THICK{0, 0.5};               // (L): photoresist thickness
inline Grid<double> ETCH_THICK{1, 0, 0.0};           // (S, L): depth of the slot
inline Grid<double> ETCH_ANGLE{1, 0, 0.0};           // (S, L): sidewall angle of the slot
inline Grid<double> ETCH_CONC{1, 0, 0.0};            // (S, L): concentration of the slot
inline Grid<int> JFLG_ANGLE_ETCH_CNT{1, 0, 0};       // (S, L): 1 once an angle was given
inline Table<int> NUM_ETCH_MATER{0, 0};              // (L): material slots of the action
inline Grid<std::string> ETCH_MATER_LAYER{1, 0, ""}; // (S, L): material word of the slot
inline Grid<std::string> ETCH_DOPANT{1, 0, ""};      // (S, L): dopant name of the slot
inline Table<int> JCHANGE_FLAG{0, 0};                // (L): 1 when the action is change_material
inline Table<int> JPOSLAY{0, 0};           // (L): 0 not listed, 1 positive, -1 negative mask
inline Grid<std::string> ACTION{1, 0, ""}; // (S, L): action words of the layer line
inline Table<int> LDONE{0, 0};             // (L): 1 once the polygon reader met the layer
} // namespace XYCUTCM

// Sections and cuts of a mixed-coordinate cut path; sections and cuts indexed from 1.
namespace MIXCM {
using oltrane::Table;

inline Table<double> TOT_SEC{1, 0.0};        // total_distance or total_angle of the section
inline Table<double> RMIN_SEC{1, 0.0};       // shift_origin of a cylindrical section
inline Table<double> CX_INP_SEC{1, -9999.0}; // origin_x; -9999 while not given
inline Table<double> CY_INP_SEC{1, -9999.0}; // origin_y; -9999 while not given
inline Table<double> RA1_SEC{1, 0.0};        // left_side from
inline Table<double> RA2_SEC{1, 0.0};        // left_side to
inline Table<double> RB1_SEC{1, 1.5};        // right_side from
inline Table<double> RB2_SEC{1, 1.5};        // right_side to
inline Table<int> LINE_A_SEC{1, 0};          // 1 when the left side is straight
inline Table<int> LINE_B_SEC{1, 0};          // 1 when the right side is straight
inline Table<std::array<double, 2>> XY0_SEC{1, {0.0, 0.0}}; // x, y pair per section
inline Table<int> ICMD_SEC{1, 0};                           // a cut index per section
inline int NUM_SEC = 0;

inline Table<int> JCYL{1, 0};        // per cut: 0 straight, 1 cylindrical section
inline Table<int> ISEC_CMD{1, 0};    // per cut: its section
inline Table<double> AT_CMD{1, 0.0}; // per cut: distance or angle inside the section
inline Table<double> RA{1, 0.0};     // per cut: left-side offset
inline Table<double> RB{1, 0.0};     // per cut: right-side offset
inline Table<double> RA_X{1, 0.0};
inline Table<double> RA_Y{1, 0.0};
inline Table<double> RB_X{1, 0.0};
inline Table<double> RB_Y{1, 0.0};
inline Table<double> ZMIX{1, 0.0}; // per cut: its coordinate along the path
inline int NUM_CMD = 0;
} // namespace MIXCM

// Same-polygon and shared-side entries; side bookkeeping of the insert-layer rings.
namespace SSIDECM {
using oltrane::Table;

inline Table<int> JSAME_LAY{1, 0};
inline Table<int> JSAME_POLY{1, 0};
inline Table<int> JSAME_SIDE{1, -9999}; // -9999: the whole polygon
inline Table<std::string> SAME_TAG{1, "mytag"};
inline int NUM_SAME = 0;

// The entries that name the kept polygon handled last (CHECK_SAME_POLY), slot k = 1 ..
// NSS_FIND: the entry (JSAME_FIND) and its side (ISIDE_FIND); whether it owns its tag
// (IS_MIN) and, when not, the owning entry's layer, polygon and side (JLAY_WR, IP_WR,
// ISIDE_WR) and whether the shared side runs the other way there (JOPPOS).
inline int NSS_FIND = 0;
inline Table<int> JSAME_FIND{1, 0};
inline Table<int> ISIDE_FIND{1, -9999};
inline Table<int> IS_MIN{1, 1};
inline Table<int> JOPPOS{1, 0};
inline Table<int> JLAY_WR{1, 0};
inline Table<int> IP_WR{1, 0};
inline Table<int> ISIDE_WR{1, 0};
// The ring file names of one kept polygon and ring index (GEN_FILENAME), [0] the inner and
// [1] the outer ring, entries 1 ..: mesh-plane entries (NUM_IIMSHNAME; cross-section data
// file and ring mesh with its qualifiers) and step entries (NUM_CMD_XY; the ring mesh the
// ring steps act on). An empty name stands for a ring that the run does not write.
inline std::array<Table<std::string>, 2> CH_IIMSHNAME_XZ{Table<std::string>{1, ""},
                                                         Table<std::string>{1, ""}};
inline std::array<Table<std::string>, 2> CH_IIMSHNAME_XY{Table<std::string>{1, ""},
                                                         Table<std::string>{1, ""}};
inline int NUM_IIMSHNAME = 0;
inline std::array<Table<std::string>, 2> CH_CMD_XY{Table<std::string>{1, ""},
                                                   Table<std::string>{1, ""}};
inline int NUM_CMD_XY = 0;
} // namespace SSIDECM

// Settings and fixed tables of the control file. Per-layer tables are indexed by the
// layer number.
namespace CUT_CONTROL {
using oltrane::Table;

inline Table<double> ADD_CUT{1, 0.0}; // added cut positions in the order of their lines
inline int NUM_ADD_CUT = 0;
inline Table<int> INSERT_LAY{0, 0};  // (L): 1 for an insert layer
inline Table<int> LAYER_ORDER{1, 0}; // insert layers in the order of their lines
inline int NUM_INSERT_LAY = 0;
inline Table<int> LINE_IN{0, 0};       // (L): inner polyline value as given
inline Table<int> LINE_OUT{0, 0};      // (L): outer polyline value as given
inline Table<double> RANGE_IN{0, 0.1}; // (L): distance range of the inner rings
inline Table<double> RANGE_OUT{0, 0.1};
inline Table<double> RATIO_IN{0, 1.0}; // (L): spacing ratio of the inner rings
inline Table<double> RATIO_OUT{0, 1.0};
inline Table<int> LAY_READ{1, 0}; // listed layer numbers in file order
inline int NUM_LAY_READ = 0;
inline Table<int> INSIDEHOLE{0, 0}; // (L): 1 when an insidehole statement names it
inline Table<double> XDENS{1, 0.0}; // horizontal dense-mesh locations
inline int NUM_XDENS = 0;
inline Table<double> YDENS{1, 0.0}; // vertical dense-mesh locations
inline int NUM_YDENS = 0;
inline double OVERLAP_TOL = 0.0001;
inline double MIN_SPACE = 0.01;

// Cut direction, ranges and switches.
inline int JCUT_DIR = 0;                       // 0 none, 1 x, 2 y, 3 mixed-coordinate path
inline std::array<double, 2> XRANGE{0.0, 0.0}; // from, to
inline std::array<double, 2> YRANGE{0.0, 0.0};
inline int JNO_AUTOCUT = 0;
inline int JTAPER_CONNECT = 0;
inline int JTAPER_LEFT = 1;
inline int JTAPER_RIGHT = 1;

// Mixed-coordinate path.
inline int JMIXCOORD = 0;
inline std::array<double, 2> START_LEFT_XY{0.0, 0.0};
inline double INIT_CUT_ANGLE = 0.0;

// Polygon file, mask decks, scale and thicknesses.
inline std::string MASK_OUTFILE = "untitled";
inline double UNIT_FACTOR = 0.0;
inline bool UNIT_FACTOR_GIVEN = false; // a unit_factor line was read
inline double VIRTUAL_ZSPACE = 0.0;
inline double MASK_THICK = 1.5;  // value of the last mask_thick line
inline double TT_ET_THICK = 1.5; // depth value of the etch_control lines

// Insert-layer rings.
inline int JRING_SIMPLE = 0;

// Substrate and mesh of the geometry decks.
inline int JDO_SUBSTR = 0; // 1 once a substrate line was read
inline double SUB_THICK = 10.0;
inline std::string SUB_MATER = "silicon";
inline int NUM_HORI_MESH = 30;
inline int NUM_VERT_MESH = 20;
inline double HORI_SIZE_RATIO = 3.0;
inline double VERT_SIZE_RATIO = 3.0;
inline double ELIM_BELOW = 0.5;
inline int JFLG_ELIM = 0;

// Run values.
inline double CUT_EXT_LEN = 0.0; // 10000 once the control file has been read
inline int ISEG_FROM = 1;        // z-segment range of the geometry decks
inline int ISEG_TO = 0;
inline int NLAY_LAST = 0;  // layer of the last polygon block read
inline int JSIDE_INFO = 0; // 1 when the point lines carry side tags
} // namespace CUT_CONTROL

// Creates every XYCUTCM table for layers 0..maxLayer, maxPol polygons per layer and
// maxPnt points, with their initial values. maxPntPol is not used.
void ALLOC_XYCUTCM(int maxLayer, int maxPol, int maxPntPol, int maxPnt);

// Releases every XYCUTCM table.
void DEALLOC_XYCUTCM();
