// Structures of a GDSII library and the array that holds them.
#pragma once

#include "tools/gdsii/gds_element_pool.h"
#include "tools/gdsii/gds_elements.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace trovik {

class CGDSStructures;

// A deque: a list of millions of elements grows without being copied.
using ElementList = std::deque<CGDSElement::Pointer, PoolAllocator<CGDSElement::Pointer>>;

// A structure: its elements in stream order, its box in database units (including
// everything it places, once sized), whether something places it, and the distinct
// structures it places.
class CGDSStructure {
public:
    void SetStructureName(const std::string& name) { name_ = name; }
    // Null when no STRNAME was read.
    const std::string* GetStructureName() const { return name_ ? &*name_ : nullptr; }

    // Appends an element of the record type's kind and returns it; null (and nothing
    // appended) for a type that is no element.
    CGDSElement* AddElement(std::uint8_t recordType);
    CGDSElement* GetLastElement() const {
        return elements_.empty() ? nullptr : elements_.back().get();
    }
    const ElementList& GetElementList() const { return elements_; }

    CCoord GetDimMin() const { return dimMin_; }
    CCoord GetDimMax() const { return dimMax_; }
    void SetDimMin(const CCoord& corner) { dimMin_ = corner; }
    void SetDimMax(const CCoord& corner) { dimMax_ = corner; }

    void MarkRefered() { referenced_ = true; }
    bool IsRefered() const { return referenced_; }

    // Adds a reference unless one to that structure exists.
    void AddRefStructure(CGDSStructure* structure);
    const std::vector<CGDSStructure*>& GetRefStructureList() const { return references_; }
    std::size_t GetNumRefStructure() const { return references_.size(); }

    // Own box: the points of every BOUNDARY, PATH, NODE and BOX; resolves every SREF and
    // AREF by name and records the placed structures. Returns the number of references
    // whose target is missing; each missing name goes once to `missingLinks`, when given,
    // as "<this structure>=><missing name>".
    std::size_t CalcDimension(CGDSStructures& structures,
                              std::vector<std::string>* missingLinks = nullptr);

    // Position of the structure in its library's array, set by the library.
    std::size_t Index() const { return index_; }

private:
    friend class CGDSStructures;

    std::optional<std::string> name_;
    ElementList elements_;
    CCoord dimMin_;
    CCoord dimMax_;
    bool referenced_ = false;
    std::vector<CGDSStructure*> references_;
    std::size_t index_ = 0;
    std::size_t referenceStamp_ = SIZE_MAX; // index of the last structure that added us
};

class CGDSStructures {
public:
    // Appends a new structure and makes it the active one.
    CGDSStructure* AddStructure();
    void ClearActiveStructure() { active_ = nullptr; }
    CGDSStructure* GetActiveStructure() const { return active_; }
    std::size_t GetNumStructure() const { return structures_.size(); }
    const std::vector<std::unique_ptr<CGDSStructure>>& GetStructureList() const {
        return structures_;
    }

    // The first structure of that name (exact, case-sensitive); null for an empty name.
    CGDSStructure* FindStructure(const std::string& name);

    // Marks every structure that an SREF or AREF names.
    void MakeCrossRef();
    // The unreferenced structure with the largest box area (the first on ties).
    CGDSStructure* FindTopStructure() const;

protected:
    // Deletes every structure without a name and renumbers the rest.
    void RemoveNamelessStructures();

private:
    std::vector<std::unique_ptr<CGDSStructure>> structures_;
    CGDSStructure* active_ = nullptr;
    std::unordered_map<std::string, CGDSStructure*> byName_;
    std::size_t indexedCount_ = 0; // structures already entered into byName_
};

} // namespace trovik
