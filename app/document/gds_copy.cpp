// The GDSII file of the layout that every save writes beside the project. It never
// replaces a GDSII file that the project did not write itself (the file the layout was
// imported from, or one put there by hand) without asking, and it tells the user what
// the file leaves out of the layout.
#include "app/document/cutfile/never_replaced.h"
#include "app/document/cutfile/number_text.h"
#include "app/document/cutfile/project_paths.h"
#include "app/document/cutfile/whole_file.h"
#include "app/document/gds_unit.h"
#include "app/document/korvex_doc.h"
#include "app/document/staged_files.h"
#include "app/geometry/gds_writer.h"
#include "platform/message_box.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace {

// The size and the 64-bit FNV-1a checksum of the bytes of a file.
std::string BytesMark(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::to_string(bytes.size()) + " " + hex;
}

// The mark of a file; empty when it cannot be read.
std::string FileMark(const std::string& path) {
    bool opened = false;
    const std::string bytes = ReadWholeFile(path, opened, LAYOUT_FILE_LIMIT);
    return opened ? BytesMark(bytes) : std::string();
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

// The project's unit in micrometres as the converter reads it from the project file; 0
// when the file gives no positive number.
double PhysicalUnit(float unitFactor) {
    const double unit = AsWritten(unitFactor);
    return std::isfinite(unit) && unit > 0 ? unit : 0;
}

} // namespace

double GdsFileUnit(float unitFactor) {
    const double unit = PhysicalUnit(unitFactor);
    return unit > 0 ? unit : 1;
}

std::string CKORVEXDoc::GdsCopyPath() const {
    const std::size_t dot = path_.rfind('.');
    if (path_.empty() || dot == std::string::npos)
        return {};
    return path_.substr(0, dot) + ".gds";
}

GdsCopyAnswer CKORVEXDoc::MayReplaceGdsCopy(const std::string& gdsPath,
                                            const std::string& mark) const {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(gdsPath, error);
    // A folder in the file's place is no file of the user's: the save reports it.
    const bool present = std::filesystem::exists(status) && !std::filesystem::is_directory(status);
    if (!present || (!mark.empty() && FileMark(gdsPath) == mark))
        return GdsCopyAnswer::Replace;
    switch (platform::ShowMessage("The GDSII file " + gdsPath +
                                      " was not written by this project; it may be the file the "
                                      "layout was imported from. Saving replaces it with the "
                                      "layout's GDSII file. Replace it?\n\nNo keeps it and "
                                      "saves the project without a GDSII copy; Cancel saves "
                                      "nothing.",
                                  platform::MessageKind::YesNoCancel,
                                  platform::MessageIcon::Question)) {
    case platform::IDYES:
        return GdsCopyAnswer::Replace;
    case platform::IDNO:
        return GdsCopyAnswer::Keep;
    default:
        return GdsCopyAnswer::Cancel;
    }
}

std::string CKORVEXDoc::ComposeGdsCopy(const std::string& gdsPath, const std::string& polygonText,
                                       std::string& omissionText) {
    std::vector<gdsii::GdsOmission> omissions;
    // The file holds the physical size: a layout unit is unit_factor micrometres.
    const double unit = PhysicalUnit(cutFile.GetUnitFactor());
    std::string stream =
        gdsii::BuildGdsStream(polygonText, &omissions, GdsFileUnit(cutFile.GetUnitFactor()));
    omissionText = omissions.empty() ? std::string() : OmissionText(gdsPath, omissions);
    if (unit <= 0)
        omissionText = "The project's unit factor (unit_factor " +
                       FormatReal(cutFile.GetUnitFactor()) +
                       ") is not a positive number: the GDSII file " + gdsPath +
                       " holds the layout in its own units, one unit a micrometre." +
                       (omissionText.empty() ? std::string() : "\n" + omissionText);
    // The project file keeps the mark of what is written, so that the next save, also
    // after a reopen, knows the file as its own.
    gdsExportMark = BytesMark(stream);
    return stream;
}

void CKORVEXDoc::DropStaleGdsMark(const std::string& gdsPath) {
    if (!gdsExportMark.empty() && FileMark(gdsPath) != gdsExportMark)
        gdsExportMark.clear();
}

bool CKORVEXDoc::WriteGdsCopy() {
    const std::string gdsPath = GdsCopyPath();
    // A name the write would refuse is no choice to offer.
    if (const std::string refused = NeverReplacedName({gdsPath}); !refused.empty()) {
        platform::ShowMessage("Can not write the GDSII file " + refused + "!");
        return false;
    }
    if (gdsPath.empty() || MayReplaceGdsCopy(gdsPath, gdsExportMark) != GdsCopyAnswer::Replace)
        return true;
    const std::string previousMark = gdsExportMark;
    bool opened = false;
    const std::string polygonText = ReadWholeFile(
        ResolveProjectFile(GetProjectFolder(), cutFile.GetGdsTxtFile()), opened, LAYOUT_FILE_LIMIT);
    StagedFileSet files;
    std::string omissionText;
    bool written = files.Stage(gdsPath, ComposeGdsCopy(gdsPath, polygonText, omissionText));
    if (written && gdsExportMark != previousMark)
        written = files.Stage(cutFile.GetPathName(), cutFile.Compose(this));
    if (!written || !files.LockAndCommit()) {
        files.Discard();
        gdsExportMark = previousMark;
        platform::ShowMessage("Can not write the file " + files.FailedTarget() + ": " +
                              files.FailureReason() + "! Nothing of the GDSII copy was written." +
                              files.PutBackFailures());
        return false;
    }
    RecordPlacedFiles(files);
    if (!omissionText.empty())
        platform::ShowMessage(omissionText, platform::MessageKind::Ok,
                              platform::MessageIcon::Warning);
    return true;
}
