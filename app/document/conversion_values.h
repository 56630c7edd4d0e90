// The values of a project's cut file that a conversion refuses, judged again when it is
// about to use them: an edit of the layout (a move, a delete, an import, an undo) or
// "Default area" after the sheet took a value can put it out of bounds, and a received
// project file can hold a value the converter cannot read (see cut_text_values.h).
#pragma once

#include <optional>
#include <string>

class CCutFile;
class CLayerMap;

// The page of the cut-file properties where the user sets a value a conversion refuses.
enum class CutFileSetting { AddCuts, Area, Others, Substrate };

struct ConversionValueProblem {
    std::optional<CutFileSetting> setting; // none: a value no page of the sheet sets
    std::string message;
};

// The first value of `cutFile` that the converter, run over `layout`, could not use as the
// sheet's rules have it: a virtual_zspace that is no number greater than 0 (a project file
// whose value the converter cannot read holds none), an added cut outside the simulation
// area, or a virtual_zspace that puts a plane outside the area or onto another's
// (PlaneSpacingProblem, judged with the layers the file uses). None for the
// mixed-coordinate form, which uses neither.
std::optional<ConversionValueProblem> FindConversionValueProblem(const CCutFile& cutFile,
                                                                 const CLayerMap& layout);
