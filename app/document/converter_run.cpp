// The document's path helpers and the "Cut into planes" run of the converter oltrane.
#include "app/document/cut_text_values.h"
#include "app/document/cutfile/project_paths.h"
#include "app/document/cutfile/whole_file.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/document/workflow/converter_outputs.h"
#include "app/document/workflow/converter_results.h"
#include "app/document/workflow/result_folder.h"
#include "app/document/workflow/shown_result_set.h"
#include "app/document/workflow/zmesh_file.h"
#include "app/model/file_utils.h"
#include "app/model/string_utils.h"
#include "platform/child_log.h"
#include "platform/child_outcome.h"
#include "platform/converter_sets.h"
#include "platform/folder_lock.h"
#include "platform/held_terminations.h"
#include "platform/message_box.h"
#include "platform/name_removal.h"
#include "platform/name_replacement.h"
#include "platform/project_folder_lock.h"
#include "platform/run_input_file.h"
#include "platform/test_hooks.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string ANSWER_FILE = "inp.txt";
const std::string ZMESH_FILE(platform::PLANES_MARKER);
const std::string VIEW_LAYER_FILE(platform::PLOT_MARKER);

bool IsSuccessMarker(const std::string& name) {
    return name == platform::PLANES_MARKER || name == platform::PLOT_MARKER;
}

// A test ends or pauses the window just before the n-th removal of its clearing of the
// converter's results: TESSARY_TEST_KILL_AT_CLEARING_REMOVAL=n kills it,
// TESSARY_TEST_STOP_AT_CLEARING_REMOVAL=n stops it until it is continued (hooks of
// platform/test_hooks.h).
void ClearingPointForTests(std::size_t removal) {
    platform::KillAtTestPoint("TESSARY_TEST_KILL_AT_CLEARING_REMOVAL", removal);
    platform::StopAtTestPoint("TESSARY_TEST_STOP_AT_CLEARING_REMOVAL", removal);
}

// A test stops the window once a command on the shown result set holds its folders, just
// before it works there: TESSARY_TEST_STOP_AT_SHOWN_SET_WORK=1 stops it until it is continued
// (a hook of platform/test_hooks.h).
void ShownSetPointForTests() {
    platform::StopAtTestPoint("TESSARY_TEST_STOP_AT_SHOWN_SET_WORK", 1);
}

std::string ExtensionOf(const std::string& path) {
    std::string folder, name, extension;
    SplitPathName(path, folder, name, extension);
    return extension;
}

} // namespace

void SplitPathName(const std::string& path, std::string& folder, std::string& name,
                   std::string& extension) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    const bool dotInName = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (dotInName)
        extension = path.substr(dot + 1);
    if (slash == std::string::npos)
        return;
    if (!dotInName)
        extension.clear();
    folder = path.substr(0, slash + 1);
    name = path.substr(slash + 1, dotInName ? dot - slash - 1 : std::string::npos);
}

bool CKORVEXDoc::HasProjectFile() const {
    if (path_.empty())
        return false;
    const std::string extension = ToLower(ExtensionOf(path_));
    return extension == "gds" || extension == "cut" || extension == "txt";
}

std::string CKORVEXDoc::GetProjectFolder() const {
    return path_.empty() ? std::string() : GetFileFolder(path_);
}

void CKORVEXDoc::GetPathParts(std::string& folder, std::string& name, std::string& extension,
                              bool onlyProjectFiles) const {
    if (onlyProjectFiles && !HasProjectFile())
        return;
    SplitPathName(path_, folder, name, extension);
}

std::string CKORVEXDoc::GetCutFilePath() const {
    if (!HasProjectFile())
        return {};
    const std::string extension = ToLower(ExtensionOf(path_));
    if (extension == "cut")
        return path_;
    if (extension == "txt")
        return path_.substr(0, path_.size() - 3) + "cut";
    return path_ + ".cut";
}

