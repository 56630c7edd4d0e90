/*
 * Passes the same window to each layer, lowest number first.
 */
#include "app/geometry/layer_map.h"

void CLayerMap::Draw(const LayoutDrawWindow* window) {
    for (auto& [number, layer] : layers)
        layer.Draw(window);
}
