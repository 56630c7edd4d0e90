// The hole-separation trial run: separates the outline of "tmp.txt" and plots the curves
// and their offsets.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace oltrane {

// Reads the points of a two-column text (x then y per line, separated by blanks or a
// comma; blank lines skipped; further fields ignored) into AA, BB and returns their
// number. An empty text, more than `capacity` points or a line that does not begin with
// two finite numbers stops the program with a message; messages about a line name the file
// `name`.
int GNUDATA_READ2(std::istream& in, const std::string& name, std::vector<double>& AA,
                  std::vector<double>& BB, int capacity);

// Reads "tmp.txt" of the current folder, drops its last point as the closing repeat,
// separates the outline and writes the curves to "fort.811" and their 0.03 outward offsets
// to "fort.911".
void TMPTEST();

} // namespace oltrane
