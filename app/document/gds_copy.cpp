// The GDSII file of the layout that every save writes beside the project. It never
// replaces a GDSII file that the project did not write itself (the file the layout was
// imported from, or one put there by hand) without asking, and it tells the user what
// the file leaves out of the layout.
#include "app/document/korvex_doc.h"
#include "app/document/project_paths.h"
#include "app/document/whole_file.h"
#include "app/geometry/gds_writer.h"
#include "platform/message_box.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace {

// The size and the 64-bit FNV-1a checksum of a file; empty when it cannot be read.
std::string FileMark(const std::string& path) {
    bool opened = false;
    const std::string bytes = ReadWholeFile(path, opened);
    if (!opened)
        return {};
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::to_string(bytes.size()) + " " + hex;
}

std::string OmissionLine(const gdsii::GdsOmission& omission) {
    using Cause = gdsii::GdsOmissionCause;
    const char* noun = "polygon";
    const char* reason = "";
    switch (omission.cause) {
    case Cause::LayerOutOfRange:
        reason = "the layer number is outside the GDSII layers 0 to 32767";
        break;
    case Cause::TooFewPoints:
        reason = "fewer than 3 points";
        break;
    case Cause::CoordinatesOutOfRange:
        reason = "coordinates beyond the 32-bit GDSII range";
        break;
    case Cause::OutlineNotSplit:
        reason = "too many points for GDSII boundaries, written in part";
        break;
    case Cause::HoleInNoPolygon:
        noun = "hole";
        reason = "inside no polygon of the layer";
        break;
    case Cause::HoleWithoutEdge:
        noun = "hole";
        reason = "no edge to join it to its polygon";
        break;
    }
    return "layer " + std::to_string(omission.layer) + ": " + std::to_string(omission.count) + " " +
           noun + (omission.count == 1 ? "" : "s") + " (" + reason + ")";
}

std::string OmissionText(const std::string& gdsPath,
                         const std::vector<gdsii::GdsOmission>& omissions) {
    std::string text = "The GDSII file " + gdsPath + " leaves out part of the layout:";
    for (const gdsii::GdsOmission& omission : omissions)
        text += "\n" + OmissionLine(omission);
    return text;
}

} // namespace

bool CKORVEXDoc::WriteGdsCopy() {
    const std::size_t dot = path_.rfind('.');
    if (path_.empty() || dot == std::string::npos)
        return true;
    const std::string gdsPath = path_.substr(0, dot) + ".gds";
    std::error_code error;
    const bool present = std::filesystem::exists(std::filesystem::symlink_status(gdsPath, error));
    if (present && (gdsExportMark.empty() || FileMark(gdsPath) != gdsExportMark) &&
        platform::ShowMessage("The GDSII file " + gdsPath +
                                  " was not written by this project; it may be the file the "
                                  "layout was imported from. Saving replaces it with the "
                                  "layout's GDSII file. Replace it?",
                              platform::MessageKind::YesNo,
                              platform::MessageIcon::Question) != platform::IDYES)
        return true;

    // From the polygon text this save has just written.
    const std::string polygonText = ResolveProjectFile(GetProjectFolder(), cutFile.GetGdsTxtFile());
    const gdsii::GdsWriteResult result = gdsii::WriteGdsFile(polygonText, gdsPath);
    if (!result.written) {
        platform::ShowMessage("Can not write the GDSII file " + gdsPath + "!");
        return false;
    }
    if (!result.omissions.empty())
        platform::ShowMessage(OmissionText(gdsPath, result.omissions), platform::MessageKind::Ok,
                              platform::MessageIcon::Warning);

    // The project file keeps the mark of what was written, so that the next save, also
    // after a reopen, knows the file as its own.
    const std::string mark = FileMark(gdsPath);
    if (mark == gdsExportMark)
        return true;
    gdsExportMark = mark;
    if (!cutFile.Write(this)) {
        platform::ShowMessage("Can not save the project file " + cutFile.GetPathName() + "!");
        return false;
    }
    return true;
}
