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

// trovik's polygon text while the import that reads it waits for the user: the file it
// replaced is kept beside it until the import is confirmed. An import left unsettled
// puts the earlier file back.
class PendingPolygonText {
public:
    PendingPolygonText() = default;
    ~PendingPolygonText() { Settle(false); }
    PendingPolygonText(const PendingPolygonText&) = delete;
    PendingPolygonText& operator=(const PendingPolygonText&) = delete;

    // `output` now holds trovik's text; `aside` (empty: there was none) the earlier file.
    void Hold(const std::string& output, const std::string& aside);
    // Confirmed: trovik's text stays and the earlier file goes. Otherwise trovik's text
    // goes and the earlier file is back in its place (a failure to put it back is shown,
    // naming where it is). Nothing is pending afterwards.
    void Settle(bool confirmed);

private:
    std::string output_, aside_;
};

// Asks before replacing an existing polygon text (naming it when it is `projectPolygonText`,
// the path of the open project's own), then runs trovik of `programFolder` (ending with
// "/") with the GDSII path, "-o" and the polygon text's file name in that file's folder.
// Only a polygon text that the run wrote counts as its result; what trovik printed on
// such a run (its warnings, such as the structures a broken link names) is shown with the
// caption "Warning". A converted text is held in `pending` until the import settles it;
// a failed run has already put the earlier file back.
ConversionResult ConvertGdsii(const std::string& gdsPath, const std::string& programFolder,
                              PendingPolygonText& pending,
                              const std::string& projectPolygonText = {});