bool CKORVEXDoc::FileExists(const std::string& name) const {
    if (name.empty())
        return false;
    std::string path = name;
    if (name.find_first_of("/\\") == std::string::npos && HasProjectFile())
        path = GetProjectFolder() + name;
    return WhyUnreadable(path).empty();
}

std::string CKORVEXDoc::GetViewLayerPath() const {
    return HasProjectFile() ? GetProjectFolder() + VIEW_LAYER_FILE : std::string();
}

void CKORVEXDoc::EnsureTempDeck() {
    if (path_.empty())
        return;
    std::error_code ignored;
    if (!std::filesystem::exists(GetProjectFolder() + TEMP_DECK_NAME, ignored))
        WriteTempDeck();
}

std::string CKORVEXDoc::DeleteOltraneOutputs() {
    return ClearConverterOutputs(cutFile);
}

std::string CKORVEXDoc::ClearConverterOutputs(const CCutFile& runFile) {
    if (path_.empty())
        return {};
    const std::string folder = GetProjectFolder();
    // No console run puts its results in place while they are cleared.
    const platform::ProjectFolderLock lock(folder, platform::FolderLocks::Kind::Exclusive);
    if (!lock.Failure().empty())
        return lock.Failure() + ". The earlier results were not cleared.";
    // The run's mask decks, and the project's that a narrowed run's decks replace.
    auto isOutput = [&](const std::string& name) {
        return results::IsConverterOutput(name, runFile.GetMaskOutFile()) ||
               results::IsConverterOutput(name, cutFile.GetMaskOutFile());
    };
    // Every entry is listed, looked at and removed in the folder the lock holds, wherever
    // it is moved meanwhile; the folder's name serves the messages.
    const platform::HeldFolder& place = lock.Folder();
    std::vector<std::string> outputs;
    std::vector<std::string> temporaries;
    for (const std::string& name : platform::NamesIn(place)) {
        const bool ownFile = name == FileNameOf(path_) || name == cutFile.GetGdsTxtFile();
        std::string result, inner;
        struct stat entry {};
        if (results::ParseConverterTemporary(name, result)) {
            if (isOutput(result) && !results::ParseConverterTemporary(result, inner))
                temporaries.push_back(name);
        } else if (!ownFile && isOutput(name) &&
                   !(::fstatat(place.Descriptor(), name.c_str(), &entry, 0) == 0 &&
                     S_ISDIR(entry.st_mode))) {
            outputs.push_back(name);
        }
    }
    // The success markers go first: a stop at any removal leaves no marker standing over a
    // set that lacks some of its files. Once begun, the removals end before a termination
    // takes effect.
    const auto markersEnd = std::stable_partition(outputs.begin(), outputs.end(), IsSuccessMarker);
    const platform::TerminationsHeld held;
    // Each output goes as a name (a link, never the file it points to), and only as the file
    // that stood there when it was held: a file put there since stays.
    std::string kept;
    for (auto output = outputs.begin(); output != outputs.end(); ++output) {
        ClearingPointForTests(std::size_t(output - outputs.begin()) + 1);
        const int failed = platform::RemoveWhatStandsAt(place, *output);
        if (failed == 0 || !kept.empty())
            continue;
        const std::string whole = folder + *output;
        kept = "Can not delete file " + whole + ": " + platform::NameErrorReason(whole, failed);
        // A marker that stays vouches for the files beside it: they stay too.
        if (output < markersEnd)
            break;
    }
    // Another run's temporary goes only when it is a leftover of an ended run: the user's
    // own file with no other name, in a folder that no live run marks.
    for (const std::string& name : temporaries)
        platform::RemoveEndedRunLeftover(place, name);
    return kept;
}

bool CKORVEXDoc::HasCutResults() const {
    std::error_code error;
    if (!HasProjectFile() || !std::filesystem::exists(GetProjectFolder() + ZMESH_FILE, error))
        return false;
    return std::any_of(cutPlanes.lines.begin(), cutPlanes.lines.end(),
                       [](const CCutLine& line) { return line.tag == CCutLine::ZMESH_TAG; });
}

