#include "tools/gdsii/gds_convertor.h"

#include "tools/gdsii/gds_layer_order.h"
#include "tools/gdsii/gds_path_outline.h"
#include "tools/gdsii/gds_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace trovik {
namespace {

bool MakesPolygon(const CGDSElement& element) {
    const auto type = element.GetElementType();
    return (type == BOUNDARY || type == BOX || type == PATH) && element.GetNumCoords() > 0;
}

// The layers the structures make polygons on, and the structures a walk for some of the
// layers must enter.
class StructureLayers {
public:
    // Only layer `layerFilter` counts unless it is -1.
    StructureLayers(const std::vector<std::unique_ptr<CGDSStructure>>& list, long long layerFilter)
        : firstParent_(list.size() + 1, 0), makes_(list.size(), false) {
        // The structures placing each structure, listed per structure in one array.
        for (const auto& structure : list)
            for (const CGDSStructure* target : structure->GetRefStructureList())
                ++firstParent_[target->Index() + 1];
        for (std::size_t i = 0; i < list.size(); ++i)
            firstParent_[i + 1] += firstParent_[i];
        parents_.resize(firstParent_.back());
        std::vector<std::size_t> filled(firstParent_.begin(), firstParent_.end() - 1);
        for (const auto& structure : list)
            for (const CGDSStructure* target : structure->GetRefStructureList())
                parents_[filled[target->Index()]++] = structure->Index();
        for (const auto& structure : list)
            for (const auto& element : structure->GetElementList())
                if (MakesPolygon(*element) &&
                    (layerFilter == -1 || element->GetLayer() == layerFilter)) {
                    const std::uint32_t layer = element->GetLayer();
                    if (!any_ || layer < lowest_)
                        lowest_ = layer;
                    if (!any_ || layer > highest_)
                        highest_ = layer;
                    any_ = true;
                    makes_[structure->Index()] = true;
                }
    }

    bool Any() const { return any_; }
    std::uint32_t Lowest() const { return lowest_; }
    std::uint32_t Highest() const { return highest_; }

    // Marks the structures that make polygons of the layers that count and every
    // structure placing one of them, directly or through others.
    std::vector<bool> Holding() const {
        std::vector<bool> marked = makes_;
        std::vector<std::size_t> pending;
        for (std::size_t index = 0; index < marked.size(); ++index)
            if (marked[index])
                pending.push_back(index);
        while (!pending.empty()) {
            const std::size_t index = pending.back();
            pending.pop_back();
            for (std::size_t i = firstParent_[index]; i < firstParent_[index + 1]; ++i)
                if (!marked[parents_[i]]) {
                    marked[parents_[i]] = true;
                    pending.push_back(parents_[i]);
                }
        }
        return marked;
    }

private:
    std::vector<std::size_t> firstParent_;
    std::vector<std::size_t> parents_;
    std::vector<bool> makes_;
    bool any_ = false;
    std::uint32_t lowest_ = 0;
    std::uint32_t highest_ = 0;
};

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
    scale_ = UnitScale(GetDBUnit());
    if (!scale_.usable)
        Report("The file gives no usable database unit: every coordinate is written as 0");
    const StructureLayers layers(GetStructureList(), layerFilter);
    PolygonTextWriter text(fileName);
    if (!text.IsOpen()) {
        writeError_ = text.Error();
        return ConvertResult::CannotWrite;
    }
    // One walk of the hierarchy makes the polygons of all layers; they are put in layer
    // order as they come. The walk enters only the structures that make polygons.
    if (layers.Any()) {
        const std::vector<bool> holds = layers.Holding();
        LayerOrderedText ordered(text, layers.Lowest(), layers.Highest(), fileName + ".layers");
        if (holds[top->Index()])
            Flatten(*top, Placement{}, layerFilter, holds, ordered);
        if (!ordered.Finish()) {
            writeError_ = ordered.Error();
            return ConvertResult::CannotWrite;
        }
    }
    if (text.Commit())
        return ConvertResult::Written;
    writeError_ = text.Error();
    return ConvertResult::CannotWrite;
}

void CGDSConvertor::Flatten(const CGDSStructure& structure, const Placement& placement,
                            long long layerFilter, const std::vector<bool>& holds,
                            LayerOrderedText& text) {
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
    stack.push_back({&structure, nullptr, placement});
    onPath[structure.Index()] = true;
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
            if (layerFilter == -1 || element.GetLayer() == layerFilter)
                ConvertElement(element, frame.placement, text);
            continue;
        }
        const CGDSStructure* target = element.GetRefStructure();
        if (!target || onPath[target->Index()] || !holds[target->Index()])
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
                                   LayerOrderedText& text) {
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
                                    LayerOrderedText& text) {
    if (!PlacePoints(element, placement))
        return;
    ToMicrometres(work_);
    text.Add(element.GetLayer(), work_);
}

void CGDSConvertor::ConvertPath(const CGDSPath& path, const Placement& placement,
                                LayerOrderedText& text) {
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
