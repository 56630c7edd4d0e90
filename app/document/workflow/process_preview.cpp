#include "app/document/workflow/process_preview.h"

#include "app/document/cutfile/project_paths.h"
#include "app/document/workflow/result_folder.h"
#include "app/document/workflow/shown_result_set.h"
#include "app/model/file_utils.h"
#include "app/model/string_utils.h"
#include "platform/child_log.h"
#include "platform/child_outcome.h"
#include "platform/folder_door.h"
#include "platform/fresh_file.h"
#include "platform/held_file.h"
#include "platform/input_file.h"
#include "platform/message_box.h"
#include "platform/name_removal.h"
#include "platform/process_runner.h"
#include "platform/project_folder_lock.h"
#include "platform/test_hooks.h"

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The folder above the program folder, ending with "/".
std::string InstallRootOf(const std::string& programFolder) {
    fs::path folder = fs::path(programFolder).parent_path(); // drops the trailing "/"
    std::string root = folder.parent_path().string();
    return root.empty() || root.back() == '/' ? root : root + "/";
}

bool IsPreviewInput(const std::string& name) {
    std::string extension = ToLower(fs::path(name).extension().string());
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

// The deck temp.in of the held `folder`; empty when it cannot be read.
std::string ReadDeck(const platform::HeldFolder& folder) {
    std::string deck;
    platform::ReadInputFile(folder, "temp.in", deck, TEXT_FILE_LIMIT);
    return deck;
}

// Whether the entry `name` of the held `folder` is a regular file (a link is not).
bool IsRegularFileIn(const platform::HeldFolder& folder, const std::string& name) {
    const platform::HeldFile file = platform::HeldFile::HoldAt(folder.Descriptor(), name);
    return file.Exists() && S_ISREG(file.Status().st_mode);
}

// A test pauses a preview at its n-th step: 1 once the work folder is locked, before it is
// marked; 1 + k just before its k-th copy: TESSARY_TEST_STOP_AT_PREVIEW_STEP=n (a hook of
// platform/test_hooks.h).
void StepPointForTests(std::size_t step) {
    platform::StopAtTestPoint("TESSARY_TEST_STOP_AT_PREVIEW_STEP", step);
}

// The folder a preview of the project folder `projectFolder` works in.
std::string WorkFolderOf(const std::string& projectFolder) {
    return projectFolder + "Preview/";
}

// Why this preview does not start: another preview is at work in `workFolder`.
std::string PreviewAtWorkMessage(const std::string& workFolder) {
    return "Another Preview is at work in the folder \"" + workFolder +
           "\": its simulator runs on the files there, which this Preview would replace. "
           "This Preview was not started.\n\nPlease wait until that Preview has ended, or "
           "cancel it in its window, then start the Preview again.";
}

bool IsExecutable(const std::string& path) {
    std::error_code error;
    auto status = fs::status(path, error);
    return !error && fs::is_regular_file(status) &&
           (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// The simulator of a preview whose program folder is `programFolder`.
std::string SimulatorIn(const std::string& programFolder) {
    return InstallRootOf(programFolder) + "fabrion";
}

// That the simulator is not where a preview looks for it, and where that is.
std::string SimulatorNotFound(const std::string& programFolder) {
    return "The process simulator fabrion was not found: a Preview runs " +
           SimulatorIn(programFolder) + ", in the folder above the program folder " +
           programFolder + ", and looks nowhere else";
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
    workFolder_ = WorkFolderOf(projectFolder);
    // A link at the name is refused, never followed, so that no file of the preview goes
    // into the folder it names.
    if (const auto made = platform::MakeFolder(projectFolder, "Preview"); !made.Made()) {
        Fail("Create Work Directory Failed!!!\n" + made.error);
        return;
    }
    // A failure is said once the locks are released.
    platform::HeldBackMessages said;
    if (!HoldWorkFolder())
        return;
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
    const platform::HeldFolder& project = hold.Folder();
    if (!project.Exists()) {
        Fail("Copy Files Failed for Preview!!!\n" + projectFolder + ": " +
             std::strerror(project.OpenError()));
        return;
    }
    std::string failed;
    std::size_t step = 1; // the lock
    for (const std::string& name : platform::NamesIn(project)) {
        if (!IsPreviewInput(name) || !IsRegularFileIn(project, name))
            continue;
        StepPointForTests(++step);
        // Fresh copies: a link planted in the preview folder is replaced, never written
        // through.
        if (!platform::CopyToFreshFile(project, name, workHeld_, name, true, TEXT_FILE_LIMIT,
                                       &failed))
            break;
    }
    if (!failed.empty()) {
        Fail("Copy Files Failed for Preview!!!\n" + failed);
        return;
    }
    step_ = Step::Copied;
}

std::string CProcessPreview::SimulatorPath() const {
    return SimulatorIn(programFolder_);
}

std::string CProcessPreview::MissingSimulator(const std::string& programFolder) {
    if (IsExecutable(SimulatorIn(programFolder)))
        return {};
    return SimulatorNotFound(programFolder) +
           ".\n\nNothing was saved, converted or copied: please install the simulator there, "
           "then start the Preview again.";
}

std::string CProcessPreview::AnotherPreviewAtWork(const std::string& cutPath) {
    if (cutPath.empty())
        return {};
    const std::string workFolder = WorkFolderOf(GetFileFolder(cutPath));
    // Only a folder is asked, never one that a link at the name leads to.
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(workFolder.substr(0, workFolder.size() - 1), error)))
        return {};
    return platform::OtherRunIn(workFolder) == platform::RunPresence::Live
               ? PreviewAtWorkMessage(workFolder)
               : std::string();
}

bool CProcessPreview::HoldWorkFolder() {
    // A lock file removed or replaced while it was taken is taken again, a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        workMark_.reset();
        // The lock is held only while the folder is looked at and marked: the mark holds it
        // for the run, and no message waits under a lock.
        const platform::ProjectFolderLock lock(workFolder_, platform::FolderLocks::Kind::Exclusive);
        if (lock.Cancelled()) {
            Fail({});
            return false;
        }
        if (!lock.Failure().empty()) {
            Fail("Copy Files Failed for Preview!!!\n" + lock.Failure() + ".");
            return false;
        }
        StepPointForTests(1);
        workHeld_ = lock.Folder();
        if (platform::OtherRunIn(workHeld_) == platform::RunPresence::Live) {
            Fail(PreviewAtWorkMessage(workFolder_));
            return false;
        }
        workMark_ = std::make_unique<platform::RunMark>(workHeld_);
        // Where the folder is locked, the lock and the mark are on the one file its
        // lock-file name holds, or another preview may find the folder free.
        if (!lock.Locks().LockedAll() || (lock.Locks().StillOnItsName() && workMark_->OnItsName()))
            return true;
    }
    Fail("Copy Files Failed for Preview!!!\nNothing was copied: " +
         platform::LockFileLostLine(workFolder_, "this Preview took it") + ".");
    return false;
}

