// The document's two views, Preview View and Processed View, are two editors of one project:
// each keeps a layout of its own, and both save into the project's one polygon text and .cut
// file. These rules keep a save from one view from silently taking back what the other
// saved, and keep the layer list's ticks with the layout shown.
#pragma once

#include "app/document/cutfile/cut_file.h"
#include "app/geometry/layer_map.h"
#include "app/geometry/stored_layout.h"

#include <string>

namespace twoviews {

// The longest list of changes a question names; the rest are counted.
constexpr std::size_t NAMED_CHANGES = 12;

// What saving `saving` takes back of the project's last save `saved`, for a view whose
// layout started from `base` before that save: one line for each polygon (or set of
// identical polygons) that save removed and this one brings back or that it added and this
// one removes, each layer it removed or added, and each layer whose label, look, tick or
// steps it changed and this one sets otherwise. Empty when the save takes nothing back.
std::string TakenBackText(const CStoredLayout& base, const CStoredLayout& saved,
                          const CLayerMap& saving);

// The question of a save from `savingView` that takes back `takenBack` (TakenBackText) of
// the last save from `otherView`.
std::string TakeBackQuestion(const std::string& savingView, const std::string& otherView,
                             const std::string& takenBack);

// The view shown is what the layer list ticks and a conversion uses: every layer of `shown`
// has its cut-file entry, used exactly when the layer is shown, so that what is drawn is
// converted. A layer whose entry the other view deleted takes back the entry it had in
// `ownEntries` (the cut file's entries as this view was last left), or a new one.
void TickShownLayers(CCutFile& cutFile, const CLayerMap& shown, const CCutFile::Layers& ownEntries);

} // namespace twoviews
