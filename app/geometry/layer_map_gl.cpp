#include "app/geometry/layer_map.h"

void CLayerMap::Draw() {
    for (auto& [number, layer] : layers)
        layer.Draw();
}
