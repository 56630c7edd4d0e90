/*
 * Moves the page's values between three forms: the edited block, CGeometryPageValues and the texts
 * of the fields. LoadGeometryPage and GeometryFieldTexts lead from the block to the screen;
 * ReadGeometryFields and then StoreGeometryPage lead back, and the store relies on the ranges the
 * read has checked. Both steps back work on a copy and hand it over only at the end, so a refusal
 * leaves the old values in place. The store also tries the geometry as setup answers, so a problem
 * shows up here and not in a later run.
 */
#include "app/zstructure/geometry_page.h"

#include "app/editing/mesh_block_check.h"
#include "app/model/field_bounds.h"
#include "app/model/field_number.h"
#include "app/model/string_utils.h"
#include "app/model/text_helpers.h"
#include "app/model/zsegment_work.h"
#include "app/zstructure/cartavel_run.h"
#include "app/zstructure/sheet_fields.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The digits must suit the type. The float 1.0e14f is really 100000000376832: 15 digits would show
// all of that, while 6 digits give 1e+14.
std::string FieldText(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

// The match is exact, including case.
bool IsDopantName(const std::string& text) {
    return std::find(GEOMETRY_DOPANT_NAMES.begin(), GEOMETRY_DOPANT_NAMES.end(), text) !=
           GEOMETRY_DOPANT_NAMES.end();
}

// A dopant typed into a drop-down box must still be one of its names.
bool PassesDopantName(const std::string& text) {
    if (IsDopantName(text))
        return true;
    std::string names;
    for (const std::string& name : GEOMETRY_DOPANT_NAMES)
        names += (names.empty() ? "" : ", ") + name;
    platform::ShowMessage("dopant:" + text + " is not one of " + names, platform::MessageKind::Ok,
                          platform::MessageIcon::Warning);
    return false;
}

// The order of the cells must match ReadRegion, which expects the dopant in cell 4 and the
// concentration in cell 5.
CDopingRowTexts RegionTexts(const CUniformDopingRegion& region) {
    return {ShortNumberText(region.xlo),
            ShortNumberText(region.xhi),
            ShortNumberText(region.ylo),
            ShortNumberText(region.yhi),
            region.dopant,
            ShortNumberText(region.conc, true)};
}

// The region of a filled grid row; false (after its message) for a refused row.
bool ReadRegion(const CDopingRowTexts& row, CUniformDopingRegion& region) {
    // atof reports no error, so the number cells are tested before any is converted. Cell 4 is
    // left out because it holds the dopant name.
    for (int cell : {0, 1, 2, 3, 5})
        if (!PassesNumberText(row[cell]))
            return false;
    if (!PassesDopantName(row[4]))
        return false;
    region.xlo = std::atof(row[0].c_str());
    region.xhi = std::atof(row[1].c_str());
    region.ylo = std::atof(row[2].c_str());
    region.yhi = std::atof(row[3].c_str());
    region.dopant = row[4];
    region.conc = std::atof(row[5].c_str());
    return true;
}

// Why the geometry would reach Cartavel's setup answers as other values than the page
// shows, or be refused there: a densify word that is no whole number (its leading number
// would be taken), or a size, count, ratio or position the setup program would refuse or
// drop. Empty when it goes as given.
std::string SetupAnswerProblem(const CBlockGeometry& geometry, const std::string& xDensify,
                               const std::string& yDensify) {
    using F = GeometryField;
    // The words are checked as typed, because the geometry already holds converted positions that
    // no longer show what the text was. The x field comes first, and the first problem found is
    // the one returned.
    for (const auto& [field, text] : {std::pair{F::XDensify, &xDensify}, {F::YDensify, &yDensify}})
        for (const std::string& word : SplitString(*text, " "))
            if (std::string problem = TextBoundProblem({GeometryFieldName(field)}, word);
                !problem.empty())
                return FieldMessage(problem, GeometryFieldName(field));
    // Tests the very block that Cartavel would get. The list ties each slot to the label on the
    // page, so the message names a field the user can find.
    const auto problem =
        CheckMeshBlock(CartavelAnswerBlock(geometry, {}), false,
                       {{CMeshBlock::SIZE_X, GeometryFieldName(F::XSize)},
                        {CMeshBlock::THICKNESS, GeometryFieldName(F::YSize)},
                        {CMeshBlock::MESH_POINT_X, GeometryFieldName(F::XMeshPoints)},
                        {CMeshBlock::MESH_RATIO_X, GeometryFieldName(F::XRatio)},
                        {CMeshBlock::DENSIFY_X, GeometryFieldName(F::XDensify)},
                        {CMeshBlock::MESH_POINT_Y, GeometryFieldName(F::YMeshPoints)},
                        {CMeshBlock::MESH_RATIO_Y, GeometryFieldName(F::YRatio)},
                        {CMeshBlock::DENSIFY_Y, GeometryFieldName(F::YDensify)}});
    return problem ? FieldMessage(problem->message, problem->field) : std::string();
}

} // namespace

