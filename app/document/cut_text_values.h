// The values of a project file (.cut) judged as the converter reads them, before a conversion
// clears anything: the converter stops at the first value it cannot use, and by then the
// earlier results are gone. The reading follows the converter's (the top-level keywords at
// the start of a line, the words of platform/line_words.h, the numbers of
// platform/list_values.h) and its refusals are the ones it makes (platform/control_values.h).
#pragma once

#include "app/document/conversion_values.h"

#include <optional>
#include <string>
#include <string_view>

// The first value of `text`, the project file `fileName` as the converter would read it,
// that the converter refuses: a word that is no number or integer where it reads one (NaN,
// an infinity, a number out of range, text after the number, nothing), a number it refuses
// (a negative virtual_zspace, a mesh count below 1, ...), a line it cannot split into words,
// a block without its closing line, or the retired etch_depth. It names the line and where the user
// sets the value. The lines of the layer list and of the topview_mixcoord block are passed over, as
// the window writes them from its own rules or carries them whole.
std::optional<ConversionValueProblem> FindCutTextProblem(std::string_view text,
                                                         const std::string& fileName);
