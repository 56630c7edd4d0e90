// Links every drawing member, so a missing or broken OpenGL definition fails the build.
#include "app/geometry/layer_map.h"
#include "app/geometry/polyline_gl.h"

int main(int argc, char**) {
    if (argc > 99) { // never true: the program only has to link
        CLayerMap map;
        map.Draw();
        Zentri::Drawing::CMyPolygon().Draw();
        SetTessCallbacks(nullptr);
        SetSharedTessellator(nullptr);
    }
    return 0;
}
