// The GDSII stream file written beside the project on every save: one library "abcd" with
// one structure "cell1" holding a BOUNDARY element per outer polygon of the polygon text,
// its holes joined into its outline, all in nanometre database units.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gdsii {

struct GdsWriteResult {
    bool written = false;              // the stream file was created and completely written
    std::vector<std::string> problems; // polygons that could not be written as they are
};

// The stream of the polygon text (the main program's form of it). Problems (a polygon
// out of range of the format, a hole that cannot be linked) are listed, not fatal.
std::string BuildGdsStream(std::string_view polygonText,
                           std::vector<std::string>* problems = nullptr);

// Reads basePath + "_polygon.txt" and writes basePath + ".gds". The file appears only when
// it is complete; an unreadable polygon text gives a library with one empty structure.
GdsWriteResult WriteGdsFile(const std::string& basePath);

} // namespace gdsii
