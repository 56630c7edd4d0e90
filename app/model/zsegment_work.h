// The z-segment structure model of application mode 1: data blocks (z-segments) with
// their material and 2D cross-section, stacked in columns, columns side by side in faces;
// the model's file-level state and the colour table. Every record copies deeply and holds
// no pointer to another. Lengths are micrometres.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The material of one block: bulk-material and active-layer macros with the values of
// their variables, the graded composition parameter and the label it is listed under.
struct CBlockMaterial {
    std::string bulkName;
    double bulkValues[6] = {};
    int gradedParameter = 0;      // 0 none, 1 to 4
    std::string gradingDirection; // "+x", "-x", "+y" or "-y"
    float gradingFrom = 0.0f;
    float gradingTo = 0.0f;
    std::string activeName;
    double activeValues[6] = {};
    std::string label; // "material_label"

    // Names exact, numbers closer than 1e-4; the label is not compared.
    bool operator==(const CBlockMaterial& other) const;
};

// One rectangle of uniform doping in a block's cross-section.
struct CUniformDopingRegion {
    double xlo = 0.0;
    double xhi = 0.0;
    double ylo = 0.0;
    double yhi = 0.0;
    std::string dopant; // "no_doping", "n_doping" or "p_doping" once filled
    double conc = 0.0;  // 1/cm^3
};

// The 2D cross-section and mesh of a block and its z planes.
struct CBlockGeometry {
    double xSize = 1.0;
    double ySize = 1.0;
    double thickness = 1.0; // length of the z-segment along z
    int xMeshPoints = 10;
    double xSpacingRatio = 0.1;
    std::vector<double> xDensify;
    int yMeshPoints = 10;
    double ySpacingRatio = 0.1;
    std::vector<double> yDensify;
    std::string dopant = "no_doping";
    float concentration = 1.0e14f; // 1/cm^3
    int planeNumber = 2;           // 1 to 100
    double meshRatio = 1.0;
    std::vector<CUniformDopingRegion> uniformDoping;

    void ResetToDefaults() { *this = CBlockGeometry(); }
};

struct ZstPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Top edge y, left x, right x, bottom edge y.
struct ZstExtent {
    float top = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

struct ZstRgb {
    unsigned char red, green, blue;
    bool operator==(const ZstRgb&) const = default;
};

// Colours of the colour indices 0 to 22.
inline constexpr std::array<ZstRgb, 23> ZST_BLOCK_COLOURS = {
    {{255, 128, 128}, {128, 128, 64}, {255, 255, 128}, {0, 255, 0},     {173, 100, 63},
     {128, 255, 255}, {70, 128, 255}, {130, 164, 164}, {255, 128, 192}, {44, 130, 64},
     {255, 128, 255}, {120, 96, 192}, {200, 0, 50},    {192, 180, 164}, {128, 128, 192},
     {128, 164, 112}, {255, 0, 255},  {255, 128, 64},  {40, 128, 128},  {64, 20, 128},
     {128, 128, 255}, {128, 10, 64},  {192, 64, 64}}};
inline constexpr ZstRgb ZST_UNKNOWN_COLOUR = {128, 128, 128}; // index outside 0 to 22
inline constexpr ZstRgb ZST_VOID_COLOUR = {176, 216, 255};
inline constexpr ZstRgb ZST_SELECTED_COLOUR = {60, 60, 60};
inline constexpr ZstRgb ZST_HIGHLIGHT_COLOUR = {255, 255, 255};
inline constexpr ZstRgb ZST_DROP_TARGET_COLOUR = {255, 0, 0};
// Every block is drawn this wide, whatever its widths.
inline constexpr float ZST_DRAWN_WIDTH = 5.0f;

// The size fields that a block and a column share.
struct CBlockOutline {
    float height = 0.0f; // drawn height; the block sheet stores the thickness here
    float width = 0.0f;  // x size
    float topWidth = 0.0f;
    float bottomWidth = 0.0f;
    float reservedFloats[2] = {};
};

// Edge flags, set by the view's numbering pass.
enum ZstEdgeFlag : std::uint16_t {
    ZST_EDGE_LAST_FACE = 0x01,
    ZST_EDGE_FIRST_FACE = 0x02,
    ZST_EDGE_NO_LEFT = 0x04,
    ZST_EDGE_NO_RIGHT = 0x08,
    ZST_EDGE_TOP = 0x10,
    ZST_EDGE_BOTTOM = 0x20,
};

// One z-segment.
struct CDataBlock : CBlockOutline {
    CBlockMaterial material;
    CBlockGeometry geometry;
    int reservedRect[4] = {100, 100, 200, 200};
    int reservedInts[4] = {};
    // Set by the layout; only the bottom-left z is ever set.
    ZstPoint topLeft, bottomRight, bottomLeft, topRight;
    float markerDepth = 0.0f;
    float blockDepth = 0.0f;
    float gap = 0.0f; // "Gap with next z-segment"
    // Set by the numbering pass; in the edited block: insertion column, position, face.
    int columnIndex = 0;
    int blockIndex = 0;
    int faceIndex = 0;
    std::string spareText;
    int colourIndex = 0; // 0 to 22
    int styleIndex = 2;
    int selected = 0;
    int dropTarget = 0;
    int highlight = 0;
    std::uint16_t edgeFlags = 0;
    std::vector<int> maskLayers; // layer numbers drawn as markers

