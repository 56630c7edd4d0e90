// The values of a project's cut file that the layout or the simulation area bounds, judged
// again when a conversion is about to use them: an edit of the layout (a move, a delete, an
// import, an undo) or "Default area" after the sheet took a value can put it out of bounds.
#pragma once

#include <optional>
#include <string>

class CCutFile;
class CLayerMap;

// Where the user sets a value a conversion refuses.
enum class CutFileSetting { AddCuts, VirtualZSpace };

struct ConversionValueProblem {
    CutFileSetting setting;
    std::string message;
};

// The first value of `cutFile` that the converter, run over `layout`, could not use as the
// sheet's rules have it: an added cut outside the simulation area, or a virtual_zspace
// that puts a plane outside the area or onto another's (PlaneSpacingProblem, judged with
// the layers the file uses). None for the mixed-coordinate form, which uses neither.
std::optional<ConversionValueProblem> FindConversionValueProblem(const CCutFile& cutFile,
                                                                 const CLayerMap& layout);
