#include "app/document/workflow/process_preview.h"

#include "app/document/cutfile/project_paths.h"
#include "app/document/cutfile/whole_file.h"
#include "app/document/workflow/shown_result_set.h"
#include "app/model/file_utils.h"
#include "app/model/string_utils.h"
#include "platform/child_log.h"
#include "platform/child_outcome.h"
#include "platform/folder_door.h"
#include "platform/fresh_file.h"
#include "platform/message_box.h"
#include "platform/process_runner.h"
#include "platform/project_folder_lock.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The folder above the program folder, ending with "/".
std::string InstallRootOf(const std::string& programFolder) {
    fs::path folder = fs::path(programFolder).parent_path(); // drops the trailing "/"
    std::string root = folder.parent_path().string();
    return root.empty() || root.back() == '/' ? root : root + "/";
}

bool IsPreviewInput(const fs::path& path) {
    std::string extension = ToLower(path.extension().string());
    return extension == ".cut" || extension == ".msk" || extension == ".in" || extension == ".zst";
}

// The text after the last "struct outf=" up to and including the first ".str" after it.
std::string StructureName(const std::string& deck) {
    std::size_t at = deck.rfind("struct outf=");
    if (at == std::string::npos)
        return {};
    at += 12;
    std::size_t end = deck.find(".str", at);
    if (end == std::string::npos)
        return {};
    return deck.substr(at, end + 4 - at);
}

// The deck's text; empty when it cannot be read.
std::string ReadDeck(const std::string& path) {
    bool opened = false;
    return ReadWholeFile(path, opened);
}

bool IsExecutable(const std::string& path) {
    std::error_code error;
    auto status = fs::status(path, error);
    return !error && fs::is_regular_file(status) &&
           (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
}

} // namespace

CProcessPreview::CProcessPreview(std::string programFolder)
    : programFolder_(std::move(programFolder)), installRoot_(InstallRootOf(programFolder_)) {}

CProcessPreview::~CProcessPreview() {
    // No window is left to wait through.
    EndSimulator(false);
}

void CProcessPreview::StartPreview(const std::string& cutPath,
                                   const results::ResultSetStamp& shown) {
    hidden_ = false;
    if (step_ == Step::Simulating)
        return; // one run at a time
    step_ = Step::Idle;
    if (cutPath.empty()) {
        Fail("Please save the project first!");
        return;
    }
    std::string projectFolder = GetFileFolder(cutPath);
    workFolder_ = projectFolder + "Preview/";
    // A link at the name is refused, never followed, so that no file of the preview goes
    // into the folder it names.
    if (const auto made = platform::MakeFolder(projectFolder, "Preview"); !made.Made()) {
        Fail("Create Work Directory Failed!!!\n" + made.error);
        return;
    }
    // A failure is said once the lock is released.
    platform::HeldBackMessages said;
    std::error_code error;
    // The copies are of the set shown, and no console run puts its results in place while
    // they are made.
    const results::ShownSetHold hold(projectFolder, platform::FolderLocks::Kind::Shared, shown);
    if (hold.Cancelled()) {
        Fail({});
        return;
    }
    if (!hold.Refusal().empty()) {
        Fail("Copy Files Failed for Preview!!!\n" + hold.Refusal() +
             (hold.SetReplaced() ? ". Please start the Preview again: it converts the project "
                                   "anew and shows that result."
                                 : std::string()));
        return;
    }
    std::string failed;
    for (const auto& entry :
         fs::directory_iterator(projectFolder.empty() ? "." : projectFolder, error)) {
        if (!entry.is_regular_file(error) || !IsPreviewInput(entry.path()))
            continue;
        // Fresh copies: a link planted in the preview folder is replaced, never written
        // through.
        const std::string copy = workFolder_ + entry.path().filename().string();
        if (!platform::CopyToFreshFile(entry.path().string(), copy, true, TEXT_FILE_LIMIT, &failed))
            break;
    }
    if (error || !failed.empty()) {
        Fail("Copy Files Failed for Preview!!!\n" +
             (failed.empty() ? projectFolder + ": " + error.message() : failed));
        return;
    }
    step_ = Step::Copied;
}

