/*
 * Builds structures element by element, then ties their SREF and AREF elements to the structures
 * they name and measures a structure's own points. MakeCrossRef stores the found target on the
 * reference and marks it as placed; CalcDimension reuses that target and collects the distinct
 * placed structures; FindTopStructure needs both the marks and the boxes. Array positions serve as
 * duplicate stamps and as the progress count of the name index, so nameless structures have to be
 * removed before CalcDimension runs.
 */
#include "tools/gdsii/gds_structure.h"

#include "tools/gdsii/gds_records.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace trovik {

CGDSElement* CGDSStructure::AddElement(std::uint8_t recordType) {
    auto element = CGDSElement::Create(recordType);
    if (!element)
        return nullptr;
    elements_.push_back(std::move(element));
    return elements_.back().get();
}

// The stamp sits on the target and holds the index of the structure that last added it, so a
// repeat is found without searching the list. This holds only while one structure adds all its
// references before another adds the same target.
void CGDSStructure::AddRefStructure(CGDSStructure* structure) {
    if (structure->referenceStamp_ == index_)
        return;
    structure->referenceStamp_ = index_;
    references_.push_back(structure);
}

std::size_t CGDSStructure::CalcDimension(CGDSStructures& structures,
                                         std::vector<std::string>* missingLinks) {
    std::size_t missing = 0;
    std::set<std::string> missingNames; // a name placed many times is listed once
    bool first = true;
    CCoord low, high;
    for (auto& element : elements_) {
        const auto type = element->GetElementType();
        if (type == SREF || type == AREF) {
            // A target already stored on the reference is used as it is; the name is looked up
            // only when there is none.
            CGDSStructure* target = element->GetRefStructure();
            if (!target)
                if (const std::string* name = element->GetSname())
                    if ((target = structures.FindStructure(*name)))
                        element->SetRefStructure(target);
            if (target) {
                AddRefStructure(target);
                continue;
            }
            // Three placements of the same missing name count as 3 here but add one text to
            // missingLinks.
            ++missing;
            const std::string* name = element->GetSname();
            const std::string missingName = name ? *name : std::string();
            if (missingLinks && missingNames.insert(missingName).second)
                missingLinks->push_back((name_ ? *name_ : std::string()) + "=>" + missingName);
            continue;
        }
        if (type == TEXT)
            continue;
        // An element without points repeats the box of the element before it.
        const auto& points = element->GetCoordArray();
        // A lone point is both corners, a box without extent.
        if (element->GetNumCoords() == 1) {
            low = high = element->GetPos();
        } else if (!points.empty()) {
            low = high = CCoord{double(points[0].x), double(points[0].y)};
            for (const auto& p : points) {
                low = {std::min(low.x, double(p.x)), std::min(low.y, double(p.y))};
                high = {std::max(high.x, double(p.x)), std::max(high.y, double(p.y))};
            }
        }
        // The first drawn element replaces the old corners, which would otherwise stretch the box;
        // a structure holding only references and texts keeps the corners it had.
        if (first) {
            dimMin_ = low;
            dimMax_ = high;
            first = false;
        } else {
            dimMin_ = {std::min({dimMin_.x, low.x, high.x}), std::min({dimMin_.y, low.y, high.y})};
            dimMax_ = {std::max({dimMax_.x, low.x, high.x}), std::max({dimMax_.y, low.y, high.y})};
        }
    }
    return missing;
}

CGDSStructure* CGDSStructures::AddStructure() {
    structures_.push_back(std::make_unique<CGDSStructure>());
    active_ = structures_.back().get();
    active_->index_ = structures_.size() - 1;
    return active_;
}

CGDSStructure* CGDSStructures::FindStructure(const std::string& name) {
    if (name.empty())
        return nullptr;
    // Names are entered lazily: STRNAME arrives after BGNSTR, and lookups start only
    // once the whole stream has been read. The first structure of a name wins.
    if (indexedCount_ == 0)
        byName_.reserve(structures_.size());
    for (; indexedCount_ < structures_.size(); ++indexedCount_) {
        const std::string* own = structures_[indexedCount_]->GetStructureName();
        if (own && !own->empty())
            byName_.emplace(*own, structures_[indexedCount_].get());
    }
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

void CGDSStructures::MakeCrossRef() {
    // The name is looked up once here; the target is kept on the reference so that
    // sizing need not look it up again (a structure without a name is never a target,
    // so removing those later changes no resolution).
    for (auto& structure : structures_)
        for (auto& element : structure->GetElementList()) {
            const auto type = element->GetElementType();
            if (type != SREF && type != AREF)
                continue;
            if (const std::string* name = element->GetSname())
                if (CGDSStructure* target = FindStructure(*name)) {
                    target->MarkRefered();
                    element->SetRefStructure(target);
                }
        }
}

void CGDSStructures::RemoveNamelessStructures() {
    std::erase_if(structures_, [this](const auto& structure) {
        if (structure->GetStructureName())
            return false;
        // The active pointer is cleared before its structure is destroyed, so it cannot dangle.
        if (active_ == structure.get())
            active_ = nullptr;
        return true;
    });
    for (std::size_t i = 0; i < structures_.size(); ++i)
        structures_[i]->index_ = i;
    // The count is an array position and goes stale when the array shrinks: with 3 structures
    // entered and 1 removed, a count left at 3 would skip the next one appended, at position 2.
    byName_.clear();
    indexedCount_ = 0;
}

CGDSStructure* CGDSStructures::FindTopStructure() const {
    CGDSStructure* top = nullptr;
    double topArea = 0;
    for (const auto& structure : structures_) {
        if (structure->IsRefered())
            continue;
        const CCoord low = structure->GetDimMin(), high = structure->GetDimMax();
        const double area = std::fabs((high.x - low.x) * (high.y - low.y));
        // The first candidate is taken even when its area is 0, so null means that no unreferenced
        // structure exists.
        if (!top || area > topArea) {
            top = structure.get();
            topArea = area;
        }
    }
    return top;
}

} // namespace trovik
