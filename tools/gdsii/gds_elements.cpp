#include "tools/gdsii/gds_elements.h"

#include "tools/gdsii/gds_element_pool.h"
#include "tools/gdsii/gds_records.h"

#include <algorithm>

namespace trovik {
namespace {

bool IsByte(std::int64_t value) {
    return value >= 0 && value <= 255;
}
bool IsPathType(std::int64_t value) {
    return value == 0 || value == 1 || value == 2 || value == 4;
}

} // namespace

void CGDSXY::LoadCoords(const CiCoord* points, std::size_t n) {
    if (n < 1)
        return;
    count_ = n;
    heap_.reset();
    if (n == 1) {
        position_ = points[0];
        return;
    }
    if (n <= inline_.size()) {
        std::copy(points, points + n, inline_.begin());
    } else {
        heap_ = std::make_unique_for_overwrite<CiCoord[]>(n);
        std::copy(points, points + n, heap_.get());
    }
    auto [minX, maxX] =
        std::minmax_element(points, points + n, [](auto& a, auto& b) { return a.x < b.x; });
    auto [minY, maxY] =
        std::minmax_element(points, points + n, [](auto& a, auto& b) { return a.y < b.y; });
    const std::int64_t width = std::int64_t(maxX->x) - minX->x;
    const std::int64_t height = std::int64_t(maxY->y) - minY->y;
    size_ = std::uint32_t(std::max(width, height));
    position_ = {std::int32_t((std::int64_t(minX->x) + maxX->x) / 2),
                 std::int32_t((std::int64_t(minY->y) + maxY->y) / 2)};
}

CCoord CGDSXY::GetNthCoord(std::size_t i) const {
    const auto points = GetCoordArray();
    if (i < points.size())
        return {double(points[i].x), double(points[i].y)};
    return GetPos();
}

void CGDSElement::SetLayer(std::int64_t layer) {
    if (layer >= 0 && layer <= 65535)
        layer_ = std::uint32_t(layer);
}

void* CGDSElement::operator new(std::size_t size) {
    return AllocateElement(size);
}

void CGDSElement::operator delete(void* memory, std::size_t size) {
    FreeElement(memory, size);
}

std::unique_ptr<CGDSElement> CGDSElement::Create(std::uint8_t recordType) {
    std::unique_ptr<CGDSElement> element;
    switch (recordType) {
    case BOUNDARY:
        element = std::make_unique<CGDSBoundary>();
        break;
    case PATH:
        element = std::make_unique<CGDSPath>();
        break;
    case SREF:
        element = std::make_unique<CGDSSREF>();
        break;
    case AREF:
        element = std::make_unique<CGDSAREF>();
        break;
    case TEXT:
        element = std::make_unique<CGDSText>();
        break;
    case NODE:
        element = std::make_unique<CGDSNode>();
        break;
    case BOX:
        element = std::make_unique<CGDSBox>();
        break;
    default:
        return nullptr;
    }
    element->SetElementType(recordType);
    return element;
}

void CGDSBoundary::SetDataType(std::int64_t value) {
    if (IsByte(value))
        dataType_ = std::uint8_t(value);
}

void CGDSPath::SetDataType(std::int64_t value) {
    if (IsByte(value))
        dataType_ = std::uint8_t(value);
}

void CGDSPath::SetPathType(std::int64_t value) {
    if (IsPathType(value))
        pathType_ = std::uint8_t(value);
}

void CGDSSREF::SetSname(const std::string& name) {
    name_ = name;
    hasName_ = true;
}

void CGDSSREF::SetRefStructure(CGDSStructure* structure) {
    structure_ = structure;
    name_.clear();
    name_.shrink_to_fit();
    hasName_ = false;
}

void CGDSAREF::SetColRow(std::int64_t columns, std::int64_t rows) {
    if (columns < 0 || columns > 32767 || rows < 0 || rows > 32767)
        return;
    columns_ = unsigned(columns);
    rows_ = unsigned(rows);
}

void CGDSText::SetPresentation(unsigned word) {
    font_ = (word >> 4) & 3;
    vertJust_ = (word >> 2) & 3;
    horzJust_ = word & 3;
}

void CGDSText::SetPathType(std::int64_t value) {
    if (IsPathType(value))
        pathType_ = std::uint8_t(value);
}

void CGDSText::SetTextType(std::int64_t value) {
    if (IsByte(value))
        textType_ = std::uint8_t(value);
}

void CGDSNode::SetNodeType(std::int64_t value) {
    if (IsByte(value))
        nodeType_ = std::uint8_t(value);
}

void CGDSBox::SetBoxType(std::int64_t value) {
    if (IsByte(value))
        boxType_ = std::uint8_t(value);
}

} // namespace trovik