void CKORVEXDoc::ForgetCutResults() {
    cutPlanes.Clear();
    resultLayout.Clear();
    crossSectionLayout.Clear();
    cutFile.ClearCutSegmentEnds();
    shownSet_ = {};
    foreignSet_.clear();
    if (views_ != nullptr)
        views_->CutResultsChanged();
}

bool CKORVEXDoc::FailConversion(const std::string& message) {
    ForgetCutResults();
    // A finished set put in place since the run began is said, as it stays.
    const std::string plotScript = GetProjectFolder() + VIEW_LAYER_FILE;
    const bool finishedSetLeft = !path_.empty() && WhyUnreadable(plotScript).empty() &&
                                 !plotScriptBefore_.StandsAt(plotScript);
    if (!message.empty())
        platform::ShowMessage(
            message + (finishedSetLeft
                           ? "\n\nA finished set of results, which another run may have put "
                             "in " +
                                 platform::FolderForMessage(GetProjectFolder()) +
                                 " meanwhile, is left as it is."
                           : ""));
    return false;
}

bool CKORVEXDoc::RefuseValueProblem(const std::optional<ConversionValueProblem>& problem,
                                    const std::string& notDone) {
    if (!problem)
        return true;
    platform::ShowMessage(problem->message + "\n\n" + notDone +
                              (problem->setting
                                   ? ": please change the value in the cut file properties, "
                                     "shown now."
                                   : ": please correct that line of the project file."),
                          platform::MessageKind::Ok, platform::MessageIcon::Warning);
    if (views_ != nullptr && problem->setting)
        views_->ShowCutFileSetting(*problem->setting);
    return false;
}

bool CKORVEXDoc::CheckConverterText(const std::string& notDone, const CCutFile& runFile,
                                    bool written) {
    return CheckCutText(notDone, runFile.GetPathName(), written ? nullptr : &runFile);
}

std::optional<ConversionValueProblem> CKORVEXDoc::CutTextProblem(const std::string& path,
                                                                 const CCutFile* unwritten,
                                                                 std::string& unreadable) const {
    const std::string name = FileNameOf(path);
    if (unwritten != nullptr) {
        CCutFile composed(*unwritten);
        return FindCutTextProblem(composed.Compose(this), name);
    }
    bool opened = false;
    unreadable.clear();
    const std::string text = ReadWholeFile(path, opened, TEXT_FILE_LIMIT, &unreadable);
    if (!opened) {
        if (unreadable.empty())
            unreadable = "it cannot be read";
        return std::nullopt;
    }
    return FindCutTextProblem(text, name);
}

bool CKORVEXDoc::CheckCutText(const std::string& notDone, const std::string& path,
                              const CCutFile* unwritten) {
    std::string why;
    const auto problem = CutTextProblem(path, unwritten, why);
    if (!why.empty()) {
        platform::ShowMessage("The converter could not read the project file " + path + ": " + why +
                                  ".\n\n" + notDone + ".",
                              platform::MessageKind::Ok, platform::MessageIcon::Warning);
        return false;
    }
    return RefuseValueProblem(problem, notDone);
}

std::optional<ConversionValueProblem> CKORVEXDoc::ConversionValueProblemOf() const {
    std::string unreadable;
    if (HasProjectFile())
        if (auto problem =
                CutTextProblem(GetCutFilePath(), IsModified() ? &cutFile : nullptr, unreadable))
            return problem;
    return FindConversionValueProblem(cutFile, editedLayout);
}

bool CKORVEXDoc::CheckConversionValues(const std::string& notDone, const CCutFile* asSaved) {
    const CCutFile& values = asSaved != nullptr ? *asSaved : cutFile;
    // The converter reads the project file as it stands, or as the save before it writes it;
    // a project without its file is judged again once it has one.
    return (!HasProjectFile() ||
            CheckCutText(notDone, GetCutFilePath(), IsModified() ? &values : nullptr)) &&
           RefuseValueProblem(FindConversionValueProblem(values, editedLayout), notDone);
}

