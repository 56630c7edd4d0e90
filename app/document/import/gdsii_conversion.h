// The conversion of a GDSII stream file into polygon text by trovik, run before the
// polygon text is imported.
#pragma once

#include "app/document/cutfile/project_files.h"
#include "platform/private_folder.h"

#include <memory>

#include <string>

// folder + base name + "_polygon.txt" for a path whose extension is "gds" in any case
// (the path trimmed of white space first); empty for other paths.
std::string GetPolygonTextPath(const std::string& path);

enum class ConversionResult {
    Converted, // trovik's polygon text stands at ConvertedGdsii::Text()
    Declined,  // the user kept the existing polygon text
    Failed     // reported to the user
};

// trovik's polygon text, made in a folder of its own that only this conversion uses, with
// trovik's log beside it; the folder goes when the conversion is released or goes. A
// conversion that makes the GDSII file a project's layout names a place beside the GDSII
// file, which a confirmed import gives the text.
class ConvertedGdsii {
public:
    ConvertedGdsii();
    ~ConvertedGdsii();
    ConvertedGdsii(const ConvertedGdsii&) = delete;
    ConvertedGdsii& operator=(const ConvertedGdsii&) = delete;

    // The polygon text trovik wrote; empty when there is none.
    const std::string& Text() const { return text_; }
    // Where a confirmed import puts the text; empty for a merge, which puts it nowhere.
    const std::string& Place() const { return place_; }
    // The private folder goes with all in it; nothing is pending afterwards.
    void Release();

private:
    friend ConversionResult ConvertGdsii(const std::string&, const std::string&, ConvertedGdsii&,
                                         bool, const KnownProject&);
    std::unique_ptr<platform::PrivateFolder> folder_;
    std::string text_;
    std::string place_;
};

// Converts `gdsPath` with trovik of `programFolder` (ending with "/"): trovik runs in a
// fresh private folder with the GDSII path, "-o" and the name GetPolygonTextPath gives, and
// only a polygon text that the run wrote counts as its result. What trovik printed on such
// a run (its warnings, such as the structures a broken link names) is shown with the
// caption "Warning". With `besideGds` (the import makes the GDSII file the project) the
// text's place is GetPolygonTextPath(gdsPath): an existing file there is replaced only when
// the user says Yes to a question that names it and the project it belongs to (`open` is
// the open project). Without it, no file outside the private folder is touched.
ConversionResult ConvertGdsii(const std::string& gdsPath, const std::string& programFolder,
                              ConvertedGdsii& converted, bool besideGds,
                              const KnownProject& open = {});
