#include "app/zstructure/geometry_page.h"

#include "app/model/text_helpers.h"
#include "app/model/zsegment_work.h"
#include "app/zstructure/sheet_fields.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

std::string FieldText(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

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

} // namespace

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
    CGeometryPageValues read = values;
    const auto text = [&texts](GeometryField field) -> const std::string& {
        return texts[static_cast<int>(field)];
    };
    // Each step in the order of the page's data exchange; the first failure ends it.
    const auto step = [&failed](GeometryField field, bool passed) {
        if (!passed)
            failed = field;
        return passed;
    };
    using F = GeometryField;
    const bool passed =
        step(F::XSize, ReadNumberField(text(F::XSize), read.xSize)) &&
        step(F::YSize, ReadNumberField(text(F::YSize), read.ySize)) &&
        step(F::Thickness, ReadNumberField(text(F::Thickness), read.thickness)) &&
        step(F::XMeshPoints, ReadNumberField(text(F::XMeshPoints), read.xMeshPoints)) &&
        step(F::XRatio, ReadNumberField(text(F::XRatio), read.xRatio)) &&
        step(F::XDensify, (read.xDensify = text(F::XDensify), true)) &&
        step(F::YMeshPoints, ReadNumberField(text(F::YMeshPoints), read.yMeshPoints)) &&
        step(F::YRatio, ReadNumberField(text(F::YRatio), read.yRatio)) &&
        step(F::YDensify, (read.yDensify = text(F::YDensify), true)) &&
        step(F::Concentration, ReadNumberField(text(F::Concentration), read.concentration)) &&
        step(F::PlaneNumber, ReadNumberField(text(F::PlaneNumber), read.planeNumber) &&
                                 CheckRange(read.planeNumber, 1, 100)) &&
        step(F::XSize, CheckRange(read.xSize, 0.0, 10000.0)) &&
        step(F::YSize, CheckRange(read.ySize, 0.0, 10000.0)) &&
        step(F::Thickness, CheckRange(read.thickness, 0.0, 10000.0)) &&
        step(F::MeshRatio, ReadNumberField(text(F::MeshRatio), read.meshRatio)) &&
        step(F::Gap, ReadNumberField(text(F::Gap), read.gap) && CheckRange(read.gap, 0.0, 10000.0));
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
    values.dopant = IsDopantName(geometry.dopant) ? geometry.dopant : GEOMETRY_DOPANT_NAMES[0];
    const std::size_t shown =
        std::min<std::size_t>(geometry.uniformDoping.size(), DOPING_GRID_ROWS);
    for (std::size_t k = 0; k < shown; ++k)
        values.dopingRows[k] = RegionTexts(geometry.uniformDoping[k]);
    if (geometry.uniformDoping.size() > shown)
        platform::ShowMessage("uniform doping is more than " + std::to_string(DOPING_GRID_ROWS));
    return values;
}

bool StoreGeometryPage(const CGeometryPageValues& values, CDataBlock& block) {
    const std::string xDensify = TrimBlanks(values.xDensify);
    const std::string yDensify = TrimBlanks(values.yDensify);
    if (!PassesNumberText(xDensify) || !PassesNumberText(yDensify) ||
        !PassesDopantName(values.dopant))
        return false;
    CBlockGeometry& geometry = block.geometry;
    geometry.xSize = values.xSize;
    geometry.ySize = values.ySize;
    geometry.thickness = values.thickness;
    block.gap = values.gap;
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
    geometry.uniformDoping.clear();
    for (const CDopingRowTexts& row : values.dopingRows) {
        if (std::any_of(row.begin(), row.end(),
                        [](const std::string& cell) { return cell.empty(); }))
            continue;
        CUniformDopingRegion region;
        if (ReadRegion(row, region))
            geometry.uniformDoping.push_back(region);
    }
    return true;
}