    // The bulk macro name is a void name.
    bool IsVoid() const;
    // Takes the other's material, colour index and style index.
    void CopyMaterialFrom(const CDataBlock& other);
    // Bottom-left at (x, y, z); the top edge shifted right by `shift`; with `clamp` drawn
    // at least `minHeight` high (the stored height stays). Clears the selected flag.
    void LayOut(float x, float y, float z, float shift, bool clamp, float minHeight);
    ZstExtent Extent() const;

    // What drawing shows, without touching the stored widths: the quad corners
    // (bottom-left, bottom-right, top-right, top-left), ZST_DRAWN_WIDTH wide, at z = the
    // block depth (the view scales it).
    std::array<ZstPoint, 4> DrawnQuad() const;
    // The fill colour: table colour, then void, selected, highlight, drop target.
    ZstRgb FillColour() const;
    // Marker k of the mask layers as (x0, y0, x1, y1) beside the drawn quad.
    std::array<float, 4> MarkerRect(int k) const;
};

// A stack of blocks, bottom block first; blocks 0 to blockCount - 1 are in use.
struct CZstColumn {
    CBlockOutline outline;
    std::vector<CDataBlock> blocks;
    int selectedBlock = -1;
    int slotCount = 0;
    int blockCount = 0;
    int reserved = -1;

    // Blocks stack upward with their gaps; with a left neighbour (`reference`) a block
    // at the same level takes its height and leans against its right edge.
    void LayOut(const CZstColumn* reference, bool clamp, float minHeight);
};

// One face of the structure: its columns from left to right.
struct CZstFace {
    CZstColumn columnPart; // the face as a column; emptied when a block is copied
    std::vector<CZstColumn> columns;
    std::vector<CDataBlock> copiedBlocks; // the block of Copy or Cut: zero or one
    int selectedBlock = -1;
    int selectedColumn = -1;
    int hasSelection = 0;
    int reserved = 0;
    int columnCount = 0;
    int columnSlotCount = 0;

    void LayOut(bool clamp, float minHeight);
    // The column index is below the column list's size and the block index below that
    // column's block count.
    bool IsValidBlock(int column, int block) const;
    // Puts a copy of the selected block into copiedBlocks.
    void CopySelectedBlock();
    ZstExtent Extent() const;
    // No columns, no copied block, no selection; the column slot count stays.
    void Reset();
};

inline constexpr int ZST_COLOUR_COUNT = 23;
inline constexpr int ZST_STYLE_COUNT = 15; // style indices handed out: 0 to 14

// The model's file-level state besides the edited block, the spare column and the spare
// face (ZSEG_WORK_BLOCK, ZSEG_WORK_COLUMN, ZSEG_WORK_FACE).
struct CZstModelState {
    int faceCount = 0;
    int currentFace = 0; // 1-based, 0 for none
    unsigned char reservedFlags[6] = {};
    int sheetMode = 0; // 1 "New z-segment", 2 "Add new z-segment", 3 "Modify z-segment"
    float reservedReals[2] = {};
    // How often each (colour index, style index) pair has been handed out.
    int colourUse[ZST_COLOUR_COUNT][ZST_COLOUR_COUNT] = {};
};
