/*
 * Creates the elements of a library, stores their points and routes each setter to the concrete
 * class that has the field. The type byte drives this: As turns it into a checked downcast, and a
 * setter that does not suit the element's kind does nothing. Create and Deleter must agree on the
 * class behind each type, because element memory goes back to the pool by size. The range checks
 * here leave a field as it was when a value is refused.
 */
#include "tools/gdsii/gds_elements.h"

#include "tools/gdsii/gds_element_pool.h"
#include "tools/gdsii/gds_records.h"

#include <algorithm>

namespace trovik {
namespace {

bool IsByte(std::int64_t value) {
    return value >= 0 && value <= 255;
}
// GDSII defines no path type 3, so it is refused along with everything else outside these four.
bool IsPathType(std::int64_t value) {
    return value == 0 || value == 1 || value == 2 || value == 4;
}

} // namespace

// Replaces the element's points with a copy: short lists stay inside the element, longer ones go
// to a heap array. With n = 0 the old points remain. The source must not be this element's own
// list, which is released before the copy.
void CGDSXY::LoadCoords(const CiCoord* points, std::size_t n) {
    if (n < 1)
        return;
    Release();
    count_ = 0; // no heap list while the new one is taken
    if (n <= inline_.size()) {
        std::copy(points, points + n, inline_.begin());
    } else {
        heap_ = new CiCoord[n];
        std::copy(points, points + n, heap_);
    }
    count_ = std::uint32_t(n);
}

// An index past the end gives the position from GetPos instead of failing.
CCoord CGDSXY::GetNthCoord(std::size_t i) const {
    const auto points = GetCoordArray();
    if (i < points.size())
        return {double(points[i].x), double(points[i].y)};
    return GetPos();
}

// No points give (0, 0), one point gives itself, and more give the centre of their bounding box.
CCoord CGDSXY::GetPos() const {
    if (count_ == 0)
        return {};
    // Reading the inline array directly relies on it having room for at least one point, so that
    // LoadCoords never puts a single point on the heap.
    if (count_ == 1)
        return {double(inline_[0].x), double(inline_[0].y)};
    const auto points = GetCoordArray();
    auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                            [](auto& a, auto& b) { return a.x < b.x; });
    auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                            [](auto& a, auto& b) { return a.y < b.y; });
    // The sum is taken in 64 bits because two 32-bit coordinates can overflow. The division drops
    // the fraction towards zero: 0 and 5 give 2, -5 and 0 give -2.
    return {double(std::int32_t((std::int64_t(minX->x) + maxX->x) / 2)),
            double(std::int32_t((std::int64_t(minY->y) + maxY->y) / 2))};
}

// The longer side of the bounding box. The widest span, from -2147483648 to 2147483647, is
// 4294967295 and still fits the unsigned result, but only if subtracted in 64 bits.
std::uint32_t CGDSXY::GetSize() const {
    const auto points = GetCoordArray();
    if (points.empty())
        return 0;
    auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                            [](auto& a, auto& b) { return a.x < b.x; });
    auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                            [](auto& a, auto& b) { return a.y < b.y; });
    return std::uint32_t(
        std::max(std::int64_t(maxX->x) - minX->x, std::int64_t(maxY->y) - minY->y));
}

// Flags, magnification and angle belong to references and texts alike, so As<CGDSStrans> must
// accept both.
bool CGDSStrans::Holds(std::uint8_t type) {
    return CGDSSREF::Holds(type) || CGDSText::Holds(type);
}

// The cast is valid only while type_ matches the class the object was created as. A null result is
// how the functions below pass over elements of other kinds.
template <typename Kind> Kind* CGDSElement::As() {
    return Kind::Holds(type_) ? static_cast<Kind*>(this) : nullptr;
}

template <typename Kind> const Kind* CGDSElement::As() const {
    return Kind::Holds(type_) ? static_cast<const Kind*>(this) : nullptr;
}

void CGDSElement::SetLayer(std::int64_t layer) {
    // Without the check the 16-bit cast would wrap, turning layer 65536 into layer 0.
    if (layer >= 0 && layer <= 65535)
        layer_ = std::uint16_t(layer);
}

// The inner calls go through derived pointers and reach the derived class's own SetDataType, which
// hides this one. A derived class without its own version would send the call back here endlessly;
// the other forwarding functions depend on the same rule.
void CGDSElement::SetDataType(std::int64_t value) {
    if (auto* boundary = As<CGDSBoundary>())
        boundary->SetDataType(value);
    else if (auto* path = As<CGDSPath>())
        path->SetDataType(value);
}

void CGDSElement::SetWidth(std::int64_t value) {
    if (auto* path = As<CGDSPath>())
        path->SetWidth(value);
    else if (auto* text = As<CGDSText>())
        text->SetWidth(value);
}

void CGDSElement::SetSname(const std::string& name) {
    if (auto* reference = As<CGDSSREF>())
        reference->SetSname(name);
}

void CGDSElement::SetColRow(std::int64_t columns, std::int64_t rows) {
    if (auto* array = As<CGDSAREF>())
        array->SetColRow(columns, rows);
}

void CGDSElement::SetTextType(std::int64_t value) {
    if (auto* text = As<CGDSText>())
        text->SetTextType(value);
}

void CGDSElement::SetPresentation(unsigned word) {
    if (auto* text = As<CGDSText>())
        text->SetPresentation(word);
}

void CGDSElement::SetString(const std::string& value) {
    if (auto* text = As<CGDSText>())
        text->SetString(value);
}

