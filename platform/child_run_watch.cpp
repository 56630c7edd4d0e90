#include "platform/child_run_watch.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

namespace platform {

ChildRunWatch::ChildRunWatch(int pid, const std::string& program, Clock::duration grace, Now now)
    : pid_(pid), program_(std::filesystem::path(program).filename().string()), grace_(grace),
      now_(now), start_(now()) {}

long ChildRunWatch::ElapsedSeconds() const {
    const Clock::time_point from = stopAsked_ ? stopAt_ : start_;
    return long(std::chrono::duration_cast<std::chrono::seconds>(now_() - from).count());
}

void ChildRunWatch::Stop() {
    if (!stopAsked_)
        stopAt_ = now_();
    stopAsked_ = true;
}

std::string ChildRunWatch::Status() const {
    return (stopAsked_ ? "Stopping " : "Running ") + program_ + ": " +
           std::to_string(ElapsedSeconds()) + " s";
}

bool ChildRunWatch::Poll(ChildResult& result) {
    if (!stopAsked_) {
        WaitForChild(pid_, 0, result);
        return result.finished;
    }
    if (!termDone_) {
        SignalProcessGroup(pid_, SIGTERM);
        termSent_ = now_();
        termDone_ = true;
    }
    if (!killDone_) {
        // The child is looked at without being reaped: until it is, its id cannot name
        // another process or group, so the last signal reaches only what it left behind.
        siginfo_t info{};
        const int waited = waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
        const bool ended = (waited == 0 && info.si_pid == pid_) || (waited != 0 && errno != EINTR);
        if (!ended && now_() - termSent_ < grace_)
            return false;
        SignalProcessGroup(pid_, SIGKILL);
        killDone_ = true;
    }
    // Even a killed child may take a moment to go (a file system call it cannot leave at
    // once): it is looked for again at the next Poll, never waited for here.
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == 0 || (done < 0 && errno == EINTR))
        return false;
    if (done == pid_) {
        result.finished = true;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    result.stopped = true;
    return true;
}

void ChildRunWatch::StopAndReap(ChildResult& result) {
    Stop();
    while (!Poll(result))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void StopChild(int pid, int graceSeconds, ChildResult& result) {
    ChildRunWatch(pid, {}, std::chrono::seconds(graceSeconds)).StopAndReap(result);
}

} // namespace platform