bool CKORVEXDoc::RunOltrane(const CCutFile& runFile, bool viewsOnly,
                            const platform::RunInputFile* readByName) {
    if (!HasProjectFile() || !MayConvert(runFile))
        return false;
    const std::string folder = GetProjectFolder();
    // The window's conversion is the folder's last: a run at work there ends first.
    platform::FolderAction action;
    if (!action.WaitToConvert(folder))
        return false;
    // The answer file goes in place before anything is cleared: a name taken, or a folder the
    // user may not write, refuses the run while the earlier results stand. It is removed
    // after the run, only while its name still holds it.
    platform::RunInputFile answers(folder + ANSWER_FILE);
    if (!answers.Place(runFile.OltraneAnswers(viewsOnly))) {
        platform::ShowMessage("Generate input file error!\n\nThe converter's answer file " +
                              ANSWER_FILE + " cannot be written in the folder " + folder + ": " +
                              answers.Refusal() +
                              ".\n\nThe converter was not run; the earlier results are as "
                              "they were.");
        return false;
    }
    if (!ClearForConversion(folder, runFile, viewsOnly, answers, readByName))
        return false;
    platform::ChildProgram converter;
    converter.program = GetProgramFolder() + std::string(platform::CONVERTER_PROGRAM);
    converter.folder = folder;
    converter.stdinDescriptor = answers.Descriptor();
    // The converter's temporaries go with the run (RunChildLogged).
    const platform::LoggedRun run = platform::RunChildLogged(converter, folder);
    answers.Remove();
    return TakeConversion(folder, runFile, viewsOnly, run);
}

bool CKORVEXDoc::MayConvert(const CCutFile& runFile) {
    // Every value the converter reads is judged as it reads it, and a value the layout bounds
    // against the layout as it is now, before anything of the run is written.
    const std::string notRun = "The converter was not run";
    if (!CheckConversionValues(notRun) ||
        (&runFile != &cutFile && !CheckConverterText(notRun, runFile, true)))
        return false;
    // The converter would stop on such a layer line: say which layer it is instead.
    if (const std::string mixed = runFile.MixedStepsMessage(true); !mixed.empty()) {
        platform::ShowMessage(mixed);
        return false;
    }
    return true;
}

bool CKORVEXDoc::ClearForConversion(const std::string& folder, const CCutFile& runFile,
                                    bool viewsOnly, platform::RunInputFile& answers,
                                    const platform::RunInputFile* readByName) {
    // Nothing of an earlier run may pass for this run's result.
    const std::string kept = ClearConverterOutputs(runFile);
    // A finished set put in place from now on is said after a failure.
    plotScriptBefore_ = platform::HeldFile::HoldAt(folder + VIEW_LAYER_FILE);
    EnsureTempDeck();
    if (views_ != nullptr)
        views_->SetConverterMode(viewsOnly);
    if (!kept.empty()) {
        // Cleared again, it would fail again: the earlier results are only forgotten.
        answers.Remove();
        ForgetCutResults();
        platform::ShowMessage(kept + "\n\nThe converter was not run: what an earlier run left "
                                     "would pass for a result of this one.");
        return false;
    }
    // A test changes the folder here: TESSARY_TEST_STOP_AT_CONVERTER_START=0.
    platform::StopAtTestPoint("TESSARY_TEST_STOP_AT_CONVERTER_START", 0);
    // The converter opens a copy it converts by its name: it starts only while the name holds
    // the very copy judged.
    if (readByName != nullptr && !readByName->StandsInPlace()) {
        answers.Remove();
        ForgetCutResults();
        platform::ShowMessage(readByName->Path() +
                              " was removed or replaced by another process after it was "
                              "written.\n\nThe converter was not run.");
        return false;
    }
    return true;
}

