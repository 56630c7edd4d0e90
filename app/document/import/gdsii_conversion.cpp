#include "app/document/import/gdsii_conversion.h"

#include "app/document/cutfile/project_paths.h"
#include "app/model/file_utils.h"
#include "app/model/string_utils.h"
#include "platform/child_log.h"
#include "platform/child_outcome.h"
#include "platform/message_box.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string GetPolygonTextPath(const std::string& path) {
    std::string trimmed = Trim(path);
    std::string file = FileNameOf(trimmed);
    std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || !EqualsNoCase(file.substr(dot + 1), "gds"))
        return {};
    return GetFileFolder(trimmed) + file.substr(0, dot) + "_polygon.txt";
}

namespace {

// A free name beside `path` to keep its old content during the run.
std::string AsideName(const std::string& path) {
    std::error_code error;
    for (int k = 0;; ++k) {
        std::string candidate = path + ".previous" + (k ? std::to_string(k) : "");
        if (!fs::exists(candidate, error))
            return candidate;
    }
}

// What trovik printed on a run that converted are its warnings (a broken link, a stream
// that ends early): shown before the import goes on, as trovik's own message box would be.
void ShowConversionWarnings(const std::string& log) {
    bool more = false;
    std::string text = platform::FirstLinesOf(log, 20, 4096, &more);
    if (text.empty())
        return;
    if (more)
        text += "\n...\nThe whole text is in " + log + ".";
    platform::ShowMessage(
        {text, "Warning", platform::MessageKind::Ok, platform::MessageIcon::Warning});
}

} // namespace

void PendingPolygonText::Hold(const std::string& output, const std::string& aside) {
    Settle(false);
    output_ = output;
    aside_ = aside;
}

void PendingPolygonText::Settle(bool confirmed) {
    if (output_.empty())
        return;
    std::error_code error;
    if (confirmed) {
        if (!aside_.empty())
            fs::remove(aside_, error);
    } else if (aside_.empty()) {
        // Only a file the run wrote: a name that was no file before is left alone.
        if (fs::is_regular_file(fs::symlink_status(output_, error)))
            fs::remove(output_, error);
    } else {
        fs::rename(aside_, output_, error);
        if (error)
            platform::ShowMessage("Can't put " + output_ + " back as it was: " + error.message() +
                                  "! Its earlier content is in " + aside_ + ".");
    }
    output_.clear();
    aside_.clear();
}

namespace {

bool SameFile(const std::string& first, const std::string& second) {
    std::error_code error;
    return !second.empty() && fs::equivalent(first, second, error) && !error;
}

std::string ReplaceQuestion(const std::string& output, const std::string& projectPolygonText) {
    std::string text = "By importing the new GDS file, the existing files will be replaced, are "
                       "you sure to proceed?";
    if (SameFile(output, projectPolygonText))
        text += "\n\n" + FileNameOf(output) +
                " is the polygon text of this project: it is replaced once you confirm the "
                "import; a cancelled import keeps it.";
    return text;
}

} // namespace

ConversionResult ConvertGdsii(const std::string& gdsPath, const std::string& programFolder,
                              PendingPolygonText& pending, const std::string& projectPolygonText) {
    const std::string output = GetPolygonTextPath(gdsPath);
    if (output.empty())
        return ConversionResult::Failed;
    std::error_code error;
    std::string aside;
    if (fs::exists(output, error)) {
        if (platform::ShowMessage(ReplaceQuestion(output, projectPolygonText),
                                  platform::MessageKind::YesNo) != platform::IDYES)
            return ConversionResult::Declined;
        // Moved aside, so that only a file the run writes can be taken for its result; it
        // comes back unless the import is confirmed.
        aside = AsideName(output);
        fs::rename(output, aside, error);
        if (error) {
            platform::ShowMessage("Can't replace the file " + output + "!\n" + error.message());
            return ConversionResult::Failed;
        }
    }
    pending.Hold(output, aside);
    const std::string program = programFolder + "trovik";
    const std::string folder = GetFileFolder(output);
    platform::ChildProgram trovik{
        program, {Trim(gdsPath), "-o", FileNameOf(output)}, folder, {}, {}};
    const platform::LoggedRun run = platform::RunChildLogged(trovik, folder);
    const bool written = fs::is_regular_file(output, error);
    if (written && run.Succeeded()) {
        ShowConversionWarnings(run.log);
        return ConversionResult::Converted;
    }
    // What a failed run left is no result: the earlier file comes back, or none stands.
    pending.Settle(false);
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
