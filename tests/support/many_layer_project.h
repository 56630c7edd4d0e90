// A converter project of one rectangle on each of many layers, side by side, and a control
// file that lists every layer: the input of runs that put many results in place.
#pragma once

#include <filesystem>
#include <fstream>

namespace testsupport {

// Writes "many_polygon.txt" and "many.cut" of `layers` layers into `folder`.
inline void WriteManyLayerProject(const std::filesystem::path& folder, int layers) {
    std::ofstream polygons(folder / "many_polygon.txt", std::ios::binary);
    std::ofstream cut(folder / "many.cut", std::ios::binary);
    cut << "gdstxt_file many_polygon.txt\nmask_outfile many_mask\nbegin_layer\n";
    for (int layer = 1; layer <= layers; ++layer) {
        const int x = 2 * layer;
        polygons << "polygon, 4, " << layer << ", masklayer" << layer << '\n'
                 << x << " 2\n"
                 << x + 1 << " 2\n"
                 << x + 1 << " 8\n"
                 << x << " 8\n\n";
        cut << layer << " p etch  silicon\n";
    }
    cut << "end_layer\nbegin_topview\ncut_dir x\nxrange 0 " << 2 * layers + 4
        << "\nyrange 0 10\nend_topview\nunit_factor 1\nvirtual_zspace 0.001\nmask_thick 1\n"
           "quit\n";
}

} // namespace testsupport
