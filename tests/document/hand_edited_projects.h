// A project file in the writer's form over a small layout, and the hand edits that a
// load/save cycle must keep.
#pragma once

#include <string>
#include <vector>

namespace handedits {

inline const std::string POLYGONS = R"(polygon 4 1 masklayer1
0 0
16000 0
16000 500
0 500

polygon 4 2 masklayer2
1000 -200
1000 2600
1500 2600
1500 -200

polygon 4 4 masklayer4
5000 100
7500 100
7500 2100
5000 2100

)";

// As the program writes it for demo.cut (LF line ends).
inline const std::string PROJECT = R"(# mask txt data converted from trovik
gdstxt_file demo_polygon.txt
# mask input deck files (.msk) file base name
mask_outfile demo_mask
# list layers and define positive/negative masks, (optionally) etching actions
begin_layer
1 p etch  silicon 
2 n 
insert 4 p 
end_layer
# use this to control cutting from the top view
begin_topview
cut_dir x
xrange 0 16
yrange -0.25 2.7
add_cut 2.5
end_topview
# conversion factor to convert unit to micron
unit_factor 0.001
# small (um) spacing in z-cut
virtual_zspace 0.001
# mask thickness (um)
mask_thick 1
mask_thick 0.5 layer=1
mask_thick 1 layer=2
mask_thick 1 layer=4
taper_connect
substrate hori_mesh=10 vert_mesh=10 thick=5 mater=silicon 

quit
# Tessary project data begin, please do not modify!
# Tessary project data end
)";

struct Case {
    const char* name;
    std::string file; // LF line ends
};

// The file with its line `from` (without its line end) replaced by `to`.
inline std::string Edited(const std::string& from, const std::string& to,
                          std::string file = PROJECT) {
    const std::string line = "\n" + from + "\n";
    return file.replace(file.find(line), line.size(), "\n" + to + "\n");
}

inline std::vector<Case> Cases() {
    return {
        {"SecondLineOfAListedLayer", Edited("2 n ", "2 n \n1 n etch  oxide ")},
        {"ClauseTheModelDoesNotKnow", Edited("2 n ", "2 p deposit thick=1")},
        {"InlineCommentOnAnAddedCut", Edited("add_cut 2.5", "add_cut 2.5 # first cut")},
        {"CommentAtTheEndOfALayerLine", Edited("1 p etch  silicon ", "1 p etch silicon # etched")},
        {"StatementInsideTheTopviewBlock", Edited("add_cut 2.5", "add_cut 2.5\nunit_factor 0.002")},
    };
}

} // namespace handedits