bool CProcessPreview::LostWorkFolder() const {
    return workMark_ && workMark_->Held() && !workMark_->OnItsName();
}

std::string CProcessPreview::SimulatorLog() const {
    return simulatorLog_ ? simulatorLog_->Path() : simulatorLogPath_;
}

void CProcessPreview::FinishLog(const platform::ChildResult& result) {
    simulatorLog_->Finish(SimulatorPath(), result);
    // The log ends here: it marks the work folder no longer.
    simulatorLogPath_ = simulatorLog_->Path();
    simulatorLog_.reset();
}

std::string CProcessPreview::RunStatus() const {
    return simulator_ ? simulator_->Status() : std::string();
}

void CProcessPreview::Fail(const std::string& message) {
    step_ = Step::Done;
    hidden_ = true;
    workMark_.reset();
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
    // Another preview may have found the folder free and replaced this run's inputs: the
    // run has no result, and stops before it writes into that preview's files.
    if (LostWorkFolder()) {
        EndSimulator(true);
        Fail("The Preview's simulator was stopped: " +
             platform::LockFileLostLine(workFolder_, "the simulator ran there") +
             ". Its results are not shown; please start the Preview again.");
        return;
    }
    platform::ChildResult result;
    result.started = true;
    if (!simulator_->Poll(result))
        return;
    simulator_.reset();
    FinishLog(result);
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
    workMark_.reset();
}

void CProcessPreview::StartSimulator() {
    step_ = Step::Done;
    if (LostWorkFolder()) {
        Fail("The process simulator was not started: " +
             platform::LockFileLostLine(workFolder_, "this Preview copied its inputs") +
             ". Please start the Preview again.");
        return;
    }
    const std::string simulator = SimulatorPath();
    if (!IsExecutable(simulator)) {
        Fail(SimulatorNotFound(programFolder_) + "!");
        return;
    }
    // A structure file left by an earlier run must never be shown as this run's result.
    structureName_ = StructureName(ReadDeck(workHeld_));
    if (IsInsideProjectFolder(structureName_))
        platform::RemoveWhatStandsAt(workHeld_, structureName_);
    std::string error;
    // Started in the folder that holds its inputs and this run's mark, wherever it was moved:
    // a folder put at the name meanwhile is never the simulator's.
    platform::ChildProgram child;
    child.program = simulator;
    child.args = {"temp.in"};
    child.heldFolder = workHeld_;
    simulatorLogPath_.clear();
    simulatorLog_ = std::make_unique<platform::ChildLog>(workHeld_, simulator);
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
    std::string name = StructureName(ReadDeck(workHeld_));
    if (name.empty())
        return;
    bool fromThisRun =
        name == structureName_ && IsInsideProjectFolder(name) && IsRegularFileIn(workHeld_, name);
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
    platform::RunProgramInThread(viewer, {name}, workHeld_, 0);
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
        FinishLog(result);
        stopping_ = false;
    }
    if (!stopping_) {
        step_ = Step::Done;
        workMark_.reset();
    }
}