void CGDSElement::SetStrans(unsigned flags) {
    if (auto* strans = As<CGDSStrans>())
        strans->SetStrans(flags);
}

void CGDSElement::SetMag(double mag) {
    if (auto* strans = As<CGDSStrans>())
        strans->SetMag(mag);
}

void CGDSElement::SetAngle(double angle) {
    if (auto* strans = As<CGDSStrans>())
        strans->SetAngle(angle);
}

// Paths and texts both carry a path type, each in its own field.
void CGDSElement::SetPathType(std::int64_t value) {
    if (auto* path = As<CGDSPath>())
        path->SetPathType(value);
    else if (auto* text = As<CGDSText>())
        text->SetPathType(value);
}

void CGDSElement::SetNodeType(std::int64_t value) {
    if (auto* node = As<CGDSNode>())
        node->SetNodeType(value);
}

void CGDSElement::SetBoxType(std::int64_t value) {
    if (auto* box = As<CGDSBox>())
        box->SetBoxType(value);
}

void CGDSElement::SetBgnExtn(std::int64_t value) {
    if (auto* path = As<CGDSPath>())
        path->SetBgnExtn(value);
}

void CGDSElement::SetEndExtn(std::int64_t value) {
    if (auto* path = As<CGDSPath>())
        path->SetEndExtn(value);
}

const std::string* CGDSElement::GetSname() const {
    const auto* reference = As<CGDSSREF>();
    return reference ? reference->GetSname() : nullptr;
}

void CGDSElement::SetRefStructure(CGDSStructure* structure) {
    if (auto* reference = As<CGDSSREF>())
        reference->SetRefStructure(structure);
}

// Null for an element that is not a reference, so a caller can ask any element without testing its
// type first.
CGDSStructure* CGDSElement::GetRefStructure() const {
    const auto* reference = As<CGDSSREF>();
    return reference ? reference->GetRefStructure() : nullptr;
}

void* CGDSElement::operator new(std::size_t size) {
    return AllocateElement(size);
}

// The size must equal the one allocated, since the pool picks its free list by it.
void CGDSElement::operator delete(void* memory, std::size_t size) {
    FreeElement(memory, size);
}

// Casts to the class that Create built, so that its destructor runs and operator delete gets its
// size. A new kind needs a case in both switches.
void CGDSElement::Deleter::operator()(CGDSElement* element) const {
    switch (element->GetElementType()) {
    case BOUNDARY:
        delete static_cast<CGDSBoundary*>(element);
        break;
    case PATH:
        delete static_cast<CGDSPath*>(element);
        break;
    case SREF:
        delete static_cast<CGDSSREF*>(element);
        break;
    case AREF:
        delete static_cast<CGDSAREF*>(element);
        break;
    case TEXT:
        delete static_cast<CGDSText*>(element);
        break;
    case NODE:
        delete static_cast<CGDSNode*>(element);
        break;
    // Only BOX remains here, as Create makes no further kinds.
    default:
        delete static_cast<CGDSBox*>(element);
        break;
    }
}

CGDSElement::Pointer CGDSElement::Create(std::uint8_t recordType) {
    switch (recordType) {
    case BOUNDARY:
        return Pointer(new CGDSBoundary);
    case PATH:
        return Pointer(new CGDSPath);
    case SREF:
        return Pointer(new CGDSSREF);
    case AREF:
        return Pointer(new CGDSAREF);
    case TEXT:
        return Pointer(new CGDSText);
    case NODE:
        return Pointer(new CGDSNode);
    case BOX:
        return Pointer(new CGDSBox);
    // An unknown record type gives a null pointer, which the caller must test.
    default:
        return nullptr;
    }
}

void CGDSBoundary::SetDataType(std::int64_t value) {
    // kindByte_ holds the data type of boundaries and paths, the node type of nodes and the box
    // type of boxes.
    if (IsByte(value))
        kindByte_ = std::uint8_t(value);
}

void CGDSPath::SetDataType(std::int64_t value) {
    if (IsByte(value))
        kindByte_ = std::uint8_t(value);
}

void CGDSPath::SetPathType(std::int64_t value) {
    if (IsPathType(value))
        pathType_ = std::uint8_t(value);
}

void CGDSSREF::SetSname(const std::string& name) {
    name_ = name;
    // A separate flag lets an empty name still count as a name that was given.
    hasName_ = true;
}

// The pointer takes the place of the name, so anything that needs the name must read it before
// this call. Clearing alone would keep a long name's memory; shrink_to_fit asks for it back.
void CGDSSREF::SetRefStructure(CGDSStructure* structure) {
    structure_ = structure;
    name_.clear();
    name_.shrink_to_fit();
    hasName_ = false;
}

void CGDSAREF::SetColRow(std::int64_t columns, std::int64_t rows) {
    // Both counts are checked before either is stored: 40000 columns with 2 rows changes neither.
    if (columns < 0 || columns > 32767 || rows < 0 || rows > 32767)
        return;
    columns_ = unsigned(columns);
    rows_ = unsigned(rows);
}

// Unpacks three two-bit fields from the low six bits: 0x1A (01 10 10) gives font 1, vertical 2,
// horizontal 2. Higher bits are ignored.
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
        kindByte_ = std::uint8_t(value);
}

void CGDSBox::SetBoxType(std::int64_t value) {
    if (IsByte(value))
        kindByte_ = std::uint8_t(value);
}

// A flat layout is mostly rectangles: their element must stay this small.
static_assert(sizeof(CGDSBoundary) <= 40);

} // namespace trovik
