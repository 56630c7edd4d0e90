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

ConversionResult ConvertGdsii(const std::string& gdsPath, const std::string& programFolder) {
    const std::string output = GetPolygonTextPath(gdsPath);
    if (output.empty())
        return ConversionResult::Failed;
    std::error_code error;
    std::string aside;
    if (fs::exists(output, error)) {
        if (platform::ShowMessage("By importing the new GDS file, the existing files will be "
                                  "replaced, are you sure to proceed?",
                                  platform::MessageKind::YesNo) != platform::IDYES)
            return ConversionResult::Declined;
        // Moved aside, so that only a file the run writes can be taken for its result.
        aside = AsideName(output);
        fs::rename(output, aside, error);
        if (error) {
            platform::ShowMessage("Can't replace the file " + output + "!\n" + error.message());
            return ConversionResult::Failed;
        }
    }
    const std::string program = programFolder + "trovik";
    const std::string folder = GetFileFolder(output);
    platform::ChildProgram trovik{
        program, {Trim(gdsPath), "-o", FileNameOf(output)}, folder, {}, {}};
    const std::string log = platform::ChildLogPath(folder, "trovik");
    const platform::ChildResult run = platform::RunChildLogged(trovik, log);
    const bool written = fs::is_regular_file(output, error);
    if (written && platform::ChildSucceeded(run)) {
        if (!aside.empty())
            fs::remove(aside, error);
        ShowConversionWarnings(log);
        return ConversionResult::Converted;
    }
    // What a failed run left is no result: the earlier file comes back, or none stands.
    if (!aside.empty())
        fs::rename(aside, output, error);
    else if (written)
        fs::remove(output, error);
    if (!run.started)
        platform::ShowMessage("Can't start trovik (" + program + "): " + run.error + "!");
    else
        platform::ShowMessage(platform::FailedRunMessage(
            written
                ? "trovik failed; the polygon text " + FileNameOf(output) +
                      " it left is not imported!"
                : "trovik wrote no polygon text " + FileNameOf(output) + "; nothing is imported!",
            program, run, log));
    return ConversionResult::Failed;
}
