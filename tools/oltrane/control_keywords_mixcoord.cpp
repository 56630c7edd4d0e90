// topview_mixcoord: a cut path of straight and cylindrical sections with the cut
// positions inside each section, read into the MIXCM tables.
#include "tools/oltrane/control_keywords.h"
#include "tools/oltrane/module_data.h"

#include <string>

namespace {

// Cut positions this close to a section's start or end are dropped: the section's ends
// are cuts of their own.
constexpr double END_TOLERANCE = 1e-6;

struct MixcoordBlock {
    int ISEC = 0;     // current section, 0 before the first section line
    int JCYL_NOW = 0; // kind of the current section: 0 straight, 1 cylindrical
    bool hasPosition = false;
    double AT_TMP = 0.0; // position of the last cut line that gave one
};

void AppendCut(double position, int section, int kind) {
    using namespace MIXCM;
    ++NUM_CMD;
    JCYL(NUM_CMD) = kind;
    AT_CMD(NUM_CMD) = position;
    ISEC_CMD(NUM_CMD) = section;
}

// The end of the current section is a cut of its own. A section without length or angle
// has no path to place its cuts on (their sides would be divided by its total).
void CloseSection(ControlPass& pass, const MixcoordBlock& block) {
    if (block.ISEC < 1)
        return;
    const double total = MIXCM::TOT_SEC(block.ISEC);
    if (total == 0)
        CONTROL_FILE_ERROR(pass, "section " + std::to_string(block.ISEC) +
                                     " of topview_mixcoord has no " +
                                     (block.JCYL_NOW == 1 ? "total_angle" : "total_distance") +
                                     " other than 0; the section is closed");
    AppendCut(total, block.ISEC, block.JCYL_NOW);
}

void StartSection(ControlPass& pass, MixcoordBlock& block, int kind) {
    using namespace MIXCM;
    CloseSection(pass, block);
    block.JCYL_NOW = kind;
    NUM_SEC = ++block.ISEC;
    const int s = block.ISEC;
    if (s == 1)
        JCYL(1) = kind;
    for (int i = 2; i <= pass.N; ++i) {
        const std::string& key = pass.CHWK[i];
        if (kind == 0) {
            if (key == "total_distance")
                TOT_SEC(s) = REAL_WORD(pass, i + 1);
        } else if (key == "total_angle") {
            TOT_SEC(s) = REAL_WORD(pass, i + 1);
        } else if (key == "shift_origin") {
            RMIN_SEC(s) = REAL_WORD(pass, i + 1);
        } else if (key == "origin_x") {
            CX_INP_SEC(s) = REAL_WORD(pass, i + 1);
        } else if (key == "origin_y") {
            CY_INP_SEC(s) = REAL_WORD(pass, i + 1);
        }
    }
}

void NeedSection(ControlPass& pass, const MixcoordBlock& block) {
    if (block.ISEC < 1)
        CONTROL_FILE_ERROR(pass, "a " + pass.CHWK[1] +
                                     " line must follow a straight_cut or cylindrical_cut line");
}

// left_side and right_side: distances of the side from the path at the section's start
// (from) and end (to), and whether the side stays straight.
void ReadSide(ControlPass& pass, int section, oltrane::Table<double>& from,
              oltrane::Table<double>& to, oltrane::Table<int>& straight) {
    for (int i = 2; i <= pass.N; ++i) {
        const std::string& key = pass.CHWK[i];
        if (key == "from")
            from(section) = REAL_WORD(pass, i + 1);
        else if (key == "to")
            to(section) = REAL_WORD(pass, i + 1);
        else if (key == "straight" && pass.CHWK[i + 1] == "yes")
            straight(section) = 1;
    }
}

// A cut line gives its position by distance or angle (the later one wins); without either
// it repeats the position of the last cut line that had one.
void ReadCut(ControlPass& pass, MixcoordBlock& block) {
    for (int i = 2; i <= pass.N; ++i) {
        if (pass.CHWK[i] == "distance" || pass.CHWK[i] == "angle") {
            block.AT_TMP = REAL_WORD(pass, i + 1);
            block.hasPosition = true;
        }
    }
    if (!block.hasPosition)
        CONTROL_FILE_ERROR(pass, "a cut line needs distance= or angle=");
    if (block.AT_TMP > END_TOLERANCE && block.AT_TMP < MIXCM::TOT_SEC(block.ISEC) - END_TOLERANCE)
        AppendCut(block.AT_TMP, block.ISEC, block.JCYL_NOW);
}

} // namespace

// The cut list starts with position 0 of section 1; each section then adds its accepted
// cut positions in the order of their lines and its end. The block reads on until the
// line "end_topview_mixcoord".
void KW_TOPVIEW_MIXCOORD(ControlPass& pass) {
    using namespace MIXCM;
    CUT_CONTROL::JMIXCOORD = 1;
    SPLIT_LINE(pass);
    for (int i = 2; i <= pass.N; ++i) {
        if (pass.CHWK[i] == "start_left_xy")
            CUT_CONTROL::START_LEFT_XY = {REAL_WORD(pass, i + 1), REAL_WORD(pass, i + 2)};
        else if (pass.CHWK[i] == "init_cut_angle")
            CUT_CONTROL::INIT_CUT_ANGLE = REAL_WORD(pass, i + 1);
    }

    MixcoordBlock block;
    NUM_SEC = 0;
    NUM_CMD = 0;
    AppendCut(0.0, 1, 0);

    for (;;) {
        if (!READ_CONTROL_LINE(pass))
            END_OF_FILE_IN_BLOCK(pass, "topview_mixcoord", "end_topview_mixcoord");
        if (LINE_IS(pass.LINE888, "end_topview_mixcoord")) {
            if (block.ISEC < 1)
                CONTROL_FILE_ERROR(pass, "the topview_mixcoord block ends without a straight_cut "
                                         "or cylindrical_cut section");
            CloseSection(pass, block);
            return;
        }
        SPLIT_LINE(pass);
        const std::string& first = pass.CHWK[1];
        if (first == "straight_cut") {
            StartSection(pass, block, 0);
        } else if (first == "cylindrical_cut") {
            StartSection(pass, block, 1);
        } else if (first == "left_side") {
            NeedSection(pass, block);
            ReadSide(pass, block.ISEC, RA1_SEC, RA2_SEC, LINE_A_SEC);
        } else if (first == "right_side") {
            NeedSection(pass, block);
            ReadSide(pass, block.ISEC, RB1_SEC, RB2_SEC, LINE_B_SEC);
        } else if (first == "cut") {
            NeedSection(pass, block);
            ReadCut(pass, block);
        }
    }
}
