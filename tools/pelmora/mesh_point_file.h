// "tmp1dmesh.txt": the points that pelmora adds between x1 and x2, as the main program
// reads them back.
#pragma once

#include <string>
#include <vector>

// A real in an exponent field of 16 characters with 8 digits after the decimal point:
// right-aligned, a minus sign only for negative values, "0.", eight digits, "E", the
// exponent's sign and two digits (1.5 gives "  0.15000000E+01").
std::string ExponentField16(double value);

// Writes the interior points (all but the first and the last of `points`): first their
// number, then one point per line, lines ended by CR LF. The file is written under a
// temporary name and renamed when complete; a file that cannot be written stops the run.
void WriteMeshPointFile(const std::string& name, const std::vector<double>& points);
