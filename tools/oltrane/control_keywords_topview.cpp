// begin_topview (cut direction, x and y range, added cuts), no_autocut and taper_connect.
#include "tools/oltrane/control_keywords.h"
#include "tools/oltrane/module_data.h"

namespace {

void ReadTopviewLine(ControlPass& pass) {
    if (!READ_CONTROL_LINE(pass))
        END_OF_FILE_IN_BLOCK(pass, "begin_topview", "end_topview");
}

} // namespace

// The first three lines of the block are taken by position whatever their first word:
// the cut direction, the x range and the y range. Then add_cut lines up to end_topview;
// the block reads on until its closing line, so no added cut is ever lost.
void KW_BEGIN_TOPVIEW(ControlPass& pass) {
    using namespace CUT_CONTROL;
    ReadTopviewLine(pass);
    SPLIT_LINE(pass);
    JCUT_DIR = 0;
    if (pass.CHWK[2] == "x")
        JCUT_DIR = 1;
    if (pass.CHWK[2] == "y")
        JCUT_DIR = 2;

    ReadTopviewLine(pass);
    SPLIT_LINE(pass);
    XRANGE = {REAL_WORD(pass, 2), REAL_WORD(pass, 3)};

    ReadTopviewLine(pass);
    SPLIT_LINE(pass);
    YRANGE = {REAL_WORD(pass, 2), REAL_WORD(pass, 3)};

    for (;;) {
        ReadTopviewLine(pass);
        if (LINE_STARTS_WITH(pass.LINE888, "end_topview"))
            return;
        if (LINE_STARTS_WITH(pass.LINE888, "add_cut")) {
            SPLIT_LINE(pass);
            const double position = REAL_WORD(pass, 2);
            ADD_CUT(++NUM_ADD_CUT) = position;
        }
    }
}

void KW_NO_AUTOCUT(ControlPass&) {
    CUT_CONTROL::JNO_AUTOCUT = 1;
}

// outer_boundary_left / outer_boundary_right followed by "no" switch the side off; any
// other value leaves it as it is, and nothing switches it back on.
void KW_TAPER_CONNECT(ControlPass& pass) {
    using namespace CUT_CONTROL;
    JTAPER_CONNECT = 1;
    SPLIT_LINE(pass);
    for (int i = 2; i <= pass.N; ++i) {
        if (pass.CHWK[i] == "outer_boundary_left" && pass.CHWK[i + 1] == "no")
            JTAPER_LEFT = 0;
        if (pass.CHWK[i] == "outer_boundary_right" && pass.CHWK[i + 1] == "no")
            JTAPER_RIGHT = 0;
    }
}