std::string GeometryFieldName(GeometryField field) {
    // One name per enumerator, in the same order. A forgotten name would still compile, but the
    // later ones would move up and the last would be empty.
    static const std::array<std::string, static_cast<int>(GeometryField::Count)> names = {
        "X-size(um)",
        "Y-size(um)",
        "Z-segment: Thickness(um)",
        "Mesh design for x-direction: Mesh points in x-direction",
        "Mesh design for x-direction: Mininum_over_maximum mesh spacing ratio",
        "Mesh design for x-direction: x-locations to densify mesh",
        "Mesh design for y-direction: Mesh points in y-direction",
        "Mesh design for y-direction: Mininum_over_maximum mesh spacing ratio",
        "Mesh design for y-direction: y-locations to densify mesh",
        "Dopant and conc(1/cm^3)",
        "Z-segment: plane number",
        "Z-segment: mesh_ratio",
        "Z-segment: Gap with next z-segment"};
    // `field` must be a real field: Count is one past the last name.
    return names[static_cast<std::size_t>(field)];
}

// The order must follow GeometryField, since ReadGeometryFields picks each text by its
// enumerator's index.
CGeometryFieldTexts GeometryFieldTexts(const CGeometryPageValues& values) {
    return {FieldText(values.xSize, 15),
            FieldText(values.ySize, 15),
            FieldText(values.thickness, 15),
            std::to_string(values.xMeshPoints),
            FieldText(values.xRatio, 15),
            values.xDensify,
            std::to_string(values.yMeshPoints),
            FieldText(values.yRatio, 15),
            values.yDensify,
            FieldText(values.concentration, 6),
            std::to_string(values.planeNumber),
            FieldText(values.meshRatio, 15),
            FieldText(values.gap, 6)};
}

bool ReadGeometryFields(const CGeometryFieldTexts& texts, CGeometryPageValues& values,
                        GeometryField& failed) {
    // Everything is read into this copy, so a failure halfway leaves no mix of old and new values.
    CGeometryPageValues read = values;
    const auto text = [&texts](GeometryField field) -> const std::string& {
        return texts[static_cast<int>(field)];
    };
    // Each step in the order of the page's data exchange; the first failure ends it.
    const auto step = [&failed](GeometryField field, bool passed) {
        // `failed` is written only on failure; after a success it still holds what the caller put
        // there.
        if (!passed)
            failed = field;
        return passed;
    };
    using F = GeometryField;
    // Each number field read, its message naming the field.
    const auto number = [&text](F field, auto& value) {
        return ReadNumberField(text(field), value, GeometryFieldName(field));
    };
    // The limits take the type of the value, so the plane number is compared as an int and the
    // sizes as doubles.
    const auto range = [](F field, auto value, decltype(value) low, decltype(value) high) {
        return CheckRange(value, low, high, GeometryFieldName(field));
    };
    // The && chain stops at the first false step, so the user gets one message at a time. The
    // ranges of the sizes come after the plane number: with an x size of 20000 and a plane number
    // of 0, the plane number is reported. The densify steps only copy their text and always pass;
    // StoreGeometryPage tests it.
    const bool passed =
        step(F::XSize, number(F::XSize, read.xSize)) &&
        step(F::YSize, number(F::YSize, read.ySize)) &&
        step(F::Thickness, number(F::Thickness, read.thickness)) &&
        step(F::XMeshPoints, number(F::XMeshPoints, read.xMeshPoints)) &&
        step(F::XRatio, number(F::XRatio, read.xRatio)) &&
        step(F::XDensify, (read.xDensify = text(F::XDensify), true)) &&
        step(F::YMeshPoints, number(F::YMeshPoints, read.yMeshPoints)) &&
        step(F::YRatio, number(F::YRatio, read.yRatio)) &&
        step(F::YDensify, (read.yDensify = text(F::YDensify), true)) &&
        step(F::Concentration, number(F::Concentration, read.concentration)) &&
        step(F::PlaneNumber, number(F::PlaneNumber, read.planeNumber) &&
                                 range(F::PlaneNumber, read.planeNumber, 1, 100)) &&
        step(F::XSize, range(F::XSize, read.xSize, 0.0, 10000.0)) &&
        step(F::YSize, range(F::YSize, read.ySize, 0.0, 10000.0)) &&
        step(F::Thickness, range(F::Thickness, read.thickness, 0.0, 10000.0)) &&
        step(F::MeshRatio, number(F::MeshRatio, read.meshRatio)) &&
        step(F::Gap, number(F::Gap, read.gap) && range(F::Gap, double(read.gap), 0.0, 10000.0));
    if (passed)
        values = read;
    return passed;
}

