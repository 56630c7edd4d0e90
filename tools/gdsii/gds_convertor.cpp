#include "tools/gdsii/gds_convertor.h"

#include "tools/gdsii/gds_layer_index.h"
#include "tools/gdsii/gds_path_outline.h"
#include "tools/gdsii/gds_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

namespace trovik {

// Multiplying by a micrometre factor such as 0.001 can land one unit off the nearest
// double of the decimal result (7 x 0.001 is not 0.007); dividing by 1000 cannot.
UnitScale::UnitScale(double metresPerUnit) {
    const double micrometres = metresPerUnit * 1e6;
    if (!std::isfinite(micrometres) || micrometres == 0)
        return; // no usable unit: every coordinate becomes 0
    usable = true;
    const double inverse = 1 / std::fabs(micrometres);
    const double whole = std::round(inverse);
    if (whole >= 1 && std::fabs(inverse - whole) <= 1e-9 * inverse) {
        divide = true;
        factor = micrometres < 0 ? -whole : whole;
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", micrometres);
    factor = std::strtod(text, nullptr);
}

CGDSConvertor::ConvertResult CGDSConvertor::Convert(const std::string& fileName,
                                                    long long layerFilter,
                                                    platform::NameOrigin origin) {
    const CGDSStructure* top = FindTopStructure();
    if (!top)
        return ConvertResult::NoTopStructure;
    scale_ = UnitScale(GetDBUnit());
    if (!scale_.usable)
        Report("The file gives no usable database unit: every coordinate is written as 0");
    const LayerIndex index(GetStructureList());
    PolygonTextWriter text(fileName, origin);
    if (!text.IsOpen()) {
        writeErrorText_ = text.ErrorText();
        return ConvertResult::CannotOpen;
    }
    // One walk of the hierarchy per layer writes the layers in order without holding
    // any polygon: each walk enters only the structures that hold the layer and looks
    // only at their elements of that layer and their references.
    for (const std::uint32_t layer : index.Layers()) {
        if (layerFilter != -1 && layer != layerFilter)
            continue;
        const std::vector<bool> holds = index.Holding(layer);
        if (!holds[top->Index()])
            continue;
        FlattenLayer(*top, Placement{}, layer, index, holds, text);
        if (text.Failed())
            break;
    }
    if (text.PolygonCount() == 0 && !text.Failed())
        return ConvertResult::NoPolygon;
    if (text.Commit())
        return ConvertResult::Written;
    writeErrorText_ = text.ErrorText();
    return ConvertResult::WriteFailed;
}

void CGDSConvertor::FlattenLayer(const CGDSStructure& structure, const Placement& placement,
                                 std::uint32_t layer, const LayerIndex& index,
                                 const std::vector<bool>& holds, PolygonTextWriter& text) {
    std::vector<bool> onPath(GetNumStructure(), false);
    // One frame per structure instance being walked or per array being expanded (its
    // lattice on a stack of its own); an explicit stack so that deep hierarchies cannot
    // exhaust the call stack.
    struct Frame {
        const CGDSStructure* structure; // the placed structure
        const CGDSAREF* array;          // set while this frame expands an array
        Placement placement;
        LayerCursor cursor{}; // the structure's elements still to take
        std::size_t next = 0; // the next array instance
    };
    auto instance = [&](const CGDSStructure* placed, const Placement& where) {
        onPath[placed->Index()] = true;
        return Frame{placed, nullptr, where, index.Cursor(placed->Index(), layer)};
    };
    std::vector<Frame> stack;
    std::vector<ArrayLattice> lattices;
    stack.push_back(instance(&structure, placement));
    while (!stack.empty() && !text.Failed()) {
        Frame& frame = stack.back();
        if (frame.array) {
            const ArrayLattice& lattice = lattices.back();
            if (frame.next == lattice.Count()) {
                lattices.pop_back();
                stack.pop_back();
                continue;
            }
            const CCoord position = lattice.Instance(frame.next++);
            const CGDSStructure* target = frame.array->GetRefStructure();
            const Placement child = frame.placement.Child(*frame.array, position);
            stack.push_back(instance(target, child));
            continue;
        }
        const CGDSElement* element = frame.cursor.Next(frame.structure->GetElementList());
        if (!element) {
            onPath[frame.structure->Index()] = false;
            stack.pop_back();
            continue;
        }
        const auto type = element->GetElementType();
        if (type != SREF && type != AREF) {
            ConvertElement(*element, frame.placement, text);
            continue;
        }
        const CGDSStructure* target = element->GetRefStructure();
        if (onPath[target->Index()] || !holds[target->Index()])
            continue;
        if (type == SREF) {
            const Placement child =
                frame.placement.Child(static_cast<const CGDSStrans&>(*element), element->GetPos());
            stack.push_back(instance(target, child));
        } else {
            const auto& array = static_cast<const CGDSAREF&>(*element);
            lattices.emplace_back(array);
            const Placement where = frame.placement; // `frame` may move as the stack grows
            stack.push_back({frame.structure, &array, where});
        }
    }
}

void CGDSConvertor::ConvertElement(const CGDSElement& element, const Placement& placement,
                                   PolygonTextWriter& text) {
    switch (element.GetElementType()) {
    case BOUNDARY:
    case BOX:
        ConvertBoundary(element, placement, text);
        break;
    case PATH:
        ConvertPath(static_cast<const CGDSPath&>(element), placement, text);
        break;
    default: // TEXT and NODE make no polygon
        break;
    }
}

bool CGDSConvertor::PlacePoints(const CGDSElement& element, const Placement& placement) {
    const std::size_t n = element.GetNumCoords();
    work_.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        work_[i] = placement.Apply(element.GetNthCoord(i));
    return n > 0;
}

void CGDSConvertor::ConvertBoundary(const CGDSElement& element, const Placement& placement,
                                    PolygonTextWriter& text) {
    if (!PlacePoints(element, placement))
        return;
    ToMicrometres(work_);
    text.Add(element.GetLayer(), work_);
}

void CGDSConvertor::ConvertPath(const CGDSPath& path, const Placement& placement,
                                PolygonTextWriter& text) {
    if (!PlacePoints(path, placement))
        return;
    // A negative width is absolute: not scaled by the magnification.
    const double scale = path.GetWidth() < 0 ? 1.0 : std::fabs(placement.mag);
    const double halfWidth = std::fabs(double(path.GetWidth())) / 2 * scale;
    double begin = 0, end = 0;
    if (path.GetPathType() == 2) {
        begin = end = halfWidth;
    } else if (path.GetPathType() == 4) {
        begin = path.GetBgnExtn() * scale;
        end = path.GetEndExtn() * scale;
    }
    std::vector<CCoord> outline = PathOutline(work_, halfWidth, begin, end);
    ToMicrometres(outline);
    text.Add(path.GetLayer(), outline);
}

void CGDSConvertor::ToMicrometres(std::vector<CCoord>& points) const {
    for (CCoord& p : points)
        p = {scale_(p.x), scale_(p.y)};
}

} // namespace trovik
