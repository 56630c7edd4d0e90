// The process preview: copies the project's decks into "Preview/" of the project folder,
// runs the process simulator fabrion on temp.in there and, when it has exited with status 0,
// opens the structure it wrote in the viewer VeritaneView; a simulator that failed is
// reported with the end of its log. A plain class driven by timer ticks; its window is a
// thin shell that calls Tick once a second, shows Progress and closes once the step is Done.
// A preview holds "Preview/" from its copies to its simulator's end: it marks the folder
// (platform::RunMark) under the folder's exclusive lock, and a preview that finds another's
// mark there is refused, so that no two simulators share the folder and no preview replaces
// the inputs of a running one.
#pragma once

#include "app/document/workflow/result_folder.h"
#include "platform/child_log.h"
#include "platform/child_run_watch.h"
#include "platform/folder_lock.h"

#include <functional>
#include <memory>
#include <string>

class CProcessPreview {
public:
    enum class Step { Idle, Copied, Simulating, Done };

    // `programFolder`: the folder of the running program, ending with "/"; the outside
    // programs are looked for in the folder above it (the install root).
    explicit CProcessPreview(std::string programFolder);
    ~CProcessPreview();
    CProcessPreview(const CProcessPreview&) = delete;
    CProcessPreview& operator=(const CProcessPreview&) = delete;

    // Copies *.cut, *.msk, *.in and *.zst of the folder of `cutPath` into its "Preview/"
    // folder, when the converter's set there is the one shown (stamped `shown`) and no other
    // preview is at work in that folder; the simulator starts at the next tick.
    void StartPreview(const std::string& cutPath, const results::ResultSetStamp& shown);
    // Why no preview can start with the program folder `programFolder`: the simulator is not
    // where a preview looks for it, which the message names. Empty when it is there.
    static std::string MissingSimulator(const std::string& programFolder);
    // Why no preview of the project saved at `cutPath` can start now: another preview (of
    // any window or process) is at work in its "Preview/" folder. Empty when none is, or
    // when that cannot be known.
    static std::string AnotherPreviewAtWork(const std::string& cutPath);
    // One timer tick: steps the progress and moves on when the current step has ended.
    void Tick();
    // The window is closed: nothing further starts; a running simulator (only the one this
    // preview started) is ended with every process it started. The stop is waited for
    // through the thread's child-run observer (platform::WaitForStop), so that a window
    // stays with the user, and says that it is stopping, while the simulator ends.
    void Close();
    // The simulator was started and has not ended yet (a stop under way included).
    bool IsRunning() const { return step_ == Step::Simulating && simulator_ != nullptr; }
    // Called when a step fails, before its message shows, so that the window closes first.
    void SetFailureHandler(std::function<void()> handler) { onFailure_ = std::move(handler); }
    // Where the simulator's standard output and error of the last run are, once it ended.
    std::string SimulatorLog() const;
    // While the simulator runs, its name and the time so far ("Running fabrion: 12 s");
    // else empty.
    std::string RunStatus() const;

    Step GetStep() const { return step_; }
    int Progress() const { return progress_; }
    bool IsHidden() const { return hidden_; }
    std::string WorkFolder() const { return workFolder_; }

private:
    std::string SimulatorPath() const;
    void StartSimulator();
    void StartViewer();
    void StepProgress();
    // Ends the preview with a message (none for a wait the user cancelled).
    void Fail(const std::string& message);
    // Ends a running simulator, waited for through the window or, when it is going, not.
    void EndSimulator(bool waitThroughWindow);
    // Marks the work folder for this run, under its exclusive lock, where no other preview
    // has marked it; false after saying why not.
    bool HoldWorkFolder();
    // Whether the work folder's mark was lost: its lock file was removed or replaced since
    // it was put, so that another preview may have found the folder free.
    bool LostWorkFolder() const;
    // Completes the running simulator's log and lets it go.
    void FinishLog(const platform::ChildResult& result);

    std::string programFolder_;
    std::string installRoot_;
    std::string workFolder_; // the work folder's name, for messages
    // The work folder as it was locked and marked: every copy, read, removal and start of
    // the run goes through it, wherever the folder is moved meanwhile.
    platform::HeldFolder workHeld_;
    Step step_ = Step::Idle;
    std::unique_ptr<platform::ChildRunWatch> simulator_; // while the simulator runs
    std::unique_ptr<platform::ChildLog> simulatorLog_;   // while the simulator runs
    std::string simulatorLogPath_;                       // the last run's log, once it ended
    // This run's mark of the work folder, from the copies to the simulator's end.
    std::unique_ptr<platform::RunMark> workMark_;
    std::string structureName_; // the structure the deck named when the simulator started
    int progress_ = 0;
    bool hidden_ = false;
    bool stopping_ = false; // a stop of the simulator is waited for
    std::function<void()> onFailure_;
};
