// One z-segment's 2D geometry deck made by the outside generator Cartavel: the
// segment's cross-section and mesh go to Cartavel as answers on its standard input, and
// the "geoX.in" it leaves is completed with the segment's doping.
#pragma once

#include "app/model/zsegment_work.h"

#include <string>

class CKORVEXApp;
struct CMeshBlock;

// The answers Cartavel gets for the geometry and the material, in the slots of the setup
// programs' block of answers: the texts it reads, as it reads them.
CMeshBlock CartavelAnswerBlock(const CBlockGeometry& geometry, const std::string& material);

// Makes the geometry deck of `block` with the material `material` for `target`: true, with
// the deck's text in `deck`, when a run exited with status 0 and left a complete deck;
// false otherwise (reported, `target` named). Cartavel comes from the program folder and
// runs in a private temporary folder that is removed again, its output kept in
// "Cartavel.log" beside `target`; `target` itself is not written. `app` gives the open
// document and the program folder.
bool RunCartavel(const CKORVEXApp& app, const CDataBlock& block, const std::string& material,
                 const std::string& target, std::string& deck);

// The deck text of Cartavel's "geoX.in" completed with the block's doping: its dopant
// and concentration on every "region" line (unless the dopant is "no_doping"), then one
// "uniform_doping" line per uniform doping region.
std::string AddSegmentDoping(const std::string& deck, const CBlockGeometry& geometry);
