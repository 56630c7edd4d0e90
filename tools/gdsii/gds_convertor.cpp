#include "tools/gdsii/gds_convertor.h"

#include "tools/gdsii/gds_path_outline.h"
#include "tools/gdsii/gds_records.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace trovik {
namespace {

bool MakesPolygon(const CGDSElement& element, long long layerFilter) {
    const auto type = element.GetElementType();
    return (type == BOUNDARY || type == BOX || type == PATH) && element.GetNumCoords() > 0 &&
           (layerFilter == -1 || element.GetLayer() == layerFilter);
}

} // namespace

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
                                                    long long layerFilter) {
    const CGDSStructure* top = FindTopStructure();
    if (!top)
        return ConvertResult::NoTopStructure;
    if (!UnitScale(GetDBUnit()).usable)
        Report("The file gives no usable database unit: every coordinate is written as 0");
    CGDSPolygonList polygons;
    FlattenStructure(*top, Placement{}, layerFilter, polygons);
    return polygons.WritePolygonText(fileName, layerFilter) ? ConvertResult::Written
                                                            : ConvertResult::CannotWrite;
}

std::vector<bool> CGDSConvertor::StructuresWithPolygons(long long layerFilter) const {
    // Walks the placements backwards from every structure that makes such a polygon
    // itself; the structures placing each one are listed per structure in one array.
    const auto& list = GetStructureList();
    std::vector<std::size_t> firstParent(list.size() + 1, 0);
    for (const auto& structure : list)
        for (const CGDSStructure* target : structure->GetRefStructureList())
            ++firstParent[target->Index() + 1];
    for (std::size_t i = 0; i < list.size(); ++i)
        firstParent[i + 1] += firstParent[i];
    std::vector<std::size_t> parents(firstParent.back());
    std::vector<std::size_t> filled(firstParent.begin(), firstParent.end() - 1);
    for (const auto& structure : list)
        for (const CGDSStructure* target : structure->GetRefStructureList())
            parents[filled[target->Index()]++] = structure->Index();

    std::vector<bool> marked(list.size(), false);
    std::vector<std::size_t> pending;
    for (const auto& structure : list)
        for (const auto& element : structure->GetElementList())
            if (MakesPolygon(*element, layerFilter)) {
                marked[structure->Index()] = true;
                pending.push_back(structure->Index());
                break;
            }
    while (!pending.empty()) {
        const std::size_t index = pending.back();
        pending.pop_back();
        for (std::size_t i = firstParent[index]; i < firstParent[index + 1]; ++i)
            if (!marked[parents[i]]) {
                marked[parents[i]] = true;
                pending.push_back(parents[i]);
            }
    }
    return marked;
}

void CGDSConvertor::FlattenStructure(const CGDSStructure& structure, const Placement& placement,
                                     long long layerFilter, CGDSPolygonList& polygons) {
    scale_ = UnitScale(GetDBUnit());
    const std::vector<bool> hasPolygons = StructuresWithPolygons(layerFilter);
    std::vector<bool> onPath(GetNumStructure(), false);
    // One frame per structure instance being walked or per array being expanded (its
    // lattice on a stack of its own); an explicit stack so that deep hierarchies cannot
    // exhaust the call stack.
    struct Frame {
        const CGDSStructure* structure; // the placed structure
        const CGDSAREF* array;          // set while this frame expands an array
        Placement placement;
        std::size_t next = 0; // the next element, or the next array instance
    };
    std::vector<Frame> stack;
    std::vector<ArrayLattice> lattices;
    if (!hasPolygons[structure.Index()])
        return;
    stack.push_back({&structure, nullptr, placement});
    onPath[structure.Index()] = true;
    while (!stack.empty()) {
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
            onPath[target->Index()] = true;
            stack.push_back({target, nullptr, child});
            continue;
        }
        const auto& elements = frame.structure->GetElementList();
        if (frame.next == elements.size()) {
            onPath[frame.structure->Index()] = false;
            stack.pop_back();
            continue;
        }
        const CGDSElement& element = *elements[frame.next++];
        const auto type = element.GetElementType();
        if (type != SREF && type != AREF) {
            ConvertElement(element, frame.placement, polygons);
            continue;
        }
        const CGDSStructure* target = element.GetRefStructure();
        if (!target || onPath[target->Index()] || !hasPolygons[target->Index()])
            continue;
        if (type == SREF) {
            const Placement child =
                frame.placement.Child(static_cast<const CGDSStrans&>(element), element.GetPos());
            onPath[target->Index()] = true;
            stack.push_back({target, nullptr, child});
        } else {
            const auto& array = static_cast<const CGDSAREF&>(element);
            lattices.emplace_back(array);
            const Placement where = frame.placement; // `frame` may move as the stack grows
            stack.push_back({frame.structure, &array, where});
        }
    }
}

void CGDSConvertor::ConvertElement(const CGDSElement& element, const Placement& placement,
                                   CGDSPolygonList& polygons) {
    switch (element.GetElementType()) {
    case BOUNDARY:
    case BOX:
        ConvertBoundary(element, placement, polygons);
        break;
    case PATH:
        ConvertPath(static_cast<const CGDSPath&>(element), placement, polygons);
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
                                    CGDSPolygonList& polygons) {
    if (!PlacePoints(element, placement))
        return;
    ToMicrometres(work_);
    polygons.Add(element.GetLayer(), work_);
}

void CGDSConvertor::ConvertPath(const CGDSPath& path, const Placement& placement,
                                CGDSPolygonList& polygons) {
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
    polygons.Add(path.GetLayer(), outline);
}

void CGDSConvertor::ToMicrometres(std::vector<CCoord>& points) const {
    for (CCoord& p : points)
        p = {scale_(p.x), scale_(p.y)};
}

} // namespace trovik