std::string CProcessPreview::SimulatorPath() const {
    return installRoot_ + "fabrion";
}

std::string CProcessPreview::SimulatorLog() const {
    return simulatorLog_ ? simulatorLog_->Path() : std::string();
}

std::string CProcessPreview::RunStatus() const {
    return simulator_ ? simulator_->Status() : std::string();
}

void CProcessPreview::Fail(const std::string& message) {
    step_ = Step::Done;
    hidden_ = true;
    if (onFailure_)
        onFailure_();
    if (!message.empty())
        platform::ShowMessage(message);
}

void CProcessPreview::StepProgress() {
    progress_ += 10;
    if (progress_ >= 99)
        progress_ = 0;
}

void CProcessPreview::Tick() {
    if (step_ == Step::Copied) {
        StepProgress();
        StartSimulator();
        return;
    }
    if (step_ != Step::Simulating || stopping_)
        return;
    StepProgress();
    platform::ChildResult result;
    result.started = true;
    if (!simulator_->Poll(result))
        return;
    simulator_.reset();
    simulatorLog_->Finish(SimulatorPath(), result);
    progress_ = 100;
    hidden_ = true;
    // A simulator that was killed or exited non-zero has failed, whatever it wrote.
    if (!platform::ChildSucceeded(result)) {
        Fail(platform::FailedRunMessage("The process simulator failed on temp.in in " +
                                            workFolder_ + "; the viewer is not started!",
                                        SimulatorPath(), result, SimulatorLog()));
        return;
    }
    StartViewer();
}

void CProcessPreview::StartSimulator() {
    step_ = Step::Done;
    const std::string simulator = SimulatorPath();
    if (!IsExecutable(simulator)) {
        Fail("The process simulator fabrion was not found: " + simulator + "!");
        return;
    }
    // A structure file left by an earlier run must never be shown as this run's result.
    structureName_ = StructureName(ReadDeck(workFolder_ + "temp.in"));
    if (IsInsideProjectFolder(structureName_))
        platform::RemoveName(workFolder_ + structureName_);
    std::string error;
    platform::ChildProgram child{simulator, {"temp.in"}, workFolder_, {}, {}};
    simulatorLog_ = std::make_unique<platform::ChildLog>(workFolder_, simulator);
    simulatorLog_->Attach(child);
    int pid = platform::StartChild(child, &error);
    if (pid == 0) {
        simulatorLog_.reset();
        Fail("The process simulator fabrion could not be started: " + error + "!");
        return;
    }
    simulator_ = std::make_unique<platform::ChildRunWatch>(pid, simulator);
    progress_ = 0;
    step_ = Step::Simulating;
}

void CProcessPreview::StartViewer() {
    step_ = Step::Done;
    std::string name = StructureName(ReadDeck(workFolder_ + "temp.in"));
    if (name.empty())
        return;
    std::error_code error;
    bool fromThisRun = name == structureName_ && IsInsideProjectFolder(name) &&
                       fs::is_regular_file(workFolder_ + name, error);
    if (!fromThisRun) {
        Fail(platform::WithChildOutput("The process simulator wrote no structure file " + name +
                                           " in " + workFolder_ + "; the viewer is not started!",
                                       SimulatorLog()));
        return;
    }
    const std::string viewer = installRoot_ + "VeritaneView";
    if (!IsExecutable(viewer)) {
        Fail("The structure viewer VeritaneView was not found: " + viewer + "!");
        return;
    }
    platform::RunProgramInThread(viewer, {name}, workFolder_, 0);
}

void CProcessPreview::Close() {
    EndSimulator(true);
}

void CProcessPreview::EndSimulator(bool waitThroughWindow) {
    // A stop under way is not begun again by a Close that comes while it is waited for.
    if (step_ == Step::Simulating && simulator_ && !stopping_) {
        // The simulator goes with every process it started.
        stopping_ = true;
        platform::ChildResult result;
        result.started = true;
        if (waitThroughWindow)
            platform::WaitForStop(*simulator_, result);
        else
            simulator_->StopAndReap(result);
        simulator_.reset();
        simulatorLog_->Finish(SimulatorPath(), result);
        stopping_ = false;
    }
    if (!stopping_)
        step_ = Step::Done;
}
