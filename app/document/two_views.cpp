/*
 * Works out which changes of the last save another save would undo, words the question about them,
 * and brings cut-file entries in line with the layers shown. The comparison is three-way, between
 * the layout a view started from, the last saved one and the one about to be saved. It goes layer
 * by layer: whole layers first, then polygons counted as a multiset, and settings only where no
 * polygon line was added. All findings pass through one ChangeLines, which limits the text while
 * still counting everything.
 */
#include "app/document/two_views.h"

#include "app/geometry/polygon_text.h"

#include <algorithm>
#include <compare>
#include <map>
#include <set>

namespace twoviews {
namespace {

using polygontext::FormatCoordinate;

// The lines of a question, the first NAMED_CHANGES of them composed, the rest counted.
class ChangeLines {
public:
    // Takes a callable rather than a string so that a change past the limit costs no text. It is
    // called at once or not at all, so callers may capture locals by reference. With 14 changes,
    // Text gives 12 lines and "and 2 more".
    template <typename Describe> void Add(Describe describe) {
        if (lines_.size() < NAMED_CHANGES)
            lines_.push_back(describe());
        else
            ++more_;
    }
    std::size_t Count() const { return lines_.size() + more_; }
    std::string Text() const {
        std::string text;
        for (const std::string& line : lines_)
            text += (text.empty() ? "" : "\n") + line;
        if (more_ != 0)
            text += "\nand " + std::to_string(more_) + " more";
        return text;
    }

private:
    std::vector<std::string> lines_;
    std::size_t more_ = 0;
};

std::map<int, SharedStoredLayer> ByNumber(const CStoredLayout& layout) {
    return {layout.layers.begin(), layout.layers.end()};
}

// Polygons by their vertices in one total order (-0 and 0 alike, as the polygon text
// writes them).
std::weak_ordering Compare(const CPolyline& a, const CPolyline& b) {
    // Vertices compare by x, then y, and a polygon that is a prefix of another sorts first.
    // std::weak_order also ranks NaN, which a plain "<" would not, so std::sort gets a valid
    // ordering. The starting vertex counts: the same outline begun at another corner is a
    // different polygon.
    return std::lexicographical_compare_three_way(
        a.begin(), a.end(), b.begin(), b.end(), [](const auto& p, const auto& q) {
            const std::weak_ordering x = std::weak_order(p.x + 0.0, q.x + 0.0);
            return x != 0 ? x : std::weak_order(p.y + 0.0, q.y + 0.0);
        });
}

bool SamePolygons(const std::vector<CPolyline>& a, const std::vector<CPolyline>& b) {
    // Sensitive to the order of the polygons, but a mere reordering reports nothing, since
    // ComparePolygons then finds equal counts.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CPolyline& p, const CPolyline& q) { return Compare(p, q) == 0; });
}

// What the layer list and the polygon text keep of a layer besides its polygons.
std::string Settings(const CLayoutLayer& layer) {
    std::string text = CLayerMap::FormatLayerLook(layer);
    text += layer.visible ? " shown " : " hidden ";
    text += layer.polarity;
    for (auto* step : layer.steps.steps)
        if (step != nullptr)
            text += "\n" + step->Format(false);
    return text;
}

std::string Polygons(std::size_t count, const CPolyline& polygon) {
    std::string text = count == 1 ? "the polygon" : std::to_string(count) + " identical polygons";
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (!polygon.GetExtents(minX, maxX, minY, maxY))
        return text + " without vertices";
    return text + " in x " + FormatCoordinate(minX) + " to " + FormatCoordinate(maxX) + ", y " +
           FormatCoordinate(minY) + " to " + FormatCoordinate(maxY);
}

// Of one layer's polygons: those the last save removed (fewer in `saved` than in `base`)
// that `saving` holds again, and those it added that `saving` does not hold.
void ComparePolygons(int number, const std::vector<CPolyline>& base,
                     const std::vector<CPolyline>& saved, const std::vector<CPolyline>& saving,
                     ChangeLines& changes) {
    // Points into the caller's vectors, so sorting moves small entries and copies no polygon.
    struct Entry {
        const CPolyline* polygon;
        int source; // 0 base, 1 saved, 2 saving
    };
    std::vector<Entry> all;
    all.reserve(base.size() + saved.size() + saving.size());
    int source = 0;
    // The order of this list sets the source numbers, which index the counts below.
    for (const auto* polygons : {&base, &saved, &saving}) {
        for (const CPolyline& polygon : *polygons)
            all.push_back({&polygon, source});
        ++source;
    }
    std::sort(all.begin(), all.end(),
              [](const Entry& a, const Entry& b) { return Compare(*a.polygon, *b.polygon) < 0; });
    const std::string layer = " layer " + std::to_string(number) + ": ";
    for (auto group = all.begin(); group != all.end();) {
        std::size_t count[3] = {0, 0, 0};
        auto end = group;
        // The first entry equals itself, so a group has at least one member and the outer loop
        // advances.
        for (; end != all.end() && Compare(*end->polygon, *group->polygon) == 0; ++end)
            ++count[end->source];
        const std::size_t b = count[0], s = count[1], c = count[2];
        const CPolyline& polygon = *group->polygon;
        // Copies beyond those in base are this view's own additions, not brought back. With 3 in
        // base, 1 saved and 5 in saving, min(3, 5) - 1 = 2 are reported. Both b and c exceed s
        // here, so the unsigned difference is at least 1.
        if (s < b && c > s)
            changes.Add(
                [&] { return "brings back" + layer + Polygons(std::min(b, c) - s, polygon); });
        // The mirror case: copies base already had are this view's own removals. With 1 in base, 4
        // saved and none in saving, 4 - max(1, 0) = 3 are reported.
        if (s > b && c < s)
            changes.Add([&] { return "removes" + layer + Polygons(s - std::max(b, c), polygon); });
        group = end;
    }
}

} // namespace

std::string TakenBackText(const CStoredLayout& base, const CStoredLayout& saved,
                          const CLayerMap& saving) {
    // Views stored together share their layers: nothing was saved in between.
    if (base.layers == saved.layers)
        return {};
    const auto baseLayers = ByNumber(base);
    const auto savedLayers = ByNumber(saved);
    // Layers found only in saving are left out, as the last save did not touch them. The set gives
    // each number once, in ascending order.
    std::set<int> numbers;
    for (const auto* layers : {&baseLayers, &savedLayers})
        for (const auto& [number, layer] : *layers)
            numbers.insert(number);
    ChangeLines changes;
    for (int number : numbers) {
        const auto inBase = baseLayers.find(number);
        const auto inSaved = savedLayers.find(number);
        const auto inSaving = saving.layers.find(number);
        const bool b = inBase != baseLayers.end(), s = inSaved != savedLayers.end(),
                   c = inSaving != saving.layers.end();
        if (b && s && inBase->second == inSaved->second)
            continue;
        const std::string layer = "layer " + std::to_string(number);
        if (b && !s && c)
            changes.Add([&] { return "brings back " + layer + ", which that save deleted"; });
        if (!b && s && !c)
            changes.Add([&] { return "removes " + layer + ", which that save added"; });
        // A missing layer stands as an empty one, so a deleted or added layer also gets a line for
        // each of its distinct polygons that is taken back.
        const CLayoutLayer baseLayer = b ? inBase->second->Unpack() : CLayoutLayer();
        const CLayoutLayer savedLayer = s ? inSaved->second->Unpack() : CLayoutLayer();
        // A named object lets the reference below bind without copying the layer being saved; a
        // temporary here would force a copy.
        static const CLayoutLayer none;
        const CLayoutLayer& savingLayer = c ? inSaving->second : none;
        const std::size_t before = changes.Count();
        if (!SamePolygons(baseLayer.polygons, savedLayer.polygons))
            ComparePolygons(number, baseLayer.polygons, savedLayer.polygons, savingLayer.polygons,
                            changes);
        // A layer whose polygons are named is named enough.
        if (b && s && c && changes.Count() == before) {
            const std::string savedSettings = Settings(savedLayer);
            // Reported only if the save changed the settings and this view differs from the
            // result. Shown in base, hidden in saved and shown in saving is reported; hidden in
            // saving is not.
            if (Settings(baseLayer) != savedSettings && Settings(savingLayer) != savedSettings)
                changes.Add([&] { return "sets back the label, look, tick or steps of " + layer; });
        }
    }
    return changes.Text();
}

std::string TakeBackQuestion(const std::string& savingView, const std::string& otherView,
                             const std::string& takenBack) {
    // The view names follow "the" in each sentence, so they are passed without an article.
    return "Since the layout of the " + savingView + " was taken, this project was saved from " +
           "the " + otherView + ". Saving the " + savingView +
           " now takes back what that save changed:\n" + takenBack + "\n\nSave the " + savingView +
           " as it is? No saves nothing.";
}

void TickShownLayers(CCutFile& cutFile, const CLayerMap& shown,
                     const CCutFile::Layers& ownEntries) {
    for (const auto& [number, layer] : shown.layers) {
        auto entry = cutFile.FindLayer(number);
        if (entry == cutFile.GetLayers().end()) {
            const auto own = std::find_if(
                ownEntries.begin(), ownEntries.end(),
                [n = number](const CMaskLayer& kept) { return kept.layerNumber == n; });
            cutFile.AddMissingLayers({number});
            // Looked up again because the earlier search gave the end position, which does not
            // refer to the entry just added.
            entry = cutFile.FindLayer(number);
            if (own != ownEntries.end())
                *entry = *own;
        }
        // Set last, so the tick in a restored entry gives way to the layer's present visibility.
        // Entries of layers not in the shown layout keep theirs.
        entry->used = layer.visible;
    }
}

} // namespace twoviews
