// The conversion of a GDSII stream file into polygon text by trovik, run before the
// polygon text is imported.
#pragma once

#include <string>

// folder + base name + "_polygon.txt" for a path whose extension is "gds" in any case
// (the path trimmed of white space first); empty for other paths.
std::string GetPolygonTextPath(const std::string& path);

enum class ConversionResult {
    Converted, // a new polygon text stands at GetPolygonTextPath(gdsPath)
    Declined,  // the user kept the existing polygon text
    Failed     // reported to the user; an existing polygon text is kept
};

// Asks before replacing an existing polygon text, then runs trovik of `programFolder`
// (ending with "/") with the GDSII path, "-o" and the polygon text's file name in that
// file's folder. Only a polygon text that the run wrote counts as its result; what trovik
// printed on such a run (its warnings, such as the structures a broken link names) is
// shown with the caption "Warning".
ConversionResult ConvertGdsii(const std::string& gdsPath, const std::string& programFolder);
