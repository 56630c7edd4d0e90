// The self-union trial run: curves from a text stream, their union to another.
#pragma once

#include "tools/oltrane/curve_set.h"

#include <cstddef>
#include <istream>
#include <ostream>

namespace oltrane {

// The most points a trial run reads: far more than any trial curve set, so that an endless
// input stops with a message instead of filling the memory.
constexpr std::size_t UNION_POINT_LIMIT = std::size_t(1) << 22;

// Reads curves: one vertex per line, "x y" or "x,y"; one or more empty lines between curves;
// CR LF accepted. A line that is not two finite numbers or that cannot be read, more than
// UNION_POINT_LIMIT points in all, or as many empty lines in a row as no answer holds
// (FreeFormatInput::ReadSeparatedLine) stops the program with a message.
CurveSet READ_UNION_CURVES(std::istream& in);

// Writes each curve as lines " x y" (digits enough to read back the same doubles), followed
// by an empty line. A coordinate that is not finite or out of range stops the program.
void WRITE_UNION_CURVES(std::ostream& out, const CurveSet& curves);

} // namespace oltrane
