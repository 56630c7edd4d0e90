// varnel2d: sets up a 2D process-simulation structure from thirteen answers on standard
// input and writes the substrate geometry deck geoX.in, its copy geo1.in and the setup
// project file <base name>.in in the current folder.
#include "platform/converter_sets.h"
#include "tools/common/answer_input.h"
#include "tools/common/geo_mesh.h"
#include "tools/setup/setup_console.h"
#include "tools/setup/setup_dialogue.h"
#include "tools/setup/setup_files.h"

#include <iostream>

namespace {

// The geometry deck of the block over the x range from 0: the text of geoX.in and of its
// copy geo1.in. Densify positions on an edge leave the block's lists.
std::string GEO_MESH2D(SetupBlock& block) {
    return GEO_MESH_TEXT(block.XS_MAX, block.YS_MAX, block.NUM_XS, block.NUM_YS, block.XDENS,
                         block.NDENSX, block.YDENS, block.NDENSY, block.Y_ELIM, block.N_ELIM,
                         block.CHSUB, block.XRATIO, block.YRATIO, 0.0);
}

void VARNEL2D_MAIN() {
    Say("==========> Varnel2d <=============");
    Say("Tessary structure setup: each answer is one line of standard input.");
    Say("This program helps set up 2D simulation files.");
    Say("Please hit enter with no parameter to take default for each item");
    FreeFormatInput input(CONSOLE_ANSWERS());
    SetupBlock block;
    ReadBlockAnswers(input, block);
    const BaseName baseName = ReadBaseName(input, "(.in, geoX.in)");
    CheckSetupDeckName(baseName.name, 1);
    const std::string deck = GEO_MESH2D(block);
    PendingFiles files;
    files.Add(platform::GeometryDeckName(1), deck);
    files.Add(SetupDeckName(baseName.name), SetupDeckText2D(), baseName.origin);
    files.Add(std::string(platform::GEOMETRY_DECK), deck);
    files.WriteAll();
}

} // namespace

int main() {
    // The main program takes geoX.in as the sign of success.
    return RunSetupProgram(VARNEL2D_MAIN, {platform::GEOMETRY_DECK});
}