bool CKORVEXDoc::TakeConversion(const std::string& folder, const CCutFile& runFile, bool viewsOnly,
                                const platform::LoggedRun& run) {
    // A run that was killed or exited non-zero failed, whatever files it left; one the user
    // cancelled ends as such a run does, without a word.
    if (!run.Succeeded() || !FileExists(folder + (viewsOnly ? VIEW_LAYER_FILE : ZMESH_FILE)))
        return FailConversion(
            run.result.stopped
                ? std::string()
                : run.FailureMessage(
                      "The oltrane.exe runs incorrectly,please check and run again!"));
    ReloadCutResults(runFile);
    WriteGeoInputs();
    // A run that began while this one worked puts its results in place after it.
    if (platform::OtherRunIn(folder) == platform::RunPresence::Live)
        platform::ShowMessage("Another run is at work in the folder " + folder +
                                  ": when it ends, its results replace the ones shown.",
                              platform::MessageKind::Ok, platform::MessageIcon::Warning);
    return true;
}

void CKORVEXDoc::ReloadCutResults(const CCutFile& runFile) {
    if (views_ != nullptr)
        views_->ResetLayoutView();
    ruler.Reset();
    results::ResultTargets targets;
    targets.projectFolder = HasProjectFile() ? GetProjectFolder() : std::string();
    targets.resultLayout = &resultLayout;
    targets.cutPlanes = &cutPlanes;
    targets.colourOf = [this](int number) { return GetLayerColor(number); };
    targets.segmentEnds = &cutFile;
    targets.cutFilePath = GetCutFilePath();
    targets.shownSet = &shownSet_;
    std::string notOwn;
    targets.notOwn = &notOwn;
    results::ReloadCutResults(targets, runFile, editedLayout, crossSectionLayout);
    if (views_ != nullptr)
        views_->CutResultsChanged();
    TakeForeignSet(std::move(notOwn));
}

void CKORVEXDoc::TakeForeignSet(std::string notOwn) {
    // Another project's set is said once, not at every reading that finds it again.
    const bool news = !notOwn.empty() && notOwn != foreignSet_;
    foreignSet_ = std::move(notOwn);
    if (news)
        platform::ShowMessage(foreignSet_ + ".\n\nThey are not shown as results of " +
                                  FileNameOf(GetCutFilePath()) +
                                  ", and no command writes the converter's files from them; "
                                  "\"3D save and cut\" converts this project in their place.",
                              platform::MessageKind::Ok, platform::MessageIcon::Warning);
}

bool CKORVEXDoc::WithShownSet(platform::FolderLocks::Kind kind, const std::string& notDone,
                              const std::function<void(const results::ShownSetHold&)>& work,
                              const std::vector<std::string>& alsoFolders) {
    if (!foreignSet_.empty()) {
        platform::ShowMessage(foreignSet_ + notDone, platform::MessageKind::Ok,
                              platform::MessageIcon::Warning);
        return false;
    }
    std::string replaced;
    {
        // What is to be said waits until the lock is released.
        platform::HeldBackMessages said;
        const results::ShownSetHold hold(GetProjectFolder(), kind, shownSet_, alsoFolders);
        if (hold.Cancelled())
            return false;
        if (hold.Refusal().empty()) {
            ShownSetPointForTests();
            work(hold);
            return true;
        }
        if (!hold.SetReplaced()) {
            platform::ShowMessage(hold.Refusal() + notDone, platform::MessageKind::Ok,
                                  platform::MessageIcon::Warning);
            return false;
        }
        replaced = hold.Refusal();
    }
    platform::ShowMessage(replaced + notDone +
                              "\n\nThe results now in the folder are shown in their place.",
                          platform::MessageKind::Ok, platform::MessageIcon::Warning);
    ReloadCutResults();
    return false;
}
