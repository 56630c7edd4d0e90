// The "Geometry" page of the block sheet without its window: the page's values, their
// texts in the page's fields, the data exchange with its range checks, and how the page
// is loaded from and stored into the edited block.
#pragma once

#include <array>
#include <string>
#include <vector>

struct CDataBlock;

// The names the page offers for the segment's dopant and for each doping region.
inline const std::vector<std::string> GEOMETRY_DOPANT_NAMES = {"no_doping", "n_doping", "p_doping"};
// Rows of the uniform doping grid below its title row.
inline constexpr int DOPING_GRID_ROWS = 20;

using CDopingRowTexts = std::array<std::string, 6>; // xlo, xhi, ylo, yhi, dopant, conc

struct CGeometryPageValues {
    double xSize = 1.0;
    double ySize = 1.0;
    double thickness = 1.0;
    int xMeshPoints = 10;
    double xRatio = 0.1;
    std::string xDensify;
    int yMeshPoints = 10;
    double yRatio = 0.1;
    std::string yDensify;
    std::string dopant = GEOMETRY_DOPANT_NAMES[0]; // the combo box's text
    float concentration = 1.0e14f;
    int planeNumber = 2;
    double meshRatio = 1.0;
    float gap = 0.0f;
    std::array<CDopingRowTexts, DOPING_GRID_ROWS> dopingRows; // grid rows 1 to 20
};

// The texts of the page's number and densify fields, in the order of data exchange.
enum class GeometryField {
    XSize,
    YSize,
    Thickness,
    XMeshPoints,
    XRatio,
    XDensify,
    YMeshPoints,
    YRatio,
    YDensify,
    Concentration,
    PlaneNumber,
    MeshRatio,
    Gap,
    Count
};
using CGeometryFieldTexts = std::array<std::string, static_cast<int>(GeometryField::Count)>;

// The name a refusal gives the field: its label, after its group's title where the page
// groups it.
std::string GeometryFieldName(GeometryField field);

// The fields as the page shows them (doubles with 15 significant digits, floats with 6).
CGeometryFieldTexts GeometryFieldTexts(const CGeometryPageValues& values);
// Data exchange from the fields: every number is read in order, the plane number must lie
// in 1..100, the x size, y size, thickness and gap in 0..10000. The first failure shows
// its message, names its field in `failed` and leaves `values` unchanged.
bool ReadGeometryFields(const CGeometryFieldTexts& texts, CGeometryPageValues& values,
                        GeometryField& failed);

// The page from the edited block. More regions than grid rows: "uniform doping is more
// than %d" with the row count, and only the first rows are shown.
CGeometryPageValues LoadGeometryPage(const CDataBlock& block);
// The page into the edited block (after a successful data exchange). The densify texts
// must pass the number-text test and the dopant must be one of the page's names (else
// "dopant:%s is not one of no_doping, n_doping, p_doping"), or nothing is stored and the
// result is false. A grid row is stored when all six cells are filled, its
// numbers pass the number-text test and its dopant is one of the names; a row with an
// empty cell is skipped silently, any other refused row after its message.
bool StoreGeometryPage(const CGeometryPageValues& values, CDataBlock& block);
