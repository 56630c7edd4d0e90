// The self-union trial run: curves from a text stream, their union to another.
#pragma once

#include "tools/oltrane/curve_set.h"

#include <istream>
#include <ostream>

namespace oltrane {

// Reads curves: one vertex per line, "x y" or "x,y"; one or more empty lines between curves;
// CR LF accepted. A line that is not two finite numbers stops the program with a message
// naming its number.
CurveSet READ_UNION_CURVES(std::istream& in);

// Writes each curve as lines " x y" (digits enough to read back the same doubles), followed
// by an empty line. A coordinate that is not finite or out of range stops the program.
void WRITE_UNION_CURVES(std::ostream& out, const CurveSet& curves);

} // namespace oltrane
