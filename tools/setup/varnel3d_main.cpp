// varnel3d: sets up a quasi-3D process-simulation structure made of blocks of z planes
// from answers on standard input (fifteen per block, then the base name and a
// confirmation) and writes one geometry deck per plane (geo<i>.in, with geoX.in as the
// working copy), the z-slicing file zmesh.zst and the setup project file <base name>.in.
#include "platform/converter_sets.h"
#include "tools/common/answer_input.h"
#include "tools/common/geo_mesh.h"
#include "tools/setup/mesh1d_excl_bpnt.h"
#include "tools/setup/setup_console.h"
#include "tools/setup/setup_dialogue.h"
#include "tools/setup/setup_files.h"

#include <cmath>
#include <iostream>

namespace {

// The gap left at the end of every block but the last, um: the next block owns the plane
// at its start.
constexpr double BLOCK_END_GAP = 0.0002;

struct PlaneBlock {
    SetupBlock plane;    // the 2D answers of the block's planes
    double ZS_MAX = 5.0; // z-size of the block, um
    int NUM_ZS = 2;      // planes in the block
    double ZRATIO = 1.0; // z mesh ratio; negative for a grading symmetric about the middle
    int NUM_SEG1 = 0;    // first plane number
    int NUM_SEG2 = 0;    // last plane number
};

void ReadZAnswers(FreeFormatInput& input, PlaneBlock& block) {
    Say("=====> Mesh design for z-direction <=====");
    Say("If you wish to define more than one blocks of planes, ");
    Say("you will need to go through the x/y mesh design again.");
    Say("");
    Say("==> z-size of this block ? (1., 5., 10., ...<um>)");
    block.ZS_MAX = ReadRealAnswer(input, 5.0);
    Say("==> Mesh planes in z-direction ? (3, 10, 20, ...)");
    block.NUM_ZS = ReadIntegerAnswer(input, 2);
    Say("----> Info:  Ways to control z-mesh uniformity.");
    Say("Mesh ratio=next_mesh_spacing/this_mesh_spacing.");
    Say("Negative ratio means using ratio for first part until midway");
    Say("and (1-ratio) for the remaining part.");
    Say("");
    Say("==> Mesh ratio for z-mesh ? (1., 0.7, 1.3, -1.3 ...)");
    block.ZRATIO = ReadRealAnswer(input, 1.0);
}

// Only a lowercase y in the first column with nothing but blanks after it asks for more.
bool IsYes(const std::string& line) {
    return !line.empty() && line[0] == 'y' && IsBlankAnswer(line.substr(1));
}

std::vector<PlaneBlock> ReadBlocks(FreeFormatInput& input) {
    std::vector<PlaneBlock> blocks;
    bool more = true;
    while (more) {
        // zmesh.zst holds no more planes than that: answers that ask for block after block
        // end here.
        if (static_cast<int>(blocks.size()) == PLANE_LIMIT_999)
            throw SetupStop{{"Error: more than " + std::to_string(PLANE_LIMIT_999) +
                             " blocks of planes; zmesh.zst holds at most " +
                             std::to_string(PLANE_LIMIT_999) + " planes."}};
        PlaneBlock& block = blocks.emplace_back();
        ReadBlockAnswers(input, block.plane);
        ReadZAnswers(input, block);
        Say("");
        Say("==> More blocks of planes? (y/n)");
        more = IsYes(ReadAnswerLine(input));
    }
    return blocks;
}

// Numbers the planes block after block and places them: a block starts where the one
// before ends and keeps a gap before its end unless it is the last. Each block's geometry
// deck is also made here once and set aside, so that its stop too comes before the first
// file is written.
std::vector<double> PlacePlanes(std::vector<PlaneBlock>& blocks) {
    std::vector<double> ZPLN;
    double start = 0.0;
    int first = 1;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        PlaneBlock& block = blocks[b];
        SetupBlock trial = block.plane;
        GEO_MESH_TEXT(trial.XS_MAX, trial.YS_MAX, trial.NUM_XS, trial.NUM_YS, trial.XDENS,
                      trial.NDENSX, trial.YDENS, trial.NDENSY, trial.Y_ELIM, trial.N_ELIM,
                      trial.CHSUB, trial.XRATIO, trial.YRATIO, 0.0);
        const long long last = static_cast<long long>(first) + block.NUM_ZS - 1;
        if (block.NUM_ZS >= 2 && last > PLANE_LIMIT_999)
            throw SetupStop{{"Error: more than " + std::to_string(PLANE_LIMIT_999) +
                             " planes in all; zmesh.zst and the setup file hold at most " +
                             std::to_string(PLANE_LIMIT_999) + "."}};
        const double end = start + block.ZS_MAX;
        const double gap = b + 1 < blocks.size() ? BLOCK_END_GAP : 0.0;
        double ratio = block.ZRATIO;
        std::vector<double> positions;
        MESH1D_EXCL_BPNT(start, end, ratio, block.NUM_ZS, positions, 0.0, gap, 0.0);
        for (double z : positions)
            if (!std::isfinite(z))
                throw SetupStop{{"Error: the z positions of block " + std::to_string(b + 1) +
                                 " are not finite numbers."}};
        ZPLN.insert(ZPLN.end(), positions.begin(), positions.end());
        block.NUM_SEG1 = first;
        block.NUM_SEG2 = static_cast<int>(last);
        first = block.NUM_SEG2 + 1;
        start = end;
    }
    return ZPLN;
}

void VARNEL3D_MAIN() {
    Say("==========> Varnel3d <=============");
    Say("Tessary structure setup: each answer is one line of standard input.");
    Say("This program helps set up 3D simulation files.");
    Say("Please hit enter with no parameter to take default for each item");
    FreeFormatInput input(CONSOLE_ANSWERS());
    std::vector<PlaneBlock> blocks = ReadBlocks(input);
    const BaseName baseName = ReadBaseName(input, "(.in, geoX.in, zmesh.zst)");
    const std::vector<double> ZPLN = PlacePlanes(blocks);
    const int planeCount = static_cast<int>(ZPLN.size());
    CheckSetupDeckName(baseName.name, planeCount);

    for (PlaneBlock& block : blocks) {
        SetupBlock& p = block.plane;
        GEO_MESH(p.XS_MAX, p.YS_MAX, p.NUM_XS, p.NUM_YS, p.XDENS, p.NDENSX, p.YDENS, p.NDENSY,
                 p.Y_ELIM, p.N_ELIM, p.CHSUB, p.XRATIO, p.YRATIO, block.NUM_SEG1, block.NUM_SEG2,
                 0.0);
    }
    PendingFiles files;
    files.Add(SetupDeckName(baseName.name), SetupDeckText3D(planeCount), baseName.origin);
    files.Add(std::string(platform::PLANES_MARKER), ZmeshText(ZPLN));
    files.WriteAll();
}

} // namespace

int main() {
    // The simulator takes zmesh.zst as the sign of a finished setup.
    return RunSetupProgram(VARNEL3D_MAIN, {platform::PLANES_MARKER});
}
