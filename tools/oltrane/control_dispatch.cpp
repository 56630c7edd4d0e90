/*
 * Reads a control file in two passes: a quick scan over the whole file, then a line-by-line pass
 * that looks each line up in a keyword table and calls the handler found there. One ControlPass
 * travels through the loop, the lookup and the handlers, so a block handler can read further lines
 * from it and the loop resumes after the block. Results land in the pass and in the module data.
 */
#include "tools/oltrane/control_keywords.h"

#include "tools/common/output_file.h"
#include "tools/oltrane/console.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/prescan.h"

#include <string>

namespace {

struct KeywordEntry {
    const char* keyword;
    bool wholeLine; // the keyword must be the whole line (trailing blanks allowed)
    void (*handler)(ControlPass&);
};

// The keyword index, in the order of the tests.
const KeywordEntry KEYWORD_INDEX[] = {
    {"gdstxt_file", false, KW_GDSTXT_FILE},
    {"mask_outfile", false, KW_MASK_OUTFILE},
    {"begin_layer", false, KW_BEGIN_LAYER},
    {"begin_topview", false, KW_BEGIN_TOPVIEW},
    {"topview_mixcoord", false, KW_TOPVIEW_MIXCOORD},
    {"no_autocut", true, KW_NO_AUTOCUT},
    {"taper_connect", false, KW_TAPER_CONNECT},
    {"unit_factor", false, KW_UNIT_FACTOR},
    {"virtual_zspace", false, KW_VIRTUAL_ZSPACE},
    {"mask_thick", false, KW_MASK_THICK},
    {"etch_depth", false, KW_ETCH_DEPTH},
    {"insert_mesh_ring", false, KW_INSERT_MESH_RING},
    {"shared_side", false, KW_SHARED_SIDE},
    {"same_polygon", false, KW_SAME_POLYGON},
    {"insert_control", false, KW_INSERT_CONTROL},
    {"etch_control", false, KW_ETCH_CONTROL},
    {"change_material_control", false, KW_CHANGE_MATERIAL_CONTROL},
    {"substrate", false, KW_SUBSTRATE},
    {"hori_mesh_ratio", false, KW_HORI_MESH_RATIO},
    {"vert_mesh_ratio", false, KW_VERT_MESH_RATIO},
    {"hori_mesh_design", false, KW_HORI_MESH_DESIGN},
    {"vert_mesh_design", false, KW_VERT_MESH_DESIGN},
    {"eliminate_mesh", false, KW_ELIMINATE_MESH},
};

} // namespace

void DISPATCH_CONTROL_LINE(ControlPass& pass) {
    const std::string& line = pass.LINE888;
    if (!line.empty() && (line[0] == '#' || line[0] == '$'))
        return;
    for (const auto& entry : KEYWORD_INDEX) {
        bool match =
            entry.wholeLine ? LINE_IS(line, entry.keyword) : LINE_STARTS_WITH(line, entry.keyword);
        if (match) {
            entry.handler(pass);
            // Leave at once: `line` refers to pass.LINE888, which a block handler has overwritten
            // with its closing line by now.
            return;
        }
    }
}

void READ_CONTROL_FILE(const std::string& fileName, ControlPass& pass) {
    platform::InputStream controlFile;
    OPEN_CONTROL_FILE(fileName, controlFile);
    NOTE_INPUT_FILE(fileName, controlFile.Descriptor());
    QUICK_SCAN_CUTFILE(controlFile, fileName);
    START_CONTROL_PASS(pass, controlFile, fileName);
    // Module data outlives this call, so the count is cleared before any handler runs.
    CUT_CONTROL::NUM_ADD_CUT = 0;
    while (READ_CONTROL_LINE(pass))
        DISPATCH_CONTROL_LINE(pass);
    // The pass belongs to the caller and outlives controlFile, so its line source is dropped
    // before the stream goes out of scope.
    pass.lines.reset();
}
