/*
 * Builds the list once, on the first call, and returns the same vector afterwards. A name's
 * position is its index, so inserting one shifts those behind it.
 */
#include "app/views/dopant_names.h"

const std::vector<std::string>& DopantNames() {
    static const std::vector<std::string> names = {
        "",           "n_doping",   "p_doping",  "n2_doping",   "p2_doping", "arsenic",
        "phosphorus", "antimony",   "boron",     "al.impurity", "gallium",   "beryllium",
        "magnesium",  "selenium",   "isilicon",  "tin",         "germanium", "zinc",
        "carbon",     "generic",    "iigeneric", "iiigeneric",  "ivgeneric", "vgeneric",
        "indium",     "ni.impurity"};
    return names;
}
