/*
 * Keeps the selected polygons as pairs of layer and index, with at most one of them current. The
 * operations here that replace or remove entries end by checking the current polygon against what
 * is left, so it cannot outlive its entry.
 */
#include "app/editing/polygon_selection.h"

#include <algorithm>

namespace {

CPolygonSelection::Entries::const_iterator Find(const CPolygonSelection::Entries& entries,
                                                const PolygonRef& polygon) {
    const auto [first, last] = entries.equal_range(polygon.layer);
    const auto found =
        std::find_if(first, last, [&](const auto& entry) { return entry.second == polygon.index; });
    // A miss inside the layer's range is turned into the end of the whole map, since callers
    // compare with entries.end() and the range may end earlier.
    return found == last ? entries.end() : found;
}

} // namespace

bool CPolygonSelection::Contains(const PolygonRef& polygon) const {
    return Find(entries, polygon) != entries.end();
}

void CPolygonSelection::clear() {
    entries.clear();
    current.reset();
}

void CPolygonSelection::Replace(const Entries& polygons) {
    entries = polygons;
    ForgetCurrentUnlessSelected();
}

void CPolygonSelection::Toggle(const PolygonRef& polygon) {
    const auto found = Find(entries, polygon);
    if (found == entries.end()) {
        entries.emplace(polygon.layer, polygon.index);
        return;
    }
    entries.erase(found);
    ForgetCurrentUnlessSelected();
}

void CPolygonSelection::SelectOnly(const PolygonRef& polygon) {
    entries = {{polygon.layer, polygon.index}};
    current = polygon;
}

void CPolygonSelection::DropLayer(int layer) {
    entries.erase(layer);
    ForgetCurrentUnlessSelected();
}

std::optional<PolygonRef> CPolygonSelection::Highlighted() const {
    // A single entry is highlighted even if it was never made current, for example after Toggle.
    if (entries.size() == 1)
        return PolygonRef{entries.begin()->first, entries.begin()->second};
    return entries.empty() ? std::nullopt : current;
}

void CPolygonSelection::ForgetCurrentUnlessSelected() {
    if (current && !Contains(*current))
        current.reset();
}
