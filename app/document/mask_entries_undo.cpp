/*
 * Merges a stored list of mask-layer entries into the live one in two passes: outdated entries are
 * erased first, then missing ones are inserted in stored order.
 */
#include "app/document/mask_entries_undo.h"

#include <algorithm>

void CMaskEntriesUndoCommand::Restore() {
    RestoreMaskEntries(cutFile_.GetLayers(), entries_, layers_);
}

void RestoreMaskEntries(CCutFile::Layers& current, const CCutFile::Layers& stored,
                        const std::set<int>& layers) {
    const auto holds = [](const CCutFile::Layers& entries, int number) {
        return std::any_of(entries.begin(), entries.end(), [number](const CMaskLayer& entry) {
            return entry.layerNumber == number;
        });
    };
    // Being in either `layers` or `stored` is enough to keep an entry, with its present values.
    std::erase_if(current, [&](const CMaskLayer& entry) {
        return layers.count(entry.layerNumber) == 0 && !holds(stored, entry.layerNumber);
    });
    for (auto entry = stored.begin(); entry != stored.end(); ++entry) {
        if (holds(current, entry->layerNumber))
            continue;
        auto place = current.begin();
        // Entries inserted earlier in this pass count as predecessors: with stored 1, 2, 3 and
        // current 3, entry 1 goes first, then 2 lands after 1.
        for (auto before = entry; before != stored.begin();) {
            --before;
            const auto found =
                std::find_if(current.begin(), current.end(), [&](const CMaskLayer& kept) {
                    return kept.layerNumber == before->layerNumber;
                });
            if (found != current.end()) {
                place = found + 1;
                break;
            }
        }
        current.insert(place, *entry);
    }
}
