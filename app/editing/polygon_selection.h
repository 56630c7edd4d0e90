// The layout view's polygon selection: the polygons that Delete, Move, Copy and the
// property sheet act on, and the current polygon, the one of them drawn highlighted when
// several are selected. The current polygon is always one of the selected polygons: it is
// forgotten as soon as it leaves the selection, so the highlight never shows a polygon
// that the commands would not act on.
#pragma once

#include "app/editing/view_dialogs.h"

#include <cstddef>
#include <map>
#include <optional>

class CPolygonSelection {
public:
    // Layer number -> polygon index, ordered by layer, in insertion order within a layer.
    using Entries = std::multimap<int, int>;
    using const_iterator = Entries::const_iterator;
    using iterator = const_iterator;
    using value_type = Entries::value_type;

    const Entries& GetEntries() const { return entries; }
    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    bool Contains(const PolygonRef& polygon) const;
    bool operator==(const Entries& other) const { return entries == other; }

    // Nothing selected, no current polygon.
    void clear();
    // Adds one polygon; the current polygon stays.
    void emplace(int layer, int index) { entries.emplace(layer, index); }
    // The selection becomes `polygons`; the current polygon stays only when among them.
    void Replace(const Entries& polygons);
    // Removes the polygon when selected, else adds it.
    void Toggle(const PolygonRef& polygon);
    // The polygon alone is selected, and it is the current one.
    void SelectOnly(const PolygonRef& polygon);
    // No polygon of the layer stays selected or current.
    void DropLayer(int layer);

    std::optional<PolygonRef> Current() const { return current; }
    // The polygon drawn highlighted: the only one selected, or the current one of several;
    // none without a selection or when the current polygon of several was forgotten.
    std::optional<PolygonRef> Highlighted() const;

private:
    void ForgetCurrentUnlessSelected();

    Entries entries;
    std::optional<PolygonRef> current;
};
