/*
 * Turns a GDSII file into polygon text by running trovik in a private folder and checking what it
 * left there. ConvertGdsii settles the output name and any question about an existing file first,
 * then runs the program, shows its warnings and takes layer 0 out of the text. Only after all of
 * that does the ConvertedGdsii receive the folder, so the text can be read only until that object
 * is released or destroyed. The place beside the GDSII file is merely recorded here.
 */
#include "app/document/import/gdsii_conversion.h"

#include "app/document/cutfile/never_replaced.h"
#include "app/document/cutfile/project_paths.h"
#include "app/document/import/layer_zero.h"
#include "app/model/file_utils.h"
#include "app/model/string_utils.h"
#include "platform/child_log.h"
#include "platform/child_outcome.h"
#include "platform/message_box.h"

#include <filesystem>

namespace fs = std::filesystem;

// The dot is searched in the file name alone, so one in a folder name is not taken for an
// extension. The last dot counts: "/data/chip.v2.GDS" gives "/data/chip.v2_polygon.txt".
std::string GetPolygonTextPath(const std::string& path) {
    std::string trimmed = Trim(path);
    std::string file = FileNameOf(trimmed);
    std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || !EqualsNoCase(file.substr(dot + 1), "gds"))
        return {};
    return GetFileFolder(trimmed) + file.substr(0, dot) + "_polygon.txt";
}

namespace {

// What trovik printed on a run that converted are its warnings (a broken link, a stream
// that ends early): shown before the import goes on, as trovik's own message box would be.
void ShowConversionWarnings(const std::string& log) {
    bool more = false;
    // The excerpt is bounded to keep a long log from swamping the message box; `more` tells
    // whether something was cut off.
    std::string text = platform::FirstLinesOf(log, 20, 4096, &more);
    if (text.empty())
        return;
    if (more)
        text += "\n...\n(trovik printed more than these lines.)";
    platform::ShowMessage(
        {text, "Warning", platform::MessageKind::Ok, platform::MessageIcon::Warning});
}

// Leaves layer 0 out of the converted text, saying so; false, after the message, when
// nothing is left to import.
bool LeaveOutLayerZeroOf(const std::string& gdsPath, const std::string& text) {
    const LayerZeroOmission omission = LeaveOutLayerZero(text);
    if (!omission.error.empty()) {
        platform::ShowMessage("Can't read the polygon text converted from " + gdsPath + ": " +
                              omission.error + "; nothing is imported!");
        return false;
    }
    if (omission.leftOut == 0)
        return true;
    // Something was left out by now: 5 left out and 0 kept stops the import, 5 left out and 12
    // kept only warns.
    if (omission.kept == 0) {
        platform::ShowMessage(LayerZeroWord(gdsPath, omission));
        return false;
    }
    platform::ShowMessage({LayerZeroWord(gdsPath, omission), "Warning", platform::MessageKind::Ok,
                           platform::MessageIcon::Warning});
    return true;
}

const char* const REPLACE_QUESTION =
    "By importing the new GDS file, the existing files will be replaced, are you sure to "
    "proceed?";

} // namespace

ConvertedGdsii::ConvertedGdsii() = default;

ConvertedGdsii::~ConvertedGdsii() = default;

void ConvertedGdsii::Release() {
    // The paths are cleared along with the folder because the text they name goes with it.
    folder_.reset();
    text_.clear();
    place_.clear();
}

ConversionResult ConvertGdsii(const std::string& gdsPath, const std::string& programFolder,
                              ConvertedGdsii& converted, bool besideGds, const KnownProject& open) {
    // Releasing first means a declined or failed conversion leaves `converted` empty instead of
    // holding an earlier result.
    converted.Release();
    const std::string output = GetPolygonTextPath(gdsPath);
    if (output.empty())
        return ConversionResult::Failed;
    std::error_code error;
    // A name the conversion would refuse to replace is said before any question offers it.
    if (const std::string refused = besideGds ? NeverReplacedName({output}) : std::string();
        !refused.empty()) {
        platform::ShowMessage("Can not write the polygon text " + refused + "!");
        return ConversionResult::Failed;
    }
    // symlink_status does not follow links, so even a dangling link at the output name counts as
    // existing and is asked about. A merge skips the question.
    if (besideGds && fs::exists(fs::symlink_status(output, error)) &&
        platform::ShowMessage(std::string(REPLACE_QUESTION) + "\n\nThe file replaced is " +
                                  DescribeFile(output, FindProjectOwning(output, open)) + ".",
                              platform::MessageKind::YesNo) != platform::IDYES)
        return ConversionResult::Declined;
    // Held locally until success, so each failing return below also removes the folder.
    auto folder = std::make_unique<platform::PrivateFolder>("import");
    if (folder->Path().empty()) {
        platform::ShowMessage("Can't make a folder for the conversion of " + gdsPath + ": " +
                              folder->Error() + "!");
        return ConversionResult::Failed;
    }
    const std::string text = folder->Path() + FileNameOf(output);
    const std::string program = programFolder + "trovik";
    // trovik is run in the private folder, where a relative GDSII path would no longer lead to the
    // file. If no absolute path can be made, the trimmed path is passed as given.
    const fs::path source = fs::absolute(Trim(gdsPath), error);
    platform::ChildProgram trovik{
        program,
        {error ? Trim(gdsPath) : source.string(), "-o", FileNameOf(output)},
        folder->Path()};
    const platform::LoggedRun run = platform::RunChildLogged(trovik, folder->Path());
    // The folder is fresh, so a regular file here comes from this run; a link is not accepted. The
    // run must also have succeeded, since a failed one can leave a partial text.
    const bool written = fs::is_regular_file(fs::symlink_status(text, error));
    if (written && run.Succeeded()) {
        ShowConversionWarnings(run.log);
        if (!LeaveOutLayerZeroOf(gdsPath, text))
            return ConversionResult::Failed;
        // Ownership moves only after the last step that can fail; the folder's path stays the
        // same, so `text` remains valid.
        converted.folder_ = std::move(folder);
        converted.text_ = text;
        converted.place_ = besideGds ? output : std::string();
        return ConversionResult::Converted;
    }
    if (!run.result.started)
        platform::ShowMessage("Can't start trovik (" + program + "): " + run.result.error + "!");
    else
        platform::ShowMessage(run.FailureMessage(
            written
                ? "trovik failed; the polygon text " + FileNameOf(output) +
                      " it left is not imported!"
                : "trovik wrote no polygon text " + FileNameOf(output) + "; nothing is imported!"));
    return ConversionResult::Failed;
}