CGeometryPageValues LoadGeometryPage(const CDataBlock& block) {
    const CBlockGeometry& geometry = block.geometry;
    CGeometryPageValues values;
    values.xSize = geometry.xSize;
    values.ySize = geometry.ySize;
    values.thickness = geometry.thickness;
    values.xMeshPoints = geometry.xMeshPoints;
    values.xRatio = geometry.xSpacingRatio;
    values.yMeshPoints = geometry.yMeshPoints;
    values.yRatio = geometry.ySpacingRatio;
    values.concentration = geometry.concentration;
    values.planeNumber = geometry.planeNumber;
    values.meshRatio = geometry.meshRatio;
    values.gap = block.gap;
    values.xDensify = DensifyText(geometry.xDensify);
    values.yDensify = DensifyText(geometry.yDensify);
    // A dopant the page does not offer is shown as "no_doping", and storing the page then writes
    // that name into the block.
    values.dopant = IsDopantName(geometry.dopant) ? geometry.dopant : GEOMETRY_DOPANT_NAMES[0];
    // With 25 regions, 20 are shown. With 3, the other 17 rows keep empty cells, which the store
    // skips.
    const std::size_t shown =
        std::min<std::size_t>(geometry.uniformDoping.size(), DOPING_GRID_ROWS);
    for (std::size_t k = 0; k < shown; ++k)
        values.dopingRows[k] = RegionTexts(geometry.uniformDoping[k]);
    if (geometry.uniformDoping.size() > shown)
        platform::ShowMessage("uniform doping is more than " + std::to_string(DOPING_GRID_ROWS));
    return values;
}

// Expects values that ReadGeometryFields has accepted, since the ranges are not checked again
// here.
bool StoreGeometryPage(const CGeometryPageValues& values, CDataBlock& block) {
    const std::string xDensify = TrimBlanks(values.xDensify);
    const std::string yDensify = TrimBlanks(values.yDensify);
    if (!PassesNumberText(xDensify) || !PassesNumberText(yDensify) ||
        !PassesDopantName(values.dopant))
        return false;
    // Starting from the block's own geometry keeps whatever it holds besides the page's values.
    CBlockGeometry geometry = block.geometry;
    geometry.xSize = values.xSize;
    geometry.ySize = values.ySize;
    geometry.thickness = values.thickness;
    geometry.xMeshPoints = values.xMeshPoints;
    geometry.xSpacingRatio = values.xRatio;
    geometry.xDensify = DensifyPositions(xDensify);
    geometry.yMeshPoints = values.yMeshPoints;
    geometry.ySpacingRatio = values.yRatio;
    geometry.yDensify = DensifyPositions(yDensify);
    geometry.concentration = values.concentration;
    geometry.planeNumber = values.planeNumber;
    geometry.meshRatio = values.meshRatio;
    geometry.dopant = values.dopant;
    // The last test that can refuse the page. It must stay ahead of the assignment to block.gap,
    // or a refused page would still change the gap.
    if (const std::string problem = SetupAnswerProblem(geometry, xDensify, yDensify);
        !problem.empty()) {
        platform::ShowMessage(problem, platform::MessageKind::Ok, platform::MessageIcon::Warning);
        return false;
    }
    block.gap = values.gap;
    // The list is rebuilt from the grid, so clearing a cell of a row removes its region. Empty
    // rows leave no holes: if only rows 1 and 3 are filled, they become regions 0 and 1.
    geometry.uniformDoping.clear();
    for (const CDopingRowTexts& row : values.dopingRows) {
        if (std::any_of(row.begin(), row.end(),
                        [](const std::string& cell) { return cell.empty(); }))
            continue;
        CUniformDopingRegion region;
        // A refused row is left out after its message, but the other rows and the rest of the page
        // are still stored.
        if (ReadRegion(row, region))
            geometry.uniformDoping.push_back(region);
    }
    block.geometry = geometry;
    return true;
}
